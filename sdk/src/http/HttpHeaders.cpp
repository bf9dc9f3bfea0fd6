/*
 * Finds, sets and joins HTTP headers kept as a list of name and value pairs, and turns cookies
 * into a Cookie header. Setting goes through findOrAppendHeader, which gives back an existing
 * entry or adds one at the end. The functions that take a CookieStorage leave things as they are
 * when it is null.
 */
#include "lumora/http/HttpHeaders.h"

#include "lumora/http/CookieStorage.h"

#include <locale>

namespace lumora::http {

// "ETag" equals "etag"; letters are folded by the rules of the current global locale.
bool iequalsHeaderName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    const std::locale locale;
    const auto& ctype = std::use_facet<std::ctype<char>>(locale);
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ctype.toupper(a[i]) != ctype.toupper(b[i]))
            return false;
    }
    return true;
}

HeaderList::iterator findHeader(HeaderList& list, const std::string& name)
{
    return findHeader(list.begin(), list.end(), name);
}

HeaderList::const_iterator findHeader(const HeaderList& list, const std::string& name)
{
    return findHeader(list.cbegin(), list.cend(), name);
}

std::string getHeaderValue(const HeaderList& list, const std::string& name)
{
    const auto it = findHeader(list, name);
    return it == list.end() ? std::string() : it->second;
}

// Returns a reference into the list for the caller to fill; a new entry starts with an empty
// value.
HeaderList::value_type& findOrAppendHeader(HeaderList& list, const std::string& name)
{
    const auto it = findHeader(list, name);
    if (it != list.end())
        return *it;
    return list.emplace_back(name, std::string());
}

HeaderList::value_type& findOrAppendHeader(HeaderList& list, const char* name)
{
    return findOrAppendHeader(list, std::string(name));
}

// Rewrites a single entry; further entries of the same name stay.
void setHeader(HeaderList& list, const char* name, std::string value)
{
    findOrAppendHeader(list, name).second = std::move(value);
}

void setHeader(HeaderList& list, const HeaderList::value_type& header)
{
    findOrAppendHeader(list, header.first).second = header.second;
}

HeaderList& mergeHeaders(HeaderList& destination, const HeaderList& source)
{
    return mergeHeaders(destination, source.begin(), source.end());
}

// Gives text such as "a=1; b=2". Names and values are written without escaping.
std::string serializeCookies(const CookieMap& cookies)
{
    std::string text;
    for (const auto& [name, value] : cookies) {
        if (!text.empty())
            text += "; ";
        text += name;
        text += '=';
        text += value;
    }
    return text;
}

// A base Cookie of "a=1" and a map with b=2 give "a=1; b=2"; a name present in both appears twice.
// The early return avoids adding an empty Cookie header.
HeaderList appendCookieHeader(const HeaderList& base, const CookieMap& cookies)
{
    HeaderList result(base);
    if (cookies.empty())
        return result;
    std::string joined = getHeaderValue(result, "cookie");
    const std::string fromMap = serializeCookies(cookies);
    if (!joined.empty() && !fromMap.empty())
        joined += "; ";
    joined += fromMap;
    findOrAppendHeader(result, "Cookie").second = std::move(joined);
    return result;
}

void storeResponseCookies(const boost::shared_ptr<CookieStorage>& storage, const std::string& url,
                          const HeaderList& headers)
{
    if (storage)
        storage->storeCookies(url, headers);
}

HeaderList loadCookieHeaders(const boost::shared_ptr<CookieStorage>& storage, const std::string& url,
                             HeaderList headers)
{
    if (storage)
        storage->addCookieHeaders(url, headers);
    return headers;
}

} // namespace lumora::http

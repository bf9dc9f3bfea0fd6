#pragma once

#include <boost/shared_ptr.hpp>

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace lumora::http {

class CookieStorage;

// Request or response headers in the order they are sent or received; a name
// may occur several times, in any letter case.
using HeaderList = std::vector<std::pair<std::string, std::string>>;
// Cookie name to value; names are compared exactly.
using CookieMap = std::unordered_map<std::string, std::string>;

// Header names compare case-insensitively by the current global locale.
bool iequalsHeaderName(const std::string& a, const std::string& b);

// First entry whose name equals name, else the end.
HeaderList::iterator findHeader(HeaderList& list, const std::string& name);
HeaderList::const_iterator findHeader(const HeaderList& list, const std::string& name);
template <typename Iterator>
Iterator findHeader(Iterator first, Iterator last, const std::string& name)
{
    for (; first != last; ++first) {
        if (iequalsHeaderName(first->first, name))
            return first;
    }
    return last;
}

// The value of the first entry with that name, else an empty string.
std::string getHeaderValue(const HeaderList& list, const std::string& name);

// The first entry with that name; appends (name, "") when there is none.
HeaderList::value_type& findOrAppendHeader(HeaderList& list, const char* name);
HeaderList::value_type& findOrAppendHeader(HeaderList& list, const std::string& name);

// Sets the value of the first entry with that name, which keeps its name as
// written and its position; appends the pair when there is none.
void setHeader(HeaderList& list, const char* name, std::string value);
void setHeader(HeaderList& list, const HeaderList::value_type& header);

// Source values win: each source entry sets the first destination entry of
// its name or is appended; later duplicates in the destination are kept.
template <typename Iterator>
HeaderList& mergeHeaders(HeaderList& destination, Iterator first, Iterator last)
{
    for (; first != last; ++first)
        findOrAppendHeader(destination, first->first).second = first->second;
    return destination;
}
HeaderList& mergeHeaders(HeaderList& destination, const HeaderList& source);
template <typename Iterator>
HeaderList mergedHeaders(HeaderList base, Iterator first, Iterator last)
{
    mergeHeaders(base, first, last);
    return base;
}

// "name=value" pairs in the map's order, joined by "; ".
std::string serializeCookies(const CookieMap& cookies);
// A copy of base whose Cookie header also carries the cookies of the map
// (existing text first); an empty map leaves the copy as it is.
HeaderList appendCookieHeader(const HeaderList& base, const CookieMap& cookies);

// Hand response headers to the storage, or let it add its Cookie header;
// both do nothing without a storage.
void storeResponseCookies(const boost::shared_ptr<CookieStorage>& storage, const std::string& url,
                          const HeaderList& headers);
HeaderList loadCookieHeaders(const boost::shared_ptr<CookieStorage>& storage, const std::string& url,
                             HeaderList headers);

} // namespace lumora::http

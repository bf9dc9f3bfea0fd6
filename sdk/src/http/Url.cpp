/*
 * Holds a URL in parts and writes it back as text. Directories are kept apart from the file, and
 * dot segments are removed both on construction and on output. The query is an ordered list, so
 * repeated names and their order survive a round trip.
 */
#include "lumora/http/Url.h"

#include <utility>

namespace lumora::http {

namespace {

// Drops empty and "." segments; ".." removes the segment before it and stays
// only at the front.
std::vector<std::string> normalized(const std::vector<std::string>& segments)
{
    std::vector<std::string> out;
    out.reserve(segments.size());
    for (const auto& segment : segments) {
        if (segment.empty() || segment == ".")
            continue;
        // ".." is kept when there is nothing left to remove: "a/../../b" drops "a", keeps the
        // second ".." and ends as "../b".
        if (segment == ".." && !out.empty() && out.back() != "..")
            out.pop_back();
        else
            out.push_back(segment);
    }
    return out;
}

} // namespace

// Splits at "&" and then at the first "=", so "a=b=c" has the name "a" and the value "b=c". No
// percent-decoding takes place. "a" gets no value and "a=" an empty one, which lets toString write
// each back as it was.
Query parseQuery(const std::string& text)
{
    Query query;
    if (text.empty())
        return query;
    std::string::size_type begin = 0;
    while (true) {
        const auto end = text.find('&', begin);
        const auto piece = text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        const auto equals = piece.find('=');
        if (equals == std::string::npos)
            query.push_back({piece, std::nullopt});
        else
            query.push_back({piece.substr(0, equals), piece.substr(equals + 1)});
        if (end == std::string::npos)
            break;
        begin = end + 1;
    }
    return query;
}

Url::Url(std::string scheme, std::string host, std::vector<std::string> path, std::string file, Query query,
    std::string fragment)
    : scheme(std::move(scheme))
    , host(std::move(host))
    , path(normalized(path))
    , file(std::move(file))
    , query(std::move(query))
    , fragment(std::move(fragment))
{
}

std::string Url::toString() const
{
    std::string out;
    if (!scheme.empty())
        out += scheme + "://";
    else if (!host.empty())
        out += "//";
    out += host;
    // The root slash is written even for an empty path, so a URL without scheme and host still
    // starts with "/".
    out += '/';
    // Normalized again because callers can change the path field after construction, as ParentUrl
    // does.
    for (const auto& segment : normalized(path)) {
        out += segment;
        out += '/';
    }
    out += file;
    if (!query.empty()) {
        out += '?';
        for (std::size_t i = 0; i < query.size(); ++i) {
            if (i != 0)
                out += '&';
            out += query[i].name;
            if (query[i].value)
                out += '=' + *query[i].value;
        }
    }
    if (!fragment.empty())
        out += '#' + fragment;
    return out;
}

} // namespace lumora::http

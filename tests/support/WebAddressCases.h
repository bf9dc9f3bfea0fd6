#pragma once

// The addresses that may be opened or fetched as web pages, and those that
// may not: one table for every check of that rule (the application's on a
// QUrl, the SDK's on the text).

#include <ostream>
#include <vector>

namespace lumora::test {

struct WebAddressCase {
    const char* name;
    const char* address;
    bool web;
};

inline void PrintTo(const WebAddressCase& c, std::ostream* os)
{
    *os << '"' << c.address << '"';
}

inline std::vector<WebAddressCase> webAddressCases()
{
    return {
        {"Https", "https://example.com/a?b=c", true},
        {"Http", "http://127.0.0.1:8/x", true},
        {"UpperCaseScheme", "HTTPS://example.com/", true},
        {"Ipv6Host", "http://[::1]:8080/news", true},
        {"File", "file:///etc/passwd", false},
        {"NoHost", "https:///path", false},
        {"NothingAfterTheScheme", "http://", false},
        {"SchemeWithoutAuthority", "http:foo", false},
        {"SpaceInTheHost", "http://exa mple.com/", false},
        {"Mailto", "mailto:a@example.com", false},
        {"Javascript", "javascript:alert(1)", false},
        {"CustomScheme", "vexa://open", false},
        {"Relative", "/news.json", false},
        {"Empty", "", false},
    };
}

} // namespace lumora::test

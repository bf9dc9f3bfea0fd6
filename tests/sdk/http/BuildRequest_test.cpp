/*
 * Checks how buildRequest turns a target and a tree of options into an HTTP request. Accepted
 * input is serialised and compared with the full expected text, so field order, letter case and
 * line ends count; refused input must throw the right exception type with the right message. Both
 * tables run as parameterised tests that fill the tree through options(). Two single tests cover
 * the body, which refers to the tree's own string, and the longest header value allowed.
 */
#include "lumora/http/detail/BuildRequest.h"

#include <gtest/gtest.h>

#include <boost/beast/http/write.hpp>

#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using lumora::http::OptionTree;
using lumora::http::detail::buildRequest;

std::string wire(const lumora::http::detail::Request& request)
{
    std::ostringstream out;
    // Beast's stream operator writes the complete message, start line, fields and body, just as it
    // would be sent.
    out << request;
    return out.str();
}

OptionTree options(const std::vector<std::pair<std::string, std::string>>& entries)
{
    OptionTree tree;
    // A dot in the key separates levels, so additional.X-A becomes the child X-A of `additional`.
    // `add` keeps an earlier entry of the same name where `put` would overwrite it; the case with
    // X-A and x-a depends on that.
    for (const auto& [key, value] : entries)
        tree.add(key, value);
    return tree;
}

struct WireCase {
    const char* name;
    std::string target;
    // Options in the order they are added. Values are text, also for numbers: in the cases below
    // method 3 is HEAD, 4 POST, 5 PUT, 7 OPTIONS and 8 TRACE.
    std::vector<std::pair<std::string, std::string>> entries;
    // When true, the proxy credentials are sent, and an absolute target loses its user information
    // and fragment. When false, the target goes out unchanged and the credentials are left out.
    bool opaque;
    // The fields come in a fixed order whatever the order of the options: Connection, Host, the
    // caller's own, Proxy-Authorization, the defaults, Content-Length.
    std::string expected;
};

// Lets GoogleTest show a case by its name instead of its raw bytes.
void PrintTo(const WireCase& c, std::ostream* os)
{
    *os << c.name;
}

class BuildRequestWire : public ::testing::TestWithParam<WireCase> {
};

TEST_P(BuildRequestWire, SerialisesAsExpected)
{
    const auto& c = GetParam();
    // Held in a variable because the request's body points into the tree, which therefore has to
    // outlive the serialisation.
    const auto tree = options(c.entries);
    EXPECT_EQ(wire(buildRequest(c.target, tree, c.opaque)), c.expected);
}

// Fields added unless the caller supplies one of the same name in any letter case. The blank line
// that ends the header is not part of it, so each case adds its own.
const std::string defaults = "Accept: */*\r\nAccept-Encoding: gzip, deflate\r\n";

// Unusable values fall back to the default: version "1.1" or method 999 still gives GET with
// HTTP/1.1, while " 10 " is trimmed and gives 1.0. Connection is written only where keep_alive
// departs from the version's default, `close` for 1.1 and `keep-alive` for 1.0. Of fields with the
// same name, the later moves up beside the first, so x-a precedes Cookie. An '@' marks user
// information only before the path or query, so a@b stays. Without content, POST, PUT and OPTIONS
// send a length of 0; GET and TRACE send none.
INSTANTIATE_TEST_SUITE_P(Cases, BuildRequestWire,
    ::testing::Values(WireCase{"NoOptions", "", {}, false, "GET / HTTP/1.1\r\n" + defaults + "\r\n"},
        WireCase{"VersionNotAnInteger", "/a", {{"version", "1.1"}}, false, "GET /a HTTP/1.1\r\n" + defaults + "\r\n"},
        WireCase{"Version10", "/a", {{"version", " 10 "}}, false, "GET /a HTTP/1.0\r\n" + defaults + "\r\n"},
        WireCase{"MethodNotANumber", "/", {{"method", "POST"}}, false, "GET / HTTP/1.1\r\n" + defaults + "\r\n"},
        WireCase{"MethodOutOfRange", "/", {{"method", "999"}}, false, "GET / HTTP/1.1\r\n" + defaults + "\r\n"},
        WireCase{"Head", "/", {{"method", "3"}}, false, "HEAD / HTTP/1.1\r\n" + defaults + "\r\n"},
        WireCase{"KeepAliveFalse11", "/", {{"keep_alive", "false"}}, false,
            "GET / HTTP/1.1\r\nConnection: close\r\n" + defaults + "\r\n"},
        WireCase{"KeepAliveZero11", "/", {{"keep_alive", "0"}}, false,
            "GET / HTTP/1.1\r\nConnection: close\r\n" + defaults + "\r\n"},
        WireCase{"KeepAliveTrue11", "/", {{"keep_alive", "true"}}, false, "GET / HTTP/1.1\r\n" + defaults + "\r\n"},
        WireCase{"KeepAliveTrue10", "/", {{"keep_alive", "true"}, {"version", "10"}}, false,
            "GET / HTTP/1.0\r\nConnection: keep-alive\r\n" + defaults + "\r\n"},
        WireCase{"KeepAliveFalse10", "/", {{"keep_alive", "false"}, {"version", "10"}}, false,
            "GET / HTTP/1.0\r\n" + defaults + "\r\n"},
        WireCase{"KeepAliveYes", "/", {{"keep_alive", "yes"}}, false, "GET / HTTP/1.1\r\n" + defaults + "\r\n"},
        WireCase{"HostEvenEmpty", "/", {{"HOST", ""}}, false, "GET / HTTP/1.1\r\nHost: \r\n" + defaults + "\r\n"},
        WireCase{"CallerAcceptKeepsCase", "/", {{"additional.accept", "text/html"}}, false,
            "GET / HTTP/1.1\r\naccept: text/html\r\nAccept-Encoding: gzip, deflate\r\n\r\n"},
        WireCase{"CallerAcceptEncoding", "/", {{"additional.ACCEPT-encoding", "identity"}}, false,
            "GET / HTTP/1.1\r\nACCEPT-encoding: identity\r\nAccept: */*\r\n\r\n"},
        WireCase{"SameNameFieldsAdjacent", "/",
            {{"host", "h"}, {"additional.X-A", "1"}, {"additional.Cookie", "a=1"}, {"additional.x-a", " 2\t"}},
            false, "GET / HTTP/1.1\r\nHost: h\r\nX-A: 1\r\nx-a: 2\r\nCookie: a=1\r\n" + defaults + "\r\n"},
        WireCase{"OpaqueUserWithoutPassword", "http://h/", {{"proxy.user", "user"}}, true,
            "GET http://h/ HTTP/1.1\r\nProxy-Authorization: Basic dXNlcjo=\r\n" + defaults + "\r\n"},
        WireCase{"OpaqueReplacesCallerCredentials", "http://h/",
            {{"additional.proxy-authorization", "Basic eA=="}, {"proxy.user", "user"}, {"proxy.password", "pass"}},
            true, "GET http://h/ HTTP/1.1\r\nProxy-Authorization: Basic dXNlcjpwYXNz\r\n" + defaults + "\r\n"},
        WireCase{"OpaqueDropsUserInformationAndFragment", "http://user:pw@h:8/a?q=1#frag", {}, true,
            "GET http://h:8/a?q=1 HTTP/1.1\r\n" + defaults + "\r\n"},
        WireCase{"OpaqueDropsUserWithoutPath", "https://u@h?q=a@b", {}, true,
            "GET https://h?q=a@b HTTP/1.1\r\n" + defaults + "\r\n"},
        WireCase{"OpaqueAtInPathKept", "http://h/a@b#x", {}, true,
            "GET http://h/a@b HTTP/1.1\r\n" + defaults + "\r\n"},
        WireCase{"TransparentTargetUnchanged", "/a#b", {}, false, "GET /a#b HTTP/1.1\r\n" + defaults + "\r\n"},
        WireCase{"TransparentHasNoCredentials", "/", {{"proxy.user", "user"}, {"proxy.password", "pass"}}, false,
            "GET / HTTP/1.1\r\n" + defaults + "\r\n"},
        WireCase{"PostWithoutContent", "/", {{"method", "4"}}, false,
            "POST / HTTP/1.1\r\n" + defaults + "Content-Length: 0\r\n\r\n"},
        WireCase{"PutWithoutContent", "/", {{"method", "5"}}, false,
            "PUT / HTTP/1.1\r\n" + defaults + "Content-Length: 0\r\n\r\n"},
        WireCase{"OptionsWithoutContent", "*", {{"method", "7"}}, false,
            "OPTIONS * HTTP/1.1\r\n" + defaults + "Content-Length: 0\r\n\r\n"},
        WireCase{"GetWithContent", "/", {{"content", "hello"}}, false,
            "GET / HTTP/1.1\r\n" + defaults + "Content-Length: 5\r\n\r\nhello"},
        WireCase{"TraceWithoutContent", "/", {{"method", "8"}, {"content", ""}}, false,
            "TRACE / HTTP/1.1\r\n" + defaults + "\r\n"},
        WireCase{"FieldOrder", "/p?q=1",
            {{"content", "ab"}, {"method", "4"}, {"additional.User-Agent", "t"}, {"proxy.user", "u"},
                {"version", "10"}, {"keep_alive", "1"}, {"host", "h:8"}},
            true,
            "POST /p?q=1 HTTP/1.0\r\nConnection: keep-alive\r\nHost: h:8\r\nUser-Agent: t\r\n"
            "Proxy-Authorization: Basic dTo=\r\n" + defaults + "Content-Length: 2\r\n\r\nab"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BuildRequest, BodyIsAViewOfTheOption)
{
    const auto tree = options({{"content", "payload"}, {"method", "4"}});
    const auto request = buildRequest("/", tree, false);
    // Equal pointers prove that the content is not copied. Changing or destroying the tree while
    // the request is in use would leave the body dangling.
    EXPECT_EQ(request.body().data(), tree.get_child("content").data().data());
    EXPECT_EQ(request.body().size(), 7u);
}

struct RefusalCase {
    const char* name;
    std::string target;
    std::vector<std::pair<std::string, std::string>> entries;
    // Selects the expected type: std::length_error when true, otherwise std::invalid_argument.
    bool lengthError;
    const char* message;
};

void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class BuildRequestRefusal : public ::testing::TestWithParam<RefusalCase> {
};

TEST_P(BuildRequestRefusal, Throws)
{
    const auto& c = GetParam();
    const auto tree = options(c.entries);
    // The two types are siblings, neither derived from the other, so the order of the handlers
    // does not matter. An exception of another type leaves the test body and is reported by
    // GoogleTest as a failure.
    try {
        buildRequest(c.target, tree, true);
        FAIL() << "no exception";
    } catch (const std::length_error& e) {
        EXPECT_TRUE(c.lengthError);
        EXPECT_STREQ(e.what(), c.message);
    } catch (const std::invalid_argument& e) {
        EXPECT_FALSE(c.lengthError);
        EXPECT_STREQ(e.what(), c.message);
    }
}

// A CR or LF in a value would end its line and turn "Injected: yes" into a field of its own, so
// such input is refused, not cleaned. The strings with a zero byte carry an explicit length;
// without it they would end there and be valid. 65534 bytes is one more than the longest value
// accepted in the test below.
INSTANTIATE_TEST_SUITE_P(Cases, BuildRequestRefusal,
    ::testing::Values(RefusalCase{"TraceWithContent", "/", {{"method", "8"}, {"content", "x"}}, false,
                          "invalid request body"},
        RefusalCase{"ValueTooLarge", "/", {{"additional.X", std::string(65534, 'v')}}, true,
            "field value too large"},
        RefusalCase{"NameTooLarge", "/", {{"additional." + std::string(65534, 'n'), "v"}}, true,
            "field name too large"},
        RefusalCase{"ValueCrLf", "/", {{"additional.X", "a\r\nInjected: yes"}}, false,
            "invalid header field value"},
        RefusalCase{"ValueLoneLf", "/", {{"additional.X", "a\nInjected: yes"}}, false,
            "invalid header field value"},
        RefusalCase{"ValueNul", "/", {{"additional.X", std::string("a\0b", 3)}}, false,
            "invalid header field value"},
        RefusalCase{"HostCr", "/", {{"host", "h\rX: y"}}, false, "invalid header field value"},
        RefusalCase{"NameWithSpace", "/", {{"additional.Bad Name", "v"}}, false, "invalid header field name"},
        RefusalCase{"NameWithColon", "/", {{"additional.X:Y", "v"}}, false, "invalid header field name"},
        RefusalCase{"TargetCrLf", "/a\r\nb", {}, false, "invalid request target"},
        RefusalCase{"TargetNul", std::string("/a\0b", 4), {}, false, "invalid request target"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BuildRequest, LongestAllowedValueIsSent)
{
    const auto tree = options({{"additional.X", std::string(65533, 'v')}});
    const auto text = wire(buildRequest("/", tree, false));
    // Searching for the line end as well shows that the value was neither cut short nor extended.
    EXPECT_NE(text.find("X: " + std::string(65533, 'v') + "\r\n"), std::string::npos);
}

} // namespace

#include "lumora/Uri.h"

#include "WebAddressCases.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct UriCase {
    const char* text;
    bool valid;
};

void PrintTo(const UriCase& c, std::ostream* os)
{
    *os << c.text;
}

class UriIsValid : public ::testing::TestWithParam<UriCase> {
};

TEST_P(UriIsValid, MatchesTheUriGrammar)
{
    EXPECT_EQ(lumora::uri::isValid(GetParam().text), GetParam().valid) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Cases, UriIsValid,
    ::testing::Values(UriCase{"https://example.com/path?q=1#top", true},
        UriCase{"http://user@host:8080/a/b", true},
        UriCase{"mailto:someone@example.com", true},
        UriCase{"file:///tmp/x", true},
        UriCase{"https://example.com/with space", false},
        UriCase{"no scheme here", false},
        UriCase{"/relative/path", false},
        UriCase{"", false},
        UriCase{"http://[::1", false},
        UriCase{"https://example.com/%zz", false},
        UriCase{"http://127.0.0.1%2eexample.com/x", false},
        UriCase{"http://10.0.0.1x:8080/", false},
        UriCase{"http://127.0.0.1:8080/x", true},
        UriCase{"http://127.0.0.1.example.com/x", false}),
    [](const ::testing::TestParamInfo<UriCase>& info) {
        return std::string(info.param.valid ? "Valid" : "Invalid") + std::to_string(info.index);
    });

// The table the application's check on a QUrl is tested with as well.
class UriIsWebAddress : public ::testing::TestWithParam<lumora::test::WebAddressCase> {
};

TEST_P(UriIsWebAddress, AcceptsOnlyHttpAndHttpsWithAHost)
{
    EXPECT_EQ(lumora::uri::isWebAddress(GetParam().address), GetParam().web) << GetParam().address;
}

INSTANTIATE_TEST_SUITE_P(Cases, UriIsWebAddress, ::testing::ValuesIn(lumora::test::webAddressCases()),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

TEST(UriParse, SplitsAnAbsoluteUri)
{
    const auto parts = lumora::uri::parse("https://u:p%40w@[::1]:8443/a%20b/c?x=1&y#frag");
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->scheme, "https");
    EXPECT_EQ(parts->userInfo, std::optional<std::string>("u:p%40w"));
    EXPECT_EQ(parts->host, "::1");
    EXPECT_EQ(parts->port, std::optional<std::string>("8443"));
    EXPECT_EQ(parts->path, "/a%20b/c");
    EXPECT_EQ(parts->query, std::optional<std::string>("x=1&y"));
    EXPECT_EQ(parts->fragment, std::optional<std::string>("frag"));
}

TEST(UriParse, AbsentAndEmptyPartsDiffer)
{
    const auto bare = lumora::uri::parse("http://h");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->host, "h");
    EXPECT_FALSE(bare->userInfo);
    EXPECT_FALSE(bare->port);
    EXPECT_EQ(bare->path, "");
    EXPECT_FALSE(bare->query);
    EXPECT_FALSE(bare->fragment);

    const auto empty = lumora::uri::parse("http://@h:/?#");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->userInfo, std::optional<std::string>(""));
    EXPECT_EQ(empty->port, std::optional<std::string>(""));
    EXPECT_EQ(empty->query, std::optional<std::string>(""));
    EXPECT_EQ(empty->fragment, std::optional<std::string>(""));
}

TEST(UriParse, RefusesRelativeAndMalformedTexts)
{
    for (const char* text : {"", "/path", "not a url", "http://h/a b", "http://[::1/", "http://127.0.0.1%2eexample.com/",
             "http://h:65536/"})
        EXPECT_FALSE(lumora::uri::parse(text)) << text;
    EXPECT_FALSE(lumora::uri::parseReference("//h:65616/x"));
}

// After an authority a path is empty or starts with "/": a host name that
// begins with an IPv4 address is never split into the address and a path.
TEST(UriParse, AHostNameBeginningWithAnAddressIsNotSplit)
{
    EXPECT_FALSE(lumora::uri::parseReference("//127.0.0.1%2eexample.com/x"));
    EXPECT_FALSE(lumora::uri::resolve("http://127.0.0.1/a", "//127.0.0.1%2eexample.com/x"));
    EXPECT_FALSE(lumora::uri::resolve("http://127.0.0.1%2eexample.com/a", "b"));
    // The parser cannot read such a name as one: it is refused, never taken
    // for the address it begins with.
    EXPECT_FALSE(lumora::uri::parse("http://127.0.0.1.example.com/x"));
    const auto parts = lumora::uri::parse("http://127.0.0.1:8080/x");
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->host, "127.0.0.1");
    EXPECT_EQ(parts->path, "/x");
    const auto reference = lumora::uri::parseReference("//h/x");
    ASSERT_TRUE(reference);
    EXPECT_EQ(reference->path, "/x");
}

// The Host field of a request for the URL: the port only where it is not the
// scheme's default, an IP literal in its brackets.
TEST(UriHostField, NamesThePortUnlessItIsTheSchemesDefault)
{
    const struct {
        const char* url;
        const char* field;
    } cases[] = {
        {"http://h/x", "h"},
        {"http://h:80/x", "h"},
        {"HTTP://h:080/x", "h"},
        {"http://h:/x", "h"},
        {"http://h:8080/x?q=1#f", "h:8080"},
        {"http://h:443/x", "h:443"},
        {"https://h", "h"},
        {"HTTPS://h:443", "h"},
        {"https://h:80/", "h:80"},
        {"https://h:8443/", "h:8443"},
        {"http://h:65535/", "h:65535"},
        {"http://h:0065535/", "h:0065535"},
        {"ftp://h:21/", "h:21"},
        {"http://u:p@Example.ORG:81/", "Example.ORG:81"},
        {"http://127.0.0.1:8080/", "127.0.0.1:8080"},
        {"http://[::1]/", "[::1]"},
        {"http://[::1]:80/", "[::1]"},
        {"http://[::1]:8080/", "[::1]:8080"},
        {"https://[2001:db8::1]:8443/", "[2001:db8::1]:8443"},
        {"http://[v1.x]:81/", "[v1.x]:81"},
        {"file:///tmp/x", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lumora::uri::hostField(c.url), std::optional<std::string>(c.field)) << c.url;
    // A port past 16 bits names no port: the resolver would read "65616" as
    // 80, and Boost.URL keeps 16 bits of it.
    for (const char* text : {"", "/path", "http://h/a b", "http://[::1/", "http://h:65536/", "http://h:65616/",
             "https://h:000065616/", "http://h:99999999999999999999/"})
        EXPECT_FALSE(lumora::uri::hostField(text)) << text;
}

#include "lumora/Uri.h"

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
        UriCase{"https://example.com/%zz", false}),
    [](const ::testing::TestParamInfo<UriCase>& info) {
        return std::string(info.param.valid ? "Valid" : "Invalid") + std::to_string(info.index);
    });

} // namespace

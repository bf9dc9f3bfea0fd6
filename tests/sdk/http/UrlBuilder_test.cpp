/*
 * Checks how UrlBuilder parses text, resolves it against the parts it already holds, and prints
 * the outcome. The tables of PrintCase rows go through one parameterised test, while the single
 * tests look at the builder's parts between calls. The order of calls matters: a parse starts from
 * what earlier calls left in the builder, and build() takes the parts out, whereas buildCopy() and
 * toString() leave them in place.
 */
#include "lumora/http/UriException.h"
#include "lumora/http/UrlBuilder.h"

#include "ParamName.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using lumora::http::Query;
using lumora::http::UriException;
using lumora::http::UrlBuilder;

// A text parsed over an optional base; the printed Url or the exception text.
struct PrintCase {
    const char* base; // nullptr: an empty builder
    const char* text;
    // Selects the branch of the test: error is read only when this is nullptr, and each row sets
    // just one of the two.
    const char* printed; // nullptr when parsing throws
    const char* error;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure output in place of a
// dump of the struct's bytes. A null base is replaced because streaming a null char pointer is
// undefined.
void PrintTo(const PrintCase& c, std::ostream* os)
{
    *os << "'" << (c.base ? c.base : "") << "' + '" << c.text << "'";
}

class UrlPrint : public ::testing::TestWithParam<PrintCase> {
};

TEST_P(UrlPrint, ParsesAndPrints)
{
    const auto& c = GetParam();
    UrlBuilder builder;
    // Parsed outside the try block below, so an error in the base fails the test instead of
    // passing for the expected one.
    if (c.base)
        builder.parse(c.base);
    if (!c.printed) {
        // Written out instead of EXPECT_THROW because the message is compared as well.
        try {
            builder.parse(c.text);
            FAIL() << "no exception";
        } catch (const UriException& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
        return;
    }
    EXPECT_EQ(builder.parse(c.text).build().toString(), c.printed);
}

// Only a text of no characters counts as empty: three spaces are trimmed away and give "/". Over a
// base, a blank text keeps the path and drops the fragment. A "?" after "#" belongs to the
// fragment, but a second "#" is an error.
INSTANTIATE_TEST_SUITE_P(Kept, UrlPrint,
    ::testing::Values(PrintCase{nullptr, "", nullptr, "Url is empty"},
        PrintCase{nullptr, "   ", "/", nullptr},
        PrintCase{nullptr, "://x", nullptr, "Uri part '://x' is incorrect"},
        PrintCase{nullptr, "x://h#a#b", nullptr, "Uri part 'x://h#a#b' is incorrect"},
        PrintCase{nullptr, "x://h", "x://h/", nullptr},
        PrintCase{nullptr, "x://h/a/b/", "x://h/a/b/", nullptr},
        PrintCase{nullptr, "x://h/a/./b/../c", "x://h/a/c", nullptr},
        PrintCase{nullptr, "../x", "/../x", nullptr},
        PrintCase{nullptr, "  http://h/a  ", "http://h/a", nullptr},
        PrintCase{nullptr, "x://user:pw@h:8080/a", "x://user:pw@h:8080/a", nullptr},
        PrintCase{nullptr, "x://h/p#frag?x", "x://h/p#frag?x", nullptr},
        PrintCase{"http://h/a/b#f", " ", "http://h/a/b", nullptr}),
    [](const auto& info) { return lumora::test::paramName(info.index, info.param.text); });

// Only the first "?" starts the query, and "://" inside it does not make a scheme. "//h/p" takes
// the base's scheme but its own host. Escaping works byte by byte, so the two bytes C3 A9 give
// %C3%A9; "%zz" is no valid escape and its percent sign becomes %25, while "%41" stays as written.
INSTANTIATE_TEST_SUITE_P(Changed, UrlPrint,
    ::testing::Values(PrintCase{nullptr, "x://h/p?a=1&b&=3&c=1=2;a=9", "x://h/p?a=1&b&=3&c=1=2;a=9", nullptr},
        PrintCase{nullptr, "x://h/p?r=y://z/w?k=1#f?g", "x://h/p?r=y://z/w?k=1#f?g", nullptr},
        PrintCase{nullptr, "//h/p", "//h/p", nullptr},
        PrintCase{"http://a/x", "//h/p", "http://h/p", nullptr},
        PrintCase{"http://h/", "/a b", "http://h/a%20b", nullptr},
        PrintCase{"http://h/a/b", "/c", "http://h/c", nullptr},
        PrintCase{nullptr, "a/b", "/a/b", nullptr},
        PrintCase{nullptr, "x y://h/", nullptr, "Uri part 'x y://h/' is incorrect"},
        PrintCase{nullptr, "http://h/\x01\xc3\xa9\"<>\\^`{|}%zz%41", "http://h/%01%C3%A9%22%3C%3E%5C%5E%60%7B%7C%7D%25zz%41",
            nullptr},
        PrintCase{nullptr, "http://[::1", nullptr, "Uri part 'http://[::1' is incorrect"}),
    [](const auto& info) { return lumora::test::paramName(info.index, info.param.text); });

// RFC 3986 section 5.4.1 and a few of 5.4.2 over "http://a/b/c/d;p?q".
INSTANTIATE_TEST_SUITE_P(Rfc3986Examples, UrlPrint,
    ::testing::Values(PrintCase{"http://a/b/c/d;p?q", "g", "http://a/b/c/g", nullptr},
        PrintCase{"http://a/b/c/d;p?q", "./g", "http://a/b/c/g", nullptr},
        PrintCase{"http://a/b/c/d;p?q", "g/", "http://a/b/c/g/", nullptr},
        PrintCase{"http://a/b/c/d;p?q", "/g", "http://a/g", nullptr},
        PrintCase{"http://a/b/c/d;p?q", "?y", "http://a/b/c/d;p?y", nullptr},
        PrintCase{"http://a/b/c/d;p?q", "g?y", "http://a/b/c/g?y", nullptr},
        PrintCase{"http://a/b/c/d;p?q", "#s", "http://a/b/c/d;p?q#s", nullptr},
        PrintCase{"http://a/b/c/d;p?q", "g?y#s", "http://a/b/c/g?y#s", nullptr},
        PrintCase{"http://a/b/c/d;p?q", "..", "http://a/b/", nullptr},
        PrintCase{"http://a/b/c/d;p?q", "../g", "http://a/b/g", nullptr},
        PrintCase{"http://a/b/c/d;p?q", "../../g", "http://a/g", nullptr},
        PrintCase{"http://a/b/c/d;p?q", "../../../g", "http://a/g", nullptr},
        PrintCase{"http://a/b/c/d;p?q", "g?y/./x", "http://a/b/c/g?y/./x", nullptr},
        PrintCase{"http://a/b/c/d;p?q", "/./g", "http://a/g", nullptr},
        PrintCase{"http://a/b/c/d;p?q", "/../g", "http://a/g", nullptr},
        PrintCase{"http://a/b/c/d;p?q", "./../g", "http://a/b/g", nullptr},
        PrintCase{"http://a/b/c/d;p?q", "./g/.", "http://a/b/c/g/", nullptr},
        PrintCase{"http://a/b/c/d;p?q", "g;x=1/../y", "http://a/b/c/y", nullptr},
        PrintCase{"http://a/b/c/d;p?q#f", "?y", "http://a/b/c/d;p?y", nullptr},
        PrintCase{"http://a/b/c/d;p?q#f", "g", "http://a/b/c/g", nullptr}),
    [](const auto& info) { return lumora::test::paramName(info.index, info.param.text); });

TEST(UrlBuilder, DotSegmentsStayInTheBuilderAndGoInTheUrl)
{
    UrlBuilder builder;
    builder.parse("x://h/a/./b/../c");
    EXPECT_EQ(builder.scheme(), "x");
    EXPECT_EQ(builder.host(), "h");
    // The text after the last slash is the file, so "c" is not in the path. The dots are resolved
    // only by build(): "." vanishes and ".." removes "b", which leaves "a".
    EXPECT_EQ(builder.path(), (std::vector<std::string>{"a", ".", "b", ".."}));
    EXPECT_EQ(builder.file(), "c");
    const auto url = builder.build();
    EXPECT_EQ(url.path, std::vector<std::string>{"a"});
    EXPECT_EQ(url.file, "c");
    // build() has moved the parts out, so the builder starts afresh.
    EXPECT_TRUE(builder.scheme().empty());
    EXPECT_TRUE(builder.path().empty());
}

TEST(UrlBuilder, ClearsThenResolvesAnAbsolutePath)
{
    UrlBuilder builder;
    builder.parse("http://h/a/b.html?q=1#top");
    builder.clearQuery().clearFragment().clearPath().clearFile();
    // With path and file both gone the slash after the host is still printed.
    EXPECT_EQ(builder.toString(), "http://h/");
    EXPECT_EQ(builder.parse("/c/d.html").build().toString(), "http://h/c/d.html");
}

TEST(UrlBuilder, QueryKeepsOrderRepeatsAndBareNames)
{
    UrlBuilder builder;
    builder.parse("x://h/p?a=1&b&=3&c=1=2;a=9&e=");
    // A name without "=" has no value (nullopt), while "e=" has an empty one, and the two print
    // differently. Only "&" separates pairs and only the first "=" splits one, so "c" gets
    // "1=2;a=9".
    const Query expected{{"a", std::string("1")}, {"b", std::nullopt}, {"", std::string("3")},
        {"c", std::string("1=2;a=9")}, {"e", std::string()}};
    EXPECT_EQ(builder.query(), expected);
}

TEST(UrlBuilder, ReferenceQueryReplacesTheBaseQueryWhole)
{
    UrlBuilder builder;
    builder.parse("http://h/p?a=1&b=2");
    // A query-only reference keeps the path and file; "a=1" is lost because the queries are not
    // merged, which is what mergeQuery is for.
    EXPECT_EQ(builder.parse("?b=3").toString(), "http://h/p?b=3");
}

TEST(UrlBuilder, AFailedParseLeavesTheBuilderAsItWas)
{
    UrlBuilder builder;
    builder.parse("http://h/a/b?q#f");
    EXPECT_THROW(builder.parse("x://h#a#b"), UriException);
    EXPECT_EQ(builder.toString(), "http://h/a/b?q#f");
}

TEST(UrlBuilder, UriExceptionIsAnInvalidArgument)
{
    try {
        // The constructor parses its text and throws as parse() does; catching the base class
        // proves the inheritance.
        UrlBuilder("");
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Url is empty");
    }
    EXPECT_STREQ(UriException(std::string("m")).what(), "m");
}

TEST(UrlBuilder, ReferenceWithoutSchemeIntoAHostOnlyBuilderExtendsThePath)
{
    UrlBuilder builder;
    builder.parse("//h/a/b");
    // The builder holds path "a" and file "b". The relative reference replaces the file and keeps
    // the path, so "c" is added after "a" and "d" becomes the file.
    builder.parse("c/d");
    EXPECT_EQ(builder.path(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(builder.file(), "d");
    EXPECT_EQ(builder.toString(), "//h/a/c/d");
}

TEST(UrlBuilder, ChangedUrlPartsPrint)
{
    UrlBuilder builder;
    auto url = builder.parse("http://h/a/b/c.html?x=1").build();
    url.file.clear();
    url.path.pop_back();
    EXPECT_EQ(url.toString(), "http://h/a/?x=1");
    // Printing resolves dots again: the first ".." cancels "a", and the second finds nothing to
    // remove and stays in the output.
    url.path.push_back("..");
    url.path.push_back("..");
    EXPECT_EQ(url.toString(), "http://h/../?x=1");
}

TEST(UrlBuilder, SettersAndQueryEditing)
{
    UrlBuilder builder;
    // Empty segments are skipped in both forms, so "/a//b/" adds "a" and "b", and the vector adds
    // just "c".
    builder.setScheme("https").setHost("h").appendPath("/a//b/").appendPath(std::vector<std::string>{"", "c"});
    builder.setFile("f.txt").setFragment("top");
    EXPECT_TRUE(builder.hasSchemeAndHost());
    // A query-only reference also clears the fragment, so "top" is missing from the text expected
    // below.
    builder.parse("?k=1&x=2&k=3&y");
    // The new "k" takes the place of the first one and the second "k" goes. "z" is appended with
    // an empty value and prints as "z=", while the bare "y" stays bare.
    builder.mergeQuery({{"k", "9"}, {"z", ""}});
    EXPECT_EQ(builder.toString(), "https://h/a/b/c/f.txt?k=9&x=2&y&z=");
    builder.removeQuery("x");
    const auto copy = builder.buildCopy();
    EXPECT_EQ(copy.toString(), "https://h/a/b/c/f.txt?k=9&y&z=");
    EXPECT_EQ(builder.toString(), copy.toString());
    EXPECT_FALSE(UrlBuilder("/p").hasSchemeAndHost());
}

} // namespace

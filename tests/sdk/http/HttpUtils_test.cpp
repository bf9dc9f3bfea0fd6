/*
 * Fixes the results of the helpers for status codes, header lists, cookies, URLs, queries and
 * error texts, mostly as tables of input and expected output. Malformed input is reported in
 * different ways, depending on the helper: an empty optional, a default value, an exception, or
 * the text passed through. ParseSetCookies and NormalizeUrl work on the caller's object, so their
 * tests prepare one and look at it afterwards. Several helpers read the same header differently,
 * and the cases show where they part. The table of link cases near the end serves two tests, one
 * for the results and one for agreement with UrlBuilder.
 */
#include "lumora/http/HttpUtils.h"

#include "lumora/http/HttpCategory.h"
#include "lumora/http/UriException.h"
#include "lumora/http/UrlBuilder.h"

#include <boost/optional/optional_io.hpp>

#include <gtest/gtest.h>

#include <cerrno>

using namespace lumora::http;

namespace {
// Puts an HTTP status under the system category, where it has no HTTP meaning, to show that the
// status helpers look at the number alone.
boost::system::error_code systemCode(int value)
{
    return {value, boost::system::system_category()};
}
} // namespace

TEST(HttpStatusTests, ReadTheValueWhateverTheCategory)
{
    // A value of 0, which means no error, counts as OK just like 200.
    EXPECT_TRUE(IsHttpOk(systemCode(0)));
    EXPECT_TRUE(IsHttpOk(systemCode(200)));
    EXPECT_FALSE(IsHttpOk(systemCode(404)));
    EXPECT_TRUE(IsHttpCreated(systemCode(201)));
    EXPECT_TRUE(IsHttpNotFound(systemCode(404)));
    EXPECT_TRUE(IsHttpTooManyRequests(systemCode(429)));
    for (const int status : {301, 302, 303, 307, 308})
        EXPECT_TRUE(IsHttpRedirect(systemCode(status))) << status;
    // 300, 304 and 305 lie in the 3xx range and still do not count as redirects.
    for (const int status : {300, 304, 305, 200, 999})
        EXPECT_FALSE(IsHttpRedirect(systemCode(status))) << status;
    // An unknown value counts as status 0, which is not "OK" unless the value is 0.
    EXPECT_FALSE(IsHttpOk(systemCode(1200)));
}

TEST(ParseContentRange, Cases)
{
    // An expected {} is a default range. The test compares its fields one by one, so a rejected
    // header must not leave half-read numbers behind.
    struct Case {
        HeaderList headers;
        ContentRange expected;
    };
    // The field name and the unit ignore case, outer blanks are trimmed and leading zeros are
    // accepted, so 007 reads as 7. Otherwise the whole value must fit the form, with exactly one
    // space after the unit. The twenty nines do not fit into 64 bits and make the range invalid.
    const Case cases[] = {
        {{{"Content-Range", "bytes 0-1023/4096"}}, {0, 1023, 4096, true}},
        {{{"content-range", "bytes 5-9/10"}}, {5, 9, 10, true}},
        {{{"Content-Range", "BYTES 5-9/10"}}, {5, 9, 10, true}},
        {{{"Content-Range", " \tbytes 007-9/10\t "}}, {7, 9, 10, true}},
        {{{"Content-Range", "x bytes 1-2/3"}}, {}},
        {{{"Content-Range", "foo bytes 0-9/10"}}, {}},
        {{{"Content-Range", "bytes 0-9/10 garbage"}}, {}},
        {{{"Content-Range", "bytes 0-9/10,"}}, {}},
        {{{"Content-Range", "items 0-9/10"}}, {}},
        {{{"Content-Range", "bytesx 0-9/10"}}, {}},
        {{{"Content-Range", "bytes0-9/10"}}, {}},
        {{{"Content-Range", "bytes  0-9/10"}}, {}},
        {{{"Content-Range", "bytes 0 -9/10"}}, {}},
        {{{"Content-Range", "bytes 0-9/*"}}, {}},
        {{{"Content-Range", "bytes */4096"}}, {}},
        {{{"Content-Range", "bytes 0-1/99999999999999999999"}}, {}},
        {{{"Content-Length", "10"}}, {}},
        {{{"Content-Range", "junk"}, {"Content-Range", "bytes 0-1/2"}}, {}},
        {{{"Content-Range", "bytes 0-1/2"}, {"Content-Range", "bytes 0-1/2"}}, {}}, // a field sent twice
    };
    for (const auto& c : cases) {
        const ContentRange range = ParseContentRange(c.headers);
        EXPECT_EQ(range.valid, c.expected.valid) << c.headers.front().second;
        EXPECT_EQ(range.first, c.expected.first);
        EXPECT_EQ(range.last, c.expected.last);
        EXPECT_EQ(range.total, c.expected.total);
    }
}

TEST(ParseUnsatisfiedRange, OnlyTheWholeFieldOfThatForm)
{
    // A total of 0 is a valid result and differs from none, so callers must test for presence and
    // not for a non-zero value.
    const std::vector<std::pair<HeaderList, boost::optional<std::uint64_t>>> cases{
        {{{"Content-Range", "bytes */4096"}}, std::uint64_t(4096)},
        {{{"content-range", " Bytes */0 "}}, std::uint64_t(0)},
        {{{"Content-Range", "x bytes */4096"}}, boost::none},
        {{{"Content-Range", "bytes */4096 x"}}, boost::none},
        {{{"Content-Range", "bytes*/4096"}}, boost::none},
        {{{"Content-Range", "items */4096"}}, boost::none},
        {{{"Content-Range", "bytes 0-1/4096"}}, boost::none},
        {{{"Content-Range", "bytes */4096"}, {"Content-Range", "bytes */4096"}}, boost::none},
        {{}, boost::none},
    };
    for (const auto& [headers, expected] : cases)
        EXPECT_EQ(ParseUnsatisfiedRange(headers), expected) << (headers.empty() ? "" : headers.front().second);
}

// The transport's reading: every field a list of numbers that all agree.
TEST(ReadContentLength, AsTheParserReadsTheFields)
{
    // Leading zeros stay decimal, so 010 agrees with 10. The largest 64-bit value,
    // 18446744073709551615, is accepted and the next one is not. A single unreadable or differing
    // element spoils the whole result, wherever it stands.
    const std::vector<std::pair<HeaderList, boost::optional<std::uint64_t>>> cases{
        {{{"Content-Length", "10"}}, std::uint64_t(10)},
        {{{"Content-Length", "10, 10"}}, std::uint64_t(10)},
        {{{"content-length", "010"}, {"Content-Length", "10,10"}}, std::uint64_t(10)},
        {{{"Content-Length", "18446744073709551615"}}, std::uint64_t(18446744073709551615ull)},
        {{{"Content-Length", "10, 11"}}, boost::none},
        {{{"Content-Length", "10"}, {"Content-Length", "11"}}, boost::none},
        {{{"Content-Length", "abc"}, {"Content-Length", "17"}}, boost::none},
        {{{"Content-Length", "10,"}}, boost::none},
        {{{"Content-Length", "10,,10"}}, boost::none},
        {{{"Content-Length", ""}}, boost::none},
        {{{"Content-Length", "+10"}}, boost::none},
        {{{"Content-Length", "-1"}}, boost::none},
        {{{"Content-Length", "18446744073709551616"}}, boost::none},
        {{{"Content-Type", "10"}}, boost::none},
    };
    for (const auto& [headers, expected] : cases)
        EXPECT_EQ(ReadContentLength(headers), expected) << (headers.empty() ? "" : headers.back().second);
}

TEST(ContentLength, FirstNumericValueOrTheDefault)
{
    // Here "abc" is skipped and 17 is taken, whereas ReadContentLength gives nothing for the same
    // values. The two are not interchangeable.
    const HeaderList twoValues{{"Content-Length", "abc"}, {"content-length", "17"}};
    EXPECT_EQ(GetContentLength(twoValues, 5), 17u);
    EXPECT_EQ(GetContentLengthOptional(twoValues), std::uint64_t(17));
    // No value is trimmed or repaired: the trailing blank in "12 " is enough to make it no number,
    // and the default of 5 is returned.
    const HeaderList noNumber{{"Content-Length", "12 "}, {"Content-Length", ""}, {"Content-Length", "-1"}};
    EXPECT_EQ(GetContentLength(noNumber, 5), 5u);
    EXPECT_FALSE(GetContentLengthOptional(noNumber));
    // The largest 64-bit value is read; one more gives no result instead of wrapping round to 0.
    EXPECT_EQ(GetHeaderNumber({{"X-Count", "18446744073709551615"}}, "x-count"), std::uint64_t(18446744073709551615ull));
    EXPECT_FALSE(GetHeaderNumber({{"X-Count", "18446744073709551616"}}, "x-count"));
}

TEST(HeaderLookups, TypeChunkedAndLocation)
{
    EXPECT_EQ(GetContentType({{"content-type", "text/html"}}), "text/html");
    EXPECT_EQ(GetContentType({}), "");
    EXPECT_TRUE(IsChunked({{"Transfer-Encoding", "Chunked"}}));
    EXPECT_TRUE(IsChunked({{"Transfer-Encoding", "gzip"}, {"transfer-encoding", "chunked"}}));
    // The value is compared as a whole and not read as a list, so chunked is found in a field of
    // its own but not behind gzip in the same field.
    EXPECT_FALSE(IsChunked({{"Transfer-Encoding", "gzip, chunked"}}));
    EXPECT_TRUE(IsLocationHeader({"LOCATION", "/x"}));
    EXPECT_FALSE(IsLocationHeader({"Content-Location", "/x"}));
    // Of several Location fields the first one counts.
    EXPECT_EQ(GetLocation({{"Host", "h"}, {"location", "/a"}, {"Location", "/b"}}), "/a");
    EXPECT_EQ(GetLocation({}), "");
}

TEST(HeaderLists, RepeatedFieldsJoinIntoOneList)
{
    const HeaderList headers{{"Content-Encoding", "identity"}, {"Host", "h"}, {"content-encoding", "gzip, x"}};
    // Values are joined in the order of their fields with a comma and a blank; the unrelated Host
    // between them is left out.
    EXPECT_EQ(GetJoinedHeaderValues(headers, "Content-Encoding"), "identity, gzip, x");
    const HeaderList emptyFirst{{"Content-Encoding", ""}, {"Content-Encoding", "br"}};
    // An empty value keeps its place in the list, which is why the result starts with a comma.
    EXPECT_EQ(GetJoinedHeaderValues(emptyFirst, "content-encoding"), ", br");
    EXPECT_EQ(GetJoinedHeaderValues(headers, "Transfer-Encoding"), "");
}

// Beast's token_list stops without a word at a byte it cannot read; such a
// text is no list at all.
TEST(HeaderLists, TokenListsAreReadWholeOrNotAtAll)
{
    using Tokens = std::vector<std::string_view>;
    // The read flag says whether the text is a list at all. An empty text is one, with no tokens,
    // so an empty result and a failed one must be kept apart.
    struct Case {
        const char* text;
        bool read;
        Tokens tokens;
    };
    // Extra commas and blanks are skipped and the case of a token is kept. A parameter, a quote, a
    // blank inside an element or a byte outside ASCII makes the whole text unreadable, even when a
    // good token stands before it.
    for (const Case& c : {Case{"", true, {}}, Case{" , ,", true, {}}, Case{"gzip", true, {"gzip"}},
             Case{"identity, GZIP ,, chunked", true, {"identity", "GZIP", "chunked"}}, Case{"gzip,", true, {"gzip"}},
             Case{"identity;gzip", false, {}}, Case{"identity gzip", false, {}}, Case{"gzip;q=1", false, {}},
             Case{"\"gzip\"", false, {}}, Case{"gz\x80ip", false, {}}}) {
        const auto tokens = ReadTokenList(c.text);
        EXPECT_EQ(tokens.has_value(), c.read) << c.text;
        if (tokens) {
            EXPECT_EQ(*tokens, c.tokens) << c.text;
        }
    }
}

// The parser undoes a final chunked alone: any other coding must be identity.
TEST(HeaderLists, TransferCodingsAreUndoneOnlyForAFinalChunkedAndIdentity)
{
    struct Case {
        HeaderList headers;
        bool undone;
    };
    // The codings of all fields count as one list in field order: identity followed by chunked
    // passes even when split over two fields. Chunked must come last, once and without a
    // parameter. No field at all means that nothing is left to undo.
    for (const Case& c : {Case{{}, true}, Case{{{"Transfer-Encoding", "chunked"}}, true},
             Case{{{"transfer-encoding", "Chunked"}}, true}, Case{{{"Transfer-Encoding", "identity"}}, true},
             Case{{{"Transfer-Encoding", "identity"}, {"Transfer-Encoding", "chunked"}}, true},
             Case{{{"Transfer-Encoding", "chunked, identity"}}, false}, Case{{{"Transfer-Encoding", "gzip, chunked"}}, false},
             Case{{{"Transfer-Encoding", "gzip"}, {"Transfer-Encoding", "chunked"}}, false},
             Case{{{"Transfer-Encoding", "chunked;q=1"}}, false}, Case{{{"Transfer-Encoding", "chunked, chunked"}}, false}}) {
        // Only for the failure message, since a header list has no short printed form.
        std::string text;
        for (const auto& [name, value] : c.headers)
            text += name + ": " + value + "; ";
        EXPECT_EQ(TransferCodingsAreUndone(c.headers), c.undone) << text;
    }
}

TEST(ParseSetCookie, Cases)
{
    using Pair = std::pair<std::string, std::string>;
    EXPECT_EQ(ParseSetCookie("sid=abc; Path=/"), (Pair{"sid", "abc"}));
    // The value must be closed by a semicolon; without one the whole cookie is given up.
    EXPECT_EQ(ParseSetCookie("sid=abc"), (Pair{}));
    // A quoted empty value comes out as an empty string, which ParseSetCookies takes as a
    // deletion.
    EXPECT_EQ(ParseSetCookie("sid=\"\"; Max-Age=0"), (Pair{"sid", ""}));
    // Blanks before the name and before the value are dropped, but the one between the name and
    // the equals sign stays part of the name.
    EXPECT_EQ(ParseSetCookie("  name = v;"), (Pair{"name ", "v"}));
}

TEST(ParseSetCookies, DeletionsFirstAndTheLongerValueWins)
{
    // The map is updated and not replaced: sid is deleted by its empty value, keep stays untouched
    // and new is added.
    CookieMap cookies{{"sid", "old"}, {"keep", "1"}};
    ParseSetCookies({{"Set-Cookie", "sid=\"\"; Max-Age=0"}, {"X", "y"}, {"set-cookie", "new=1;"}}, cookies);
    EXPECT_EQ(cookies, (CookieMap{{"keep", "1"}, {"new", "1"}}));

    // Both orders are tried because the longer value must win wherever it stands: 22 beats 1 from
    // either side.
    for (const HeaderList& headers : {HeaderList{{"Set-Cookie", "a=1;"}, {"Set-Cookie", "a=22;"}},
                                      HeaderList{{"Set-Cookie", "a=22;"}, {"Set-Cookie", "a=1;"}}})
        EXPECT_EQ(GetCookies(headers), (CookieMap{{"a", "22"}}));

    // A deletion never removes a cookie set by the same response.
    EXPECT_EQ(GetCookies({{"Set-Cookie", "a=1;"}, {"Set-Cookie", "a=;"}}), (CookieMap{{"a", "1"}}));
    // Without an equals sign there is no cookie to read, and the field is ignored without an
    // error.
    EXPECT_TRUE(GetCookies({{"Set-Cookie", "broken"}}).empty());
}

TEST(ParseCookieString, PairsClosedBySemicolons)
{
    EXPECT_EQ(ParseCookieString("a=1; b=2;"), (CookieMap{{"a", "1"}, {"b", "2"}}));
    // The last pair has no closing semicolon and is dropped.
    EXPECT_EQ(ParseCookieString("a=1; b=2"), (CookieMap{{"a", "1"}}));
    // Here a later empty value does remove the earlier one, unlike in the Set-Cookie fields of one
    // response, where a=1 survives.
    EXPECT_EQ(ParseCookieString("a=1; a=;"), (CookieMap{}));
    EXPECT_TRUE(ParseCookieString("").empty());
}

TEST(UrlEncoding, EncodeAndDecode)
{
    // A blank becomes %20 and not a plus sign, the slash is encoded too, and the hex digits are
    // upper case.
    EXPECT_EQ(UrlEncode("a b/\xC3\xBC"), "a%20b%2F%C3%BC");
    EXPECT_EQ(UrlEncode("AZaz09-._~"), "AZaz09-._~");
    // A plus sign decodes to a blank, and a percent sign with too little after it is kept as it
    // is.
    EXPECT_EQ(UrlDecode("a+b%2Fc%"), "a b/c%");
    EXPECT_EQ(UrlDecode("%C3%bc%4"), "\xC3\xBC%4");
    // Two characters are consumed after the percent sign even if only the first is a hex digit: 4
    // gives the byte 0x04, the z is lost and the exclamation mark stays.
    EXPECT_EQ(UrlDecode("%4z!"), std::string("\x04!"));
    // With no hex digit at all the result is one zero byte. The expected string is built by length
    // because a plain literal would end at that byte.
    EXPECT_EQ(UrlDecode("%zz"), std::string(1, '\0'));
    // The round trip works for the plus sign because encoding turns it into an escape, so decoding
    // does not read it as a blank.
    EXPECT_EQ(UrlDecode(UrlEncode("x y+z\x01\xFF")), "x y+z\x01\xFF");
}

TEST(UrlChecks, QueryAndAbsolute)
{
    EXPECT_TRUE(HasQuery("http://h/p?x"));
    EXPECT_FALSE(HasQuery("http://h/p"));
    EXPECT_TRUE(IsAbsoluteUrl("http://h"));
    EXPECT_TRUE(IsAbsoluteUrl("https://h/p"));
    // Something must follow the scheme for the address to count as absolute.
    EXPECT_FALSE(IsAbsoluteUrl("https://"));
    // The scheme must be lower case here, although BuildUrlFromHref accepts an upper-case one.
    EXPECT_FALSE(IsAbsoluteUrl("HTTP://h"));
    EXPECT_FALSE(IsAbsoluteUrl("ftp://h"));
    EXPECT_FALSE(IsAbsoluteUrl(" http://h"));
}

TEST(EscapeNonAscii, EncodesOnlyBytesFromEightyUp)
{
    EXPECT_EQ(EscapeNonAscii("/\xC3\xA9t\xC3\xA9?q=\xE2\x82\xAC x"), "/%C3%A9t%C3%A9?q=%E2%82%AC x");
    // The percent sign is ASCII and stays, so text that is already escaped is not escaped twice.
    EXPECT_EQ(EscapeNonAscii("plain ascii %20"), "plain ascii %20");
    // The edge of the range: 0x7F is kept, and 0x80 is the first byte to be encoded.
    EXPECT_EQ(EscapeNonAscii(std::string("\x7F\x80\xFF", 3)), "\x7F%80%FF");
    // The second argument is a pattern; the bytes it matches are the ones encoded.
    EXPECT_EQ(ReplaceNonAscii("a\xC3\xA9", "[^a]+"), "a%C3%A9");
}

TEST(ParseQuery, Cases)
{
    // Empty parts and parts without an equals sign, such as c, are skipped. Both & and ; separate
    // pairs, and a plus sign in a value becomes a blank.
    EXPECT_EQ(ParseQuery("a=1&&b=x+y;c"), (HeaderList{{"a", "1"}, {"b", "x y"}}));
    // A second equals sign makes the part unusable, and it is dropped as a whole.
    EXPECT_EQ(ParseQuery("k=1=2"), HeaderList{});
    EXPECT_EQ(ParseQuery("k==1"), HeaderList{});
    // Only the blank before the name is removed; those around the equals sign stay in the name and
    // the value.
    EXPECT_EQ(ParseQuery(" a = 1 "), (HeaderList{{"a ", " 1"}}));
    EXPECT_EQ(ParseQuery("n=%C3%BC%2B"), (HeaderList{{"n", "\xC3\xBC+"}}));
    EXPECT_EQ(ParseQuery(""), HeaderList{});
}

TEST(NormalizeUrl, ResolvesDotSegments)
{
    struct Case {
        const char* input;
        const char* expected;
    };
    // In the first case the single dot vanishes and the double dot takes b with it, which leaves
    // /a/c/. A double dot at the end also removes the slash before it, so /a/b/.. becomes /a.
    const Case cases[] = {
        {"http://host/a/./b/../c/", "http://host/a/c/"},
        {"http://host/a/b/..", "http://host/a"},
        {"http://host/", "http://host/"},
        {"a/../b", "b"},
        {"/a/./b", "/a/b"},
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string url = c.input;
        NormalizeUrl(url);
        EXPECT_EQ(url, c.expected) << c.input;
    }
}

TEST(NormalizeUrl, DotDotWithoutAPathSegmentThrowsAndLeavesTheUrl)
{
    // The host is not a segment that a double dot can remove. In a/../../b the first one uses up
    // a, and the second finds nothing left.
    for (const char* input : {"http://host/../x", "http://host/a/../../x", "../x", "/../x", "a/../../b"}) {
        std::string url = input;
        try {
            NormalizeUrl(url);
            FAIL() << input;
        } catch (const std::string& e) {
            // The object thrown is a std::string, so a handler for std::exception would not catch
            // it.
            EXPECT_EQ(e, "Can't build Url");
        }
        // The caller's string must stay untouched on failure, so the result may be written back
        // only once the whole path is resolved.
        EXPECT_EQ(url, input);
    }
}

TEST(UnescapeUnicode, WideFormForwardsToTheUtf8One)
{
    // The two escapes d83d and de00 are a surrogate pair and join into the single character
    // U+1F600.
    EXPECT_EQ(UnescapeUnicode(L"caf\\u00e9 \\ud83d\\ude00"), L"caf\u00e9 \U0001F600");
    EXPECT_EQ(UnescapeUnicode(L"plain"), L"plain");
}

TEST(FormatRequestError, StatusInBothFields)
{
    HttpSimpleResponse response;
    response.url = "http://host/x";
    response.error = {404, detail::get_http_category()};
    response.httpError = response.error;
    // Taken from the error itself, so the test does not depend on the wording of the message.
    const std::string message = response.error.message();
    EXPECT_EQ(FormatRequestError(response), "Request to 'http://host/x' failed with error: lumora.http:404 (" + message
                                                + "). http error: lumora.http:404 (" + message + ")");
}

// A proxy's refusal of the tunnel is written as the proxy's answer, in place
// of the site's http error.
TEST(FormatRequestError, ProxysRefusalNamesTheProxy)
{
    HttpSimpleResponse response(lumora::http::detail::make_error_code(404));
    response.httpError = response.error;
    response.url = "https://host/x";
    response.proxy = "[::1]:3128";
    const std::string message = response.error.message();
    EXPECT_EQ(FormatRequestError(response), "Request to 'https://host/x' failed with error: lumora.http:404 ("
        + message + "). proxy [::1]:3128 refused the tunnel: lumora.http:404 (" + message + ")");
}

TEST(FormatRequestError, TransportErrorWithoutHttpError)
{
    HttpSimpleResponse response(boost::system::errc::make_error_code(boost::system::errc::connection_refused));
    response.url = "http://127.0.0.1:1/";
    // Without an HTTP error the text ends after the first sentence. The number is taken from
    // ECONNREFUSED because its value differs between platforms.
    EXPECT_EQ(FormatRequestError(response), "Request to 'http://127.0.0.1:1/' failed with error: generic:"
                                                + std::to_string(ECONNREFUSED) + " (" + response.error.message()
                                                + ").");
}

TEST(FormatRequestError, WritesTheUrlRedacted)
{
    HttpSimpleResponse response(boost::system::errc::make_error_code(boost::system::errc::timed_out));
    response.url = "https://user:pw@stats.example.org:8018/vdr?cid=1234-abcd&an=App#top";
    const std::string text = FormatRequestError(response);
    // Searching backwards from position 0 can only match at the very start, so this checks a
    // prefix and leaves the platform's error number and message open.
    EXPECT_EQ(text.rfind("Request to 'https://<redacted>@stats.example.org:8018/vdr?cid=<redacted>&an=<redacted>"
                         "#<redacted>' failed with error: generic:",
                  0),
        0u)
        << text;
    for (const char* secret : {"1234-abcd", "user:pw", "=App", "#top"})
        EXPECT_EQ(text.find(secret), std::string::npos) << text;
}

TEST(HttpStatusTests, ApplyToResponses)
{
    HttpSimpleResponse notFound;
    notFound.error = {404, detail::get_http_category()};
    EXPECT_FALSE(IsHttpOk(notFound.error));
    EXPECT_TRUE(IsHttpNotFound(notFound.error));
    // A fresh response holds the error value 0 and therefore counts as OK before a request has
    // been made.
    EXPECT_TRUE(IsHttpOk(HttpSimpleResponse().error));
}

namespace {
// One link to resolve against a base. Cases with the flag cleared are checked against the expected
// text but not against UrlBuilder.
struct ResolveCase {
    const char* base;
    const char* href;
    const char* expected;
    bool asUrlBuilder = true; // the empty href and an upper-case scheme differ on purpose
};

// With the base /a/b.html?q=1, a relative name replaces b.html and drops the query, a link that is
// only a query keeps the path, and a fragment keeps both. The double dot in ../x removes the
// directory a, which leaves /x.
const ResolveCase resolveCases[] = {
    {"http://host/a/b.html?q=1", "https://other/y", "https://other/y"},
    {"http://host/a/b.html?q=1", "/c/d.html", "http://host/c/d.html"},
    {"http://host/a/b.html?q=1", "next.html", "http://host/a/next.html"},
    {"http://host/a/b.html?q=1", "?p=2", "http://host/a/b.html?p=2"},
    {"http://host/a/b.html?q=1", "../x", "http://host/x"},
    {"http://host/a/b.html?q=1", "HTTPS://other/x", "https://other/x", false},
    {"http://host/a/b.html?q=1", "//cdn.h/x", "http://cdn.h/x"},
    {"http://host/a/b.html?q=1", "", "http://host/a/b.html?q=1", false},
    {"http://host/a/b.html?q=1", ".", "http://host/a/"},
    {"http://host/a/b.html?q=1", "#top", "http://host/a/b.html?q=1#top"},
    {"http://host/a/b/", "page.html", "http://host/a/b/page.html"},
    {"http://host/a/b/index.html", "page.html", "http://host/a/b/page.html"},
    {"https://host/a", "Http://other/", "http://other/", false},
};
} // namespace

TEST(BuildUrlFromHref, ResolvesLikeRfc3986)
{
    for (const auto& c : resolveCases)
        EXPECT_EQ(BuildUrlFromHref(c.base, c.href), c.expected) << c.base << " + " << c.href;
}

TEST(BuildUrlFromHref, AgreesWithTheUrlBuilder)
{
    for (const auto& c : resolveCases) {
        if (!c.asUrlBuilder)
            continue;
        // Guards against the two ways of resolving a link drifting apart, which fixed expectations
        // for one of them would not show.
        EXPECT_EQ(BuildUrlFromHref(c.base, c.href), UrlBuilder(c.base).parse(c.href).build().toString())
            << c.base << " + " << c.href;
    }
}

TEST(BuildUrlFromHref, EmptyBaseThrows)
{
    try {
        BuildUrlFromHref("", "x");
        FAIL() << "no exception";
    } catch (const UriException& e) {
        EXPECT_STREQ(e.what(), "Url is empty");
    }
}

TEST(BuildUrlFromHrefEscaped, EncodesNonAsciiBeforeResolving)
{
    EXPECT_EQ(BuildUrlFromHrefEscaped("http://host/a/b.html", "/\xC3\xA9"), "http://host/%C3%A9");
    // The base is encoded as well as the link, so the result is plain ASCII whichever of them held
    // the other bytes.
    EXPECT_EQ(BuildUrlFromHrefEscaped("http://host/\xC3\xA9/b.html", "c"), "http://host/%C3%A9/c");
}

TEST(RedactUrl, Cases)
{
    struct Case {
        const char* input;
        const char* expected;
    };
    // Query names, host, port and path stay readable; values, user information and fragment are
    // replaced, even when they are empty. A name without an equals sign, like flag, is kept. In
    // a=b=c everything after the first equals sign is the value. Text that is no address is hidden
    // completely.
    const Case cases[] = {
        {"https://u:pw@h:8443/p?cid=42&x=&flag#t",
         "https://<redacted>@h:8443/p?cid=<redacted>&x=<redacted>&flag#<redacted>"},
        {"http://h/p", "http://h/p"},
        {"not a url", "<redacted>"},
        {"", "<redacted>"},
        {"http://[::1]:8080/a?token=s%20e", "http://[::1]:8080/a?token=<redacted>"},
        {"http://@h/?#", "http://<redacted>@h/?#<redacted>"},
        {"http://h/?&a=b=c", "http://h/?&a=<redacted>"},
        {"mailto:user@example.org", "mailto:user@example.org"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RedactUrl(c.input), c.expected) << c.input;
}

TEST(RedactUrl, EveryLoggedAddressIsCutToTheBound)
{
    // The sender decides how long an address is: a data: address carries
    // its whole content.
    const std::string content(1 << 20, 'A');
    const std::string data = "data:image/png;base64," + content;
    // The expected text keeps the first maxRedactedLength bytes and then states how many were left
    // out, so a log still shows the true size.
    const std::string cutData = data.substr(0, lumora::http::maxRedactedLength) + "...("
        + std::to_string(data.size() - lumora::http::maxRedactedLength) + " more bytes)";
    EXPECT_EQ(RedactUrl(data), cutData);
    EXPECT_EQ(RedactTarget(data), cutData);
    for (const std::string& address : {"http://h/" + content, "https://h/p?" + content + "=1#" + content,
             "//h/" + content, "/" + content, "page-" + content}) {
        // The 32 leave room for the note about the cut: four characters before the count, seven
        // digits for about a million bytes and twelve characters after it make 23.
        EXPECT_LE(RedactUrl(address).size(), lumora::http::maxRedactedLength + 32) << address.substr(0, 12);
        EXPECT_LE(RedactTarget(address).size(), lumora::http::maxRedactedLength + 32) << address.substr(0, 12);
    }
    EXPECT_EQ(RedactTarget("/" + content).substr(0, 4), "/AAA");
    // Up to the bound nothing is cut, and query values stay redacted.
    const std::string atTheBound = "http://h/" + std::string(lumora::http::maxRedactedLength - 9, 'p');
    EXPECT_EQ(RedactUrl(atTheBound), atTheBound);
    // The length is judged after redaction: the token has a million characters, but the redacted
    // address is short and carries no note about a cut.
    EXPECT_EQ(RedactUrl("http://h/?token=" + content), "http://h/?token=<redacted>");
}

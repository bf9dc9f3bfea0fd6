/*
 * Checks the helpers that search, change and merge header lists and those that carry cookies
 * between such a list and a cookie storage. Names are matched without regard to case, and where a
 * name occurs twice the first match is the one read or changed. The cookie tests use a recording
 * storage, which returns a fixed map and notes the URLs and responses it was given.
 */
#include "lumora/http/HttpHeaders.h"

#include "RecordingCookieStorage.h"

#include <gtest/gtest.h>

using namespace lumora::http;

namespace {
// The same name appears at index 1 and index 2 in different case, so the tests can tell the first
// match from a later one.
const HeaderList sample{{"Content-Type", "text/html"}, {"User-Agent", "lumora"}, {"user-agent", "second"}};
} // namespace

TEST(HttpHeaders, NamesCompareCaseInsensitivelyAndByLength)
{
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    // Cookie and Cookie2 are compared with the longer name on either side, since a comparison that
    // stops at the shorter length would call them equal.
    const Case cases[] = {
        {"User-Agent", "user-agent", true},
        {"ACCEPT", "accept", true},
        {"Cookie", "Cookie2", false},
        {"Cookie2", "cookie", false},
        {"", "", true},
        {"X-A", "X-B", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(iequalsHeaderName(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

TEST(HttpHeaders, GetHeaderValueReturnsTheFirstMatchOrEmpty)
{
    EXPECT_EQ(getHeaderValue(sample, "user-agent"), "lumora");
    EXPECT_EQ(getHeaderValue(sample, "CONTENT-TYPE"), "text/html");
    // A missing header gives the same empty string as a header with an empty value; callers that
    // must tell them apart need findHeader.
    EXPECT_EQ(getHeaderValue(sample, "Accept"), "");
    EXPECT_EQ(getHeaderValue(HeaderList{}, "Accept"), "");
}

TEST(HttpHeaders, FindHeaderOverAListAndARange)
{
    HeaderList list = sample;
    EXPECT_EQ(findHeader(list, "USER-AGENT"), list.begin() + 1);
    EXPECT_EQ(findHeader(list, "Accept"), list.end());
    // A range that starts after the first match finds the second one.
    EXPECT_EQ(findHeader(list.begin() + 2, list.end(), "User-Agent"), list.begin() + 2);
    const HeaderList& constList = list;
    EXPECT_EQ(findHeader(constList, "content-type"), constList.begin());
}

TEST(HttpHeaders, FindOrAppendHeaderAppendsAnEmptyEntryOnlyWhenMissing)
{
    HeaderList list = sample;
    // Comparing addresses shows that the result refers to the element inside the list, so writing
    // to it changes the list.
    EXPECT_EQ(&findOrAppendHeader(list, "user-agent"), &list[1]);
    EXPECT_EQ(list.size(), 3u);
    auto& added = findOrAppendHeader(list, std::string("Accept"));
    EXPECT_EQ(list.size(), 4u);
    EXPECT_EQ(&added, &list.back());
    EXPECT_EQ(added, (HeaderList::value_type{"Accept", ""}));
}

TEST(HttpHeaders, SetHeaderKeepsTheNameAndPositionOfTheFirstMatch)
{
    HeaderList list = sample;
    setHeader(list, "USER-AGENT", "new");
    // Only the value changes: the entry keeps its spelling User-Agent although the call used
    // capitals, and the second entry stays as it was.
    EXPECT_EQ(list, (HeaderList{{"Content-Type", "text/html"}, {"User-Agent", "new"}, {"user-agent", "second"}}));
    setHeader(list, HeaderList::value_type{"content-type", "text/plain"});
    EXPECT_EQ(list[0], (HeaderList::value_type{"Content-Type", "text/plain"}));
}

TEST(HttpHeaders, SetHeaderOnAnEmptyListAppends)
{
    HeaderList list;
    setHeader(list, "Accept", "*/*");
    EXPECT_EQ(list, (HeaderList{{"Accept", "*/*"}}));
}

TEST(HttpHeaders, MergeHeadersGivesTheSourcePrecedenceOverTheFirstMatchOnly)
{
    HeaderList destination{{"accept", "b"}, {"ACCEPT", "c"}};
    // The destination is changed in place and returned by reference.
    HeaderList& result = mergeHeaders(destination, HeaderList{{"Accept", "a"}});
    EXPECT_EQ(&result, &destination);
    EXPECT_EQ(destination, (HeaderList{{"accept", "a"}, {"ACCEPT", "c"}}));
}

TEST(HttpHeaders, MergeHeadersAppendsNewNamesInOrderAndCollapsesSourceDuplicates)
{
    HeaderList destination{{"Host", "h"}};
    // X-One is appended with 1, then X-Two; x-one now matches the entry just added and sets it to
    // 3. The result has X-One before X-Two, with the spelling of its first appearance.
    mergeHeaders(destination, HeaderList{{"X-One", "1"}, {"X-Two", "2"}, {"x-one", "3"}});
    EXPECT_EQ(destination, (HeaderList{{"Host", "h"}, {"X-One", "3"}, {"X-Two", "2"}}));
}

TEST(HttpHeaders, MergedHeadersLeavesTheBaseUntouched)
{
    const HeaderList base{{"Accept", "b"}};
    const HeaderList source{{"accept", "a"}, {"Range", "bytes=0-"}};
    // Unlike mergeHeaders, this takes the source as a pair of iterators and returns a new list.
    const HeaderList merged = mergedHeaders(base, source.begin(), source.end());
    EXPECT_EQ(merged, (HeaderList{{"Accept", "a"}, {"Range", "bytes=0-"}}));
    EXPECT_EQ(base, (HeaderList{{"Accept", "b"}}));
}

TEST(HttpHeaders, SerializeCookiesFollowsTheMapOrder)
{
    EXPECT_EQ(serializeCookies({}), "");
    // A cookie with an empty value still keeps its equals sign.
    EXPECT_EQ(serializeCookies({{"name", ""}}), "name=");
    const CookieMap two{{"p", "1"}, {"q", "2"}};
    const std::string text = serializeCookies(two);
    // The order of the map is not assumed: the expected text is built from whichever key comes
    // first.
    const std::string expected = two.begin()->first == "p" ? "p=1; q=2" : "q=2; p=1";
    EXPECT_EQ(text, expected);
}

TEST(HttpHeaders, AppendCookieHeaderCases)
{
    struct Case {
        const char* name;
        HeaderList base;
        CookieMap cookies;
        HeaderList expected;
    };
    // New cookies join an existing Cookie header after a semicolon and a space, so x=9 and a=1
    // give x=9; a=1. Cookies are not matched by name, which is why a=0 and a=1 both remain. With
    // no cookies to add, no header is created or changed.
    const Case cases[] = {
        {"appends to a list without Cookie", {{"Accept", "*/*"}}, {{"a", "1"}}, {{"Accept", "*/*"}, {"Cookie", "a=1"}}},
        {"joins an existing cookie in place",
         {{"cookie", "x=9"}, {"Accept", "*/*"}},
         {{"a", "1"}},
         {{"cookie", "x=9; a=1"}, {"Accept", "*/*"}}},
        {"an empty map leaves the list", {{"cookie", "x=9"}}, {}, {{"cookie", "x=9"}}},
        {"Cookie2 is another header", {{"Cookie2", "v=1"}}, {{"a", "1"}}, {{"Cookie2", "v=1"}, {"Cookie", "a=1"}}},
        {"an empty existing value adds no separator", {{"Cookie", ""}}, {{"a", ""}}, {{"Cookie", "a="}}},
        {"a name present twice stays twice", {{"Cookie", "a=0"}}, {{"a", "1"}}, {{"Cookie", "a=0; a=1"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(appendCookieHeader(c.base, c.cookies), c.expected) << c.name;
}

TEST(HttpHeaders, WithoutAStorageCookieHelpersChangeNothing)
{
    const HeaderList list{{"Accept", "*/*"}};
    EXPECT_EQ(loadCookieHeaders(nullptr, "http://127.0.0.1/", list), list);
    storeResponseCookies(nullptr, "http://127.0.0.1/", list); // must not crash
}

TEST(HttpHeaders, LoadCookieHeadersAsksTheStorageForTheUrl)
{
    auto storage = boost::make_shared<RecordingCookieStorage>(CookieMap{{"sid", "42"}});
    // The helper is given a pointer to the base class, while the test keeps the derived one to
    // read what was recorded.
    const boost::shared_ptr<CookieStorage> slot = storage;
    const HeaderList result = loadCookieHeaders(slot, "http://127.0.0.1/a", {{"Cookie", "x=1"}, {"Accept", "*/*"}});
    EXPECT_EQ(result, (HeaderList{{"Cookie", "x=1; sid=42"}, {"Accept", "*/*"}}));
    // Comparing the whole vector also proves that the storage was asked exactly once.
    EXPECT_EQ(storage->loadedUrls, std::vector<std::string>{"http://127.0.0.1/a"});
}

TEST(HttpHeaders, StoreResponseCookiesHandsUrlAndHeadersOnAsAResponse)
{
    auto storage = boost::make_shared<RecordingCookieStorage>();
    const HeaderList headers{{"Set-Cookie", "a=1"}, {"Content-Type", "text/plain"}};
    storeResponseCookies(storage, "http://127.0.0.1/b", headers);
    ASSERT_EQ(storage->stored.size(), 1u);
    // The helper wraps the headers in a response for the storage. Apart from the URL and the
    // headers, the fields checked here keep their empty state, so the storage has to read cookies
    // from the Set-Cookie headers.
    const auto& response = storage->stored.front();
    EXPECT_EQ(response.url, "http://127.0.0.1/b");
    EXPECT_EQ(response.headers, headers);
    EXPECT_FALSE(response.error);
    EXPECT_FALSE(response.httpError);
    EXPECT_TRUE(response.cookies.empty());
    EXPECT_TRUE(response.body.empty());
}

TEST(CookieStorage, CookiesLoadsTheMapForTheUrl)
{
    RecordingCookieStorage storage(CookieMap{{"a", "1"}, {"b", "2"}});
    EXPECT_EQ(storage.cookies("http://127.0.0.1/c"), (CookieMap{{"a", "1"}, {"b", "2"}}));
    EXPECT_EQ(storage.loadedUrls, std::vector<std::string>{"http://127.0.0.1/c"});
}

TEST(CookieStorage, AddCookieHeadersWithNoCookiesLeavesTheList)
{
    RecordingCookieStorage storage;
    HeaderList list{{"Accept", "*/*"}};
    // The list is edited in place, and an empty map must not leave a Cookie header without a
    // value.
    storage.addCookieHeaders("http://127.0.0.1/", list);
    EXPECT_EQ(list, (HeaderList{{"Accept", "*/*"}}));
}

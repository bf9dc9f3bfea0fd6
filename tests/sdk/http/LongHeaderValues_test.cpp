// Header values as long as the transport accepts, in the fields the HTTP
// layer reads (cookies, redirects, ranges), through every way a request is
// made: each request ends and the process lives.

#include "ClientPaths.h"
#include "LoopbackServer.h"

#include "lumora/http/HttpUtils.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using namespace lumora::test;
using lumora::test::LoopbackServer;

constexpr std::size_t headerLimit = 32768;

enum class Field { setCookie, contentRange, absoluteLocation, nonAsciiLocation };

const char* fieldName(Field field)
{
    switch (field) {
    case Field::setCookie: return "SetCookie";
    case Field::contentRange: return "ContentRange";
    case Field::absoluteLocation: return "Location";
    case Field::nonAsciiLocation: return "LocationNonAscii";
    }
    return "?";
}

enum class Length { oneKilobyte, thirtyOneKilobytes, largest };

struct Case {
    Field field;
    Length length;
    ClientPath path;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << fieldName(c.field) << "/" << static_cast<int>(c.length) << "/" << clientPathName(c.path);
}

// The value of the field: a prefix the parser reads, then a long run of
// what its pattern repeats over.
std::string longValue(Field field, std::size_t length, const std::string& base)
{
    std::string prefix;
    std::string unit;
    std::string suffix;
    switch (field) {
    case Field::setCookie: prefix = "a="; unit = "x"; suffix = ";"; break;
    case Field::contentRange: prefix = "bytes 0-1/"; unit = "7"; break;
    case Field::absoluteLocation: prefix = base + "/next?q="; unit = "a"; break;
    case Field::nonAsciiLocation: prefix = "/next?q="; unit = "\xC3\xA9"; break;
    }
    std::string value = prefix;
    while (value.size() + suffix.size() + unit.size() <= length)
        value += unit;
    return value + suffix;
}

// The whole answer; with Length::largest the header is exactly the limit.
std::string answer(const Case& c, const std::string& base)
{
    const bool redirect = c.field == Field::absoluteLocation || c.field == Field::nonAsciiLocation;
    const std::string name = redirect ? "Location" : c.field == Field::setCookie ? "Set-Cookie" : "Content-Range";
    const std::string head = redirect ? "HTTP/1.1 302 Found\r\nContent-Length: 0\r\n"
                                      : "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n";
    const std::string body = redirect ? "" : "ok";
    std::size_t length = 0;
    switch (c.length) {
    case Length::oneKilobyte: length = 1024; break;
    case Length::thirtyOneKilobytes: length = 31 * 1024; break;
    case Length::largest: length = headerLimit - head.size() - name.size() - 2 - 4; break;
    }
    return head + name + ": " + longValue(c.field, length, base) + "\r\n\r\n" + body;
}

// The first request of a connection to /start gets the answer under test;
// any other target (where a redirect leads) gets 200 "ok".
LoopbackServer::Script serve(std::shared_ptr<std::string> first)
{
    return [first](LoopbackServer::Peer& peer) {
        const auto request = peer.readRequest();
        if (request.empty())
            return;
        peer.write(request.compare(0, 11, "GET /start ") == 0 ? *first : httpResponse(200, "ok"));
        peer.waitForClose(std::chrono::seconds(2));
    };
}

class LongHeaderValues : public ::testing::TestWithParam<Case> {};

TEST_P(LongHeaderValues, RequestEndsAndTheProcessLives)
{
    const Case c = GetParam();
    auto first = std::make_shared<std::string>();
    LoopbackServer server(LoopbackServer::Mode::concurrent, serve(first));
    const std::string base = "http://127.0.0.1:" + server.portText();
    *first = answer(c, base);

    ClientRunner runner;
    const auto outcome = runner.run(c.path, base + "/start");
    ASSERT_TRUE(outcome.ended);
    if (c.length != Length::largest) {
        EXPECT_TRUE(outcome.success) << outcome.error << " " << outcome.error.message() << " " << outcome.detail;
        EXPECT_EQ(outcome.body, "ok");
    }
}

std::vector<Case> allCases()
{
    std::vector<Case> cases;
    for (const auto field : {Field::setCookie, Field::contentRange, Field::absoluteLocation, Field::nonAsciiLocation})
        for (const auto length : {Length::oneKilobyte, Length::thirtyOneKilobytes, Length::largest})
            for (const auto path : allClientPaths)
                cases.push_back({field, length, path});
    return cases;
}

std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    const char* lengths[] = {"1KB", "31KB", "Largest"};
    std::string name = std::string(fieldName(info.param.field)) + "_" + lengths[static_cast<int>(info.param.length)];
    return name + "_" + clientPathName(info.param.path);
}

INSTANTIATE_TEST_SUITE_P(Fields, LongHeaderValues, ::testing::ValuesIn(allCases()), caseName);

// The parsers themselves, on values longer than any header: no recursion
// that grows with the text.
TEST(LongHeaderValueParsers, ReadMegabyteValuesOnASmallStack)
{
    using namespace lumora::http;
    const std::string run(1 << 20, 'x');
    const std::string digits(1 << 20, '7');
    const std::string wide(1 << 20, '\xE9');
    runWithStack(smallStackSize, [&] {
        EXPECT_EQ(ParseSetCookie("a=" + run + ";").second.size(), run.size());
        EXPECT_EQ(ParseCookieString(" " + run + "=1;").size(), 1u);
        EXPECT_FALSE(ParseContentRange({{"Content-Range", "bytes 0-1/" + digits}}).valid);
        EXPECT_TRUE(IsAbsoluteUrl("http://h/" + run));
        EXPECT_EQ(EscapeNonAscii(wide).size(), wide.size() * 3);
        EXPECT_EQ(BuildUrlFromHrefEscaped("http://h/", "HTTP://h/" + run), "http://h/" + run);
    });
}

} // namespace

#include "lumora/http/detail/HeaderLog.h"

#include <boost/beast/http/verb.hpp>
#include <gtest/gtest.h>

#include <string>

namespace beast = boost::beast;
using lumora::http::detail::printForLog;

namespace {

std::string firstLine(const std::string& text)
{
    return text.substr(0, text.find("\r\n"));
}

} // namespace

// The request line keeps its method, path and parameter names; the values
// that may carry tokens are redacted, whatever form the target has.
TEST(HeaderLog, RequestTargetValuesAreRedacted)
{
    struct Case {
        beast::http::verb method;
        const char* target;
        const char* expected;
    };
    const Case cases[] = {
        {beast::http::verb::get, "/a/b", "GET /a/b HTTP/1.1"},
        {beast::http::verb::get, "/feed?token=s3cret&lang=en", "GET /feed?token=<redacted>&lang=<redacted> HTTP/1.1"},
        {beast::http::verb::get, "/r?next=http://x/?k=s3cret", "GET /r?next=<redacted> HTTP/1.1"},
        {beast::http::verb::get, "/p#s3cret", "GET /p#<redacted> HTTP/1.1"},
        {beast::http::verb::get, "http://user:s3cret@example.com/x?key=s3cret",
            "GET http://<redacted>@example.com/x?key=<redacted> HTTP/1.1"},
        {beast::http::verb::connect, "example.com:443", "CONNECT example.com:443 HTTP/1.1"},
        {beast::http::verb::options, "*", "OPTIONS * HTTP/1.1"},
    };
    for (const auto& c : cases) {
        beast::http::request_header<> header;
        header.method(c.method);
        header.target(c.target);
        header.version(11);
        const std::string text = printForLog(header);
        EXPECT_EQ(firstLine(text), c.expected) << c.target;
        EXPECT_EQ(text.find("s3cret"), std::string::npos) << text;
    }
}

TEST(HeaderLog, SecretFieldsAreRedactedOthersKept)
{
    beast::http::request_header<> header;
    header.method(beast::http::verb::get);
    header.target("/");
    header.version(11);
    header.set(beast::http::field::host, "example.com");
    header.set(beast::http::field::authorization, "Basic s3cret");
    header.set(beast::http::field::proxy_authorization, "Basic s3cret");
    header.set(beast::http::field::cookie, "id=s3cret");
    const std::string text = printForLog(header);
    EXPECT_NE(text.find("Host: example.com\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Authorization: <redacted>\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Cookie: <redacted>\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("s3cret"), std::string::npos) << text;

    beast::http::response_header<> response;
    response.result(beast::http::status::ok);
    response.version(11);
    response.set(beast::http::field::set_cookie, "id=s3cret");
    const std::string answer = printForLog(response);
    EXPECT_EQ(firstLine(answer), "HTTP/1.1 200 OK");
    EXPECT_EQ(answer.find("s3cret"), std::string::npos) << answer;
}

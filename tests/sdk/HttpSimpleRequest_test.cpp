/*
 * Checks the value semantics of an HTTP request: its defaults, the independence of a copy, and
 * what a move leaves behind. The copy and move tests share a helper that sets fields to values
 * other than their defaults, so a field that was not carried over cannot pass by chance.
 */
#include "lumora/http/HttpSimpleRequest.h"

#include <gtest/gtest.h>

using namespace lumora::http;

namespace {
HttpSimpleRequest filledRequest()
{
    HttpSimpleRequest request;
    request.url = "http://127.0.0.1/x";
    request.cookies["a"] = "1";
    request.headers.emplace_back("Accept", "*/*");
    request.method = boost::beast::http::verb::post;
    request.body = "payload";
    // Beast writes the version as major times ten plus minor, so 10 is HTTP/1.0 and the default 11
    // is HTTP/1.1.
    request.version = 10;
    request.maxBodySize = 4096;
    return request;
}
} // namespace

TEST(HttpSimpleRequest, DefaultIsAnHttp11GetWithoutBodyOrCookies)
{
    const HttpSimpleRequest request;
    EXPECT_EQ(request.method, boost::beast::http::verb::get);
    EXPECT_EQ(request.version, 11);
    EXPECT_TRUE(request.url.empty());
    EXPECT_TRUE(request.body.empty());
    EXPECT_TRUE(request.cookies.empty());
    EXPECT_TRUE(request.headers.empty());
    EXPECT_EQ(request.maxBodySize, std::numeric_limits<std::uint64_t>::max());
}

TEST(HttpSimpleRequest, CopyIsIndependentOfTheOriginal)
{
    HttpSimpleRequest request = filledRequest();
    HttpSimpleRequest copy(request);
    // Changing the source after the copy would show up in the copy as "changed" and "2" if they
    // shared storage.
    request.body = "changed";
    request.cookies["a"] = "2";
    EXPECT_EQ(copy.url, "http://127.0.0.1/x");
    EXPECT_EQ(copy.cookies.at("a"), "1");
    EXPECT_EQ(copy.headers.size(), 1u);
    EXPECT_EQ(copy.method, boost::beast::http::verb::post);
    EXPECT_EQ(copy.body, "payload");
    EXPECT_EQ(copy.version, 10);
    EXPECT_EQ(copy.maxBodySize, 4096u);
}

TEST(HttpSimpleRequest, MovedFromKeepsMethodAndVersionAndLosesTheRest)
{
    HttpSimpleRequest source = filledRequest();
    HttpSimpleRequest target(std::move(source));
    // A move merely copies scalars such as the verb and version; strings and containers must be
    // left empty, not just valid.
    EXPECT_EQ(source.method, boost::beast::http::verb::post);
    EXPECT_EQ(source.version, 10);
    EXPECT_TRUE(source.url.empty());
    EXPECT_TRUE(source.body.empty());
    EXPECT_TRUE(source.headers.empty());
    EXPECT_TRUE(source.cookies.empty());
    EXPECT_EQ(target.url, "http://127.0.0.1/x");
    EXPECT_EQ(target.body, "payload");
    EXPECT_EQ(target.cookies.at("a"), "1");
    EXPECT_EQ(target.version, 10);
    EXPECT_EQ(target.maxBodySize, 4096u);
}

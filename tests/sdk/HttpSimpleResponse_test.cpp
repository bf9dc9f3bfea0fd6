#include "lumora/http/HttpSimpleResponse.h"

#include <gtest/gtest.h>

using namespace lumora::http;

namespace {
void expectNoHttpErrorAndNoContent(const HttpSimpleResponse& response)
{
    EXPECT_FALSE(response.httpError);
    EXPECT_TRUE(response.cookies.empty());
    EXPECT_TRUE(response.headers.empty());
    EXPECT_TRUE(response.body.empty());
    EXPECT_TRUE(response.url.empty());
}
} // namespace

TEST(HttpSimpleResponse, DefaultIsASuccessWithEverythingEmpty)
{
    const HttpSimpleResponse response;
    EXPECT_FALSE(response.error);
    EXPECT_EQ(&response.error.category(), &boost::system::system_category());
    expectNoHttpErrorAndNoContent(response);
}

TEST(HttpSimpleResponse, BuiltFromAnErrorCodeAloneHasEverythingElseEmpty)
{
    const auto ec = boost::system::errc::make_error_code(boost::system::errc::operation_canceled);
    HttpSimpleResponse response(ec);
    EXPECT_EQ(response.error, ec);
    EXPECT_EQ(&response.error.category(), &boost::system::generic_category());
    expectNoHttpErrorAndNoContent(response);
}

TEST(HttpSimpleResponse, MoveCopiesTheErrorsAndEmptiesTheRest)
{
    HttpSimpleResponse source(boost::system::errc::make_error_code(boost::system::errc::io_error));
    source.httpError = boost::system::errc::make_error_code(boost::system::errc::io_error);
    source.cookies["a"] = "1";
    source.headers.emplace_back("Content-Type", "text/plain");
    source.body = "body";
    source.url = "http://127.0.0.1/";
    HttpSimpleResponse target(std::move(source));
    EXPECT_EQ(source.error, target.error);
    ASSERT_TRUE(source.httpError);
    EXPECT_EQ(*source.httpError, *target.httpError);
    EXPECT_TRUE(source.cookies.empty());
    EXPECT_TRUE(source.headers.empty());
    EXPECT_TRUE(source.body.empty());
    EXPECT_TRUE(source.url.empty());
    EXPECT_EQ(target.body, "body");
    EXPECT_EQ(target.url, "http://127.0.0.1/");
    EXPECT_EQ(target.cookies.at("a"), "1");
}

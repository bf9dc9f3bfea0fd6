/*
 * Checks how an HTTP response carries its two error slots, a plain error code and an optional HTTP
 * error, through construction, copying and moving. A helper asserts that the optional is unset and
 * the content empty, and the tests look at the plain error themselves. They compare categories as
 * well as values, since a number such as 404 has a meaning only within its category.
 */
#include "lumora/http/HttpSimpleResponse.h"

#include "lumora/http/HttpCategory.h"

#include <gtest/gtest.h>

using namespace lumora::http;

namespace {
// Leaves response.error out, because its callers expect different values there: success,
// operation_canceled and 404.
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
    // A value of 0 reads as success whatever its category, so the category is checked separately,
    // by address.
    EXPECT_EQ(&response.error.category(), &boost::system::system_category());
    expectNoHttpErrorAndNoContent(response);
}

TEST(HttpSimpleResponse, BuiltFromAnErrorCodeAloneHasEverythingElseEmpty)
{
    const auto ec = boost::system::errc::make_error_code(boost::system::errc::operation_canceled);
    HttpSimpleResponse response(ec);
    EXPECT_EQ(response.error, ec);
    // make_error_code gives an errc value the generic category, so this shows that the code was
    // stored whole, not rebuilt from its number.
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
    // Moving from a set optional leaves it set, and an error code is simply copied, so both sides
    // still hold io_error. The ASSERT comes first because an unset optional must not be
    // dereferenced.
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

TEST(HttpSimpleResponse, BuiltFromAStatusCodeHasNoHttpError)
{
    const boost::system::error_code notFound(404, detail::get_http_category());
    const HttpSimpleResponse response(notFound);
    EXPECT_EQ(response.error, notFound);
    EXPECT_STREQ(response.error.category().name(), "lumora.http");
    expectNoHttpErrorAndNoContent(response);
}

TEST(HttpSimpleResponse, CopiesKeepAnEmptyOrASetHttpError)
{
    const HttpSimpleResponse withoutHttpError;
    const HttpSimpleResponse copyWithout(withoutHttpError);
    EXPECT_FALSE(copyWithout.httpError);

    const boost::system::error_code notFound(404, detail::get_http_category());
    HttpSimpleResponse withHttpError(notFound);
    withHttpError.httpError = notFound;
    const HttpSimpleResponse copyWith(withHttpError);
    ASSERT_TRUE(copyWith.httpError);
    EXPECT_EQ(*copyWith.httpError, notFound);
    EXPECT_EQ(&copyWith.httpError->category(), &detail::get_http_category());
    EXPECT_EQ(copyWith.error, notFound);

    HttpSimpleResponse assigned;
    // Here the target's optional is unset, so assignment has to create the value, a different path
    // from copy construction.
    assigned = withHttpError;
    ASSERT_TRUE(assigned.httpError);
    EXPECT_EQ(assigned.httpError->value(), 404);
}

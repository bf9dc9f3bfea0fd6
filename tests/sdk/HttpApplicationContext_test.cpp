#include "lumora/http/HttpApplicationContext.h"
#include "lumora/http/HttpRequestPerform.h"
#include "lumora/http/HttpSimpleRequest.h"
#include "lumora/http/HttpSimpleResponse.h"

#include <boost/asio/thread_pool.hpp>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace lumora::http;

TEST(HttpApplicationContext, KeepsTheExecutorItWasGiven)
{
    boost::asio::thread_pool pool(1);
    boost::asio::executor ex(pool.get_executor());
    HttpApplicationContext context(ex);
    EXPECT_TRUE(context.executor() == ex);
    EXPECT_TRUE(context.bandwidth());
    EXPECT_TRUE(context.factory());
    EXPECT_TRUE(context.connectionSettings());
    EXPECT_TRUE(context.headers().empty());
    pool.join();
}

TEST(HttpApplicationContext, MovedFromContextHasAnEmptyExecutor)
{
    boost::asio::thread_pool pool(1);
    HttpApplicationContext context{boost::asio::executor(pool.get_executor())};
    HttpApplicationContext moved(std::move(context));
    EXPECT_FALSE(context.executor());
    EXPECT_TRUE(moved.executor());
    pool.join();
}

TEST(HttpApplicationContext, CopySharesLimiterAndFactoryAndStartsWithoutHeaders)
{
    boost::asio::thread_pool pool(1);
    HttpApplicationContext context{boost::asio::executor(pool.get_executor())};
    context.headers().emplace_back("User-Agent", "lumora");
    HttpApplicationContext copy(context);
    EXPECT_EQ(copy.bandwidth(), context.bandwidth());
    EXPECT_EQ(copy.factory(), context.factory());
    EXPECT_NE(copy.connectionSettings(), context.connectionSettings());
    EXPECT_TRUE(copy.headers().empty());
    EXPECT_EQ(context.headers().size(), 1u);
    EXPECT_TRUE(copy.executor() == context.executor());
    pool.join();
}

namespace {
struct PerformWithoutCancel : HttpRequestPerform {
    void perform(HttpSimpleRequest, Callback, bool) override {}
};
} // namespace

TEST(HttpRequestPerform, BaseCancelIsNotImplemented)
{
    PerformWithoutCancel perform;
    try {
        perform.cancel();
        FAIL() << "cancel did not throw";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "HttpRequestPerform::cancel: Not implemented");
    }
}

TEST(HttpSimpleResponse, BuiltFromAnErrorCodeAloneHasEverythingElseEmpty)
{
    const auto ec = boost::system::errc::make_error_code(boost::system::errc::operation_canceled);
    HttpSimpleResponse response(ec);
    EXPECT_EQ(response.error, ec);
    EXPECT_EQ(&response.error.category(), &boost::system::generic_category());
    EXPECT_FALSE(response.httpError);
    EXPECT_TRUE(response.cookies.empty());
    EXPECT_TRUE(response.headers.empty());
    EXPECT_TRUE(response.body.empty());
    EXPECT_TRUE(response.url.empty());
}

TEST(HttpSimpleRequest, CopyIsIndependentOfTheOriginal)
{
    HttpSimpleRequest request;
    request.url = "http://127.0.0.1/x";
    request.cookies["a"] = "1";
    request.headers.emplace_back("Accept", "*/*");
    request.method = boost::beast::http::verb::post;
    request.body = "payload";
    request.version = 10;
    HttpSimpleRequest copy(request);
    request.body = "changed";
    EXPECT_EQ(copy.url, "http://127.0.0.1/x");
    EXPECT_EQ(copy.cookies.at("a"), "1");
    EXPECT_EQ(copy.headers.size(), 1u);
    EXPECT_EQ(copy.method, boost::beast::http::verb::post);
    EXPECT_EQ(copy.body, "payload");
    EXPECT_EQ(copy.version, 10);
}

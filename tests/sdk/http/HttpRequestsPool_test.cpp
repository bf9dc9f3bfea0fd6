#include "lumora/http/HttpRequestsPool.h"

#include "LogCapture.h"

#include <boost/asio/thread_pool.hpp>

#include <gtest/gtest.h>

namespace {

using lumora::http::HttpApplicationContext;
using lumora::http::HttpRequestsPool;

TEST(HttpRequestsPool, CreateKeepsTheContextAndTheCount)
{
    boost::asio::thread_pool threads(1);
    HttpApplicationContext context(boost::asio::executor(threads.get_executor()));
    const auto pool = HttpRequestsPool::create(context, 20);
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->count(), 20);
    EXPECT_EQ(&pool->context(), &context);
    EXPECT_FALSE(pool->isStopped());
    // Always owned by a shared pointer.
    EXPECT_EQ(pool->shared_from_this(), pool);
}

TEST(HttpRequestsPool, StopIsRecordedOnceHoweverOftenItIsCalled)
{
    boost::asio::thread_pool threads(1);
    HttpApplicationContext context(boost::asio::executor(threads.get_executor()));
    lumora::test::LogCapture capture;
    {
        auto pool = HttpRequestsPool::create(context, 20);
        pool->stop();
        EXPECT_TRUE(pool->isStopped());
        pool->stop();
    }
    const auto stops = capture.containing("stopped");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops.front().channel, "http");
    EXPECT_EQ(stops.front().className, "HttpRequestsPool");
}

TEST(HttpRequestsPool, DestroyingAnUnstoppedPoolStopsIt)
{
    boost::asio::thread_pool threads(1);
    HttpApplicationContext context(boost::asio::executor(threads.get_executor()));
    lumora::test::LogCapture capture;
    HttpRequestsPool::create(context, 3).reset();
    EXPECT_EQ(capture.count("stopped"), 1u);
}

} // namespace

/*
 * Checks which parts of an HTTP context are shared, duplicated or left behind when it is copied,
 * assigned or moved, and how its headers, user agent and cookie storage are set. A copy shares the
 * limiter and the factory, gets connection settings of its own and a clone of the cookie storage,
 * and starts without headers. Comparing pointers tells a shared part from a duplicated one, and
 * changing one side then shows whether the other side sees it. One further test covers the base
 * class of the request performers.
 */
#include "lumora/http/HttpApplicationContext.h"
#include "lumora/http/HttpBandwidth.h"
#include "lumora/http/HttpConnectionSettings.h"
#include "lumora/http/HttpFactory.h"
#include "lumora/http/HttpRequestPerformImpl.h"
#include "lumora/http/HttpRequestPerform.h"

#include "RecordingCookieStorage.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/thread_pool.hpp>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace lumora::http;
using namespace std::chrono_literals;

namespace {
// A context over an I/O context that never runs: nothing here posts work.
struct ContextFixture : ::testing::Test {
    // Declared before the context because the context's initializer takes its executor; it is also
    // destroyed after the context for the same reason.
    boost::asio::io_context io;
    HttpApplicationContext context{boost::asio::executor(io.get_executor())};
};
} // namespace

TEST(HttpApplicationContext, KeepsTheExecutorItWasGiven)
{
    boost::asio::thread_pool pool(1);
    boost::asio::executor ex(pool.get_executor());
    HttpApplicationContext context(ex);
    // Two type-erased executors are equal when they wrap equal executors, here two for the same
    // pool.
    EXPECT_TRUE(context.executor() == ex);
    EXPECT_TRUE(context.bandwidth());
    EXPECT_TRUE(context.factory());
    EXPECT_TRUE(context.connectionSettings());
    EXPECT_TRUE(context.headers().empty());
    // Nothing was posted to the pool, so the join returns without waiting for work.
    pool.join();
}

TEST(HttpApplicationContext, MovedFromContextHasAnEmptyExecutor)
{
    boost::asio::thread_pool pool(1);
    HttpApplicationContext context{boost::asio::executor(pool.get_executor())};
    HttpApplicationContext moved(std::move(context));
    // The read after the move is intended: an executor without a target converts to false, which
    // shows that the move took it rather than copied it.
    EXPECT_FALSE(context.executor());
    EXPECT_TRUE(moved.executor());
    pool.join();
}

TEST(HttpApplicationContext, CopySharesLimiterAndFactoryAndStartsWithoutHeaders)
{
    boost::asio::thread_pool pool(1);
    HttpApplicationContext context{boost::asio::executor(pool.get_executor())};
    // The accessor returns a reference to the context's own list, so this adds a header to the
    // context itself.
    context.headers().emplace_back("User-Agent", "lumora");
    HttpApplicationContext copy(context);
    EXPECT_EQ(copy.bandwidth(), context.bandwidth());
    EXPECT_EQ(copy.factory(), context.factory());
    // This compares addresses, not values: the copy holds a second settings object.
    EXPECT_NE(copy.connectionSettings(), context.connectionSettings());
    EXPECT_TRUE(copy.headers().empty());
    EXPECT_EQ(context.headers().size(), 1u);
    EXPECT_TRUE(copy.executor() == context.executor());
    pool.join();
}

namespace {
// Overrides perform alone, so a call to cancel reaches the version in the base class.
struct PerformWithoutCancel : HttpRequestPerform {
    void perform(const HttpSimpleRequest&, const Callback&, bool) override {}
};
} // namespace

TEST(HttpRequestPerform, BaseCancelIsNotImplemented)
{
    PerformWithoutCancel perform;
    try {
        perform.cancel();
        // FAIL returns from the test, so a cancel that comes back normally cannot pass unnoticed.
        FAIL() << "cancel did not throw";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "HttpRequestPerform::cancel: Not implemented");
    }
}


using HttpApplicationContextTest = ContextFixture;

TEST_F(HttpApplicationContextTest, CopyHasNoUserAgentUntilItIsSetOnTheCopy)
{
    context.setUserAgent("Lumora/1.0");
    HttpApplicationContext copy(context);
    EXPECT_TRUE(copy.headers().empty());
    // A missing User-Agent header reads as an empty string, not as an error.
    EXPECT_EQ(copy.userAgent(), "");
    // Since a copy drops the headers, a caller that wants the same user agent has to carry it over
    // by hand like this.
    copy.setUserAgent(context.userAgent());
    EXPECT_EQ(copy.userAgent(), "Lumora/1.0");
    EXPECT_EQ(copy.headers(), (HeaderList{{"User-Agent", "Lumora/1.0"}}));
}

TEST_F(HttpApplicationContextTest, CopyOwnsItsSettingsAndSharesTheLimiter)
{
    HttpApplicationContext copy(context);
    copy.connectionSettings()->openTimeout = 5ms;
    // The source still has its default of ten minutes, so the 5 ms went to the copy's settings
    // alone.
    EXPECT_EQ(context.connectionSettings()->openTimeout, 600000ms);
    EXPECT_EQ(copy.bandwidth().get(), context.bandwidth().get());
    // A limit set through the copy is read back through the source, because both hold the same
    // limiter object.
    copy.bandwidth()->setLimit(1000.0);
    EXPECT_EQ(context.bandwidth()->limit(), 1000.0);
}

TEST_F(HttpApplicationContextTest, CopyOfSettingsKeepsTheirValuesAndDropsTheirSlots)
{
    context.connectionSettings()->maxRedirects = 3;
    // The slot does nothing; it is there so that the source's signal is not empty and a copied
    // connection would show.
    context.connectionSettings()->proxyChanged.connect([](const HttpProxySettings&) {});
    HttpApplicationContext copy(context);
    EXPECT_EQ(copy.connectionSettings()->maxRedirects, 3u);
    EXPECT_TRUE(copy.connectionSettings()->proxyChanged.empty());
}

TEST_F(HttpApplicationContextTest, EmptySettingsStayEmptyInACopy)
{
    // Settings may be null, so copying a context has to test the pointer before it duplicates what
    // it points to.
    context.setConnectionSettings(nullptr);
    HttpApplicationContext copy(context);
    EXPECT_FALSE(copy.connectionSettings());
}

TEST_F(HttpApplicationContextTest, SetUserAgentReplacesAnyCaseEntryInPlace)
{
    // The lower-case entry sits in the middle, so the result shows that its spelling and its
    // position both survive two updates and that no second entry is added.
    context.setHeaders({{"Accept", "*/*"}, {"user-agent", "old"}, {"X-Id", "1"}});
    context.setUserAgent("first");
    context.setUserAgent("second");
    EXPECT_EQ(context.headers(), (HeaderList{{"Accept", "*/*"}, {"user-agent", "second"}, {"X-Id", "1"}}));
    EXPECT_EQ(context.userAgent(), "second");
}

TEST_F(HttpApplicationContextTest, SetHeadersCopiesAndAcceptsItsOwnList)
{
    HeaderList list{{"Accept", "*/*"}};
    context.setHeaders(list);
    // Emptying the caller's list afterwards shows that the context keeps a copy.
    list.clear();
    EXPECT_EQ(context.headers(), (HeaderList{{"Accept", "*/*"}}));
    // The argument here is the very list being replaced. A setter that cleared its list before
    // reading the argument would end up with nothing.
    context.setHeaders(context.headers());
    EXPECT_EQ(context.headers(), (HeaderList{{"Accept", "*/*"}}));
}

TEST_F(HttpApplicationContextTest, CopyWithoutCookieStorageHasNone)
{
    EXPECT_FALSE(context.cookieStorage());
    HttpApplicationContext copy(context);
    EXPECT_FALSE(copy.cookieStorage());
}

TEST_F(HttpApplicationContextTest, CopyConstructionAndAssignmentCloneTheCookieStorage)
{
    auto storage = boost::make_shared<RecordingCookieStorage>();
    context.setCookieStorage(storage);
    EXPECT_EQ(context.cookieStorage().get(), storage.get());

    HttpApplicationContext copy(context);
    EXPECT_EQ(*storage->clones, 1);
    ASSERT_TRUE(copy.cookieStorage());
    EXPECT_NE(copy.cookieStorage().get(), storage.get());

    HttpApplicationContext assigned(boost::asio::executor(io.get_executor()));
    assigned = context;
    // The count is now 2: one clone for the copy constructor and one for the assignment.
    EXPECT_EQ(*storage->clones, 2);
    ASSERT_TRUE(assigned.cookieStorage());
    EXPECT_NE(assigned.cookieStorage().get(), storage.get());
    EXPECT_NE(assigned.cookieStorage().get(), copy.cookieStorage().get());
}

TEST_F(HttpApplicationContextTest, CookieStorageSlotIsTheContextsOwn)
{
    auto storage = boost::make_shared<RecordingCookieStorage>();
    // The accessor gives access to the slot itself, so assigning to its result replaces the
    // context's storage just as the setter does.
    context.cookieStorage() = storage;
    EXPECT_EQ(context.cookieStorage().get(), storage.get());
    context.setCookieStorage(nullptr);
    EXPECT_FALSE(context.cookieStorage());
}

TEST_F(HttpApplicationContextTest, AssignmentFollowsTheCopyRules)
{
    context.setUserAgent("source");
    HttpApplicationContext target(boost::asio::executor(io.get_executor()));
    target.setUserAgent("target");
    // Holding the old limiter keeps it alive, so its address cannot be reused and the inequality
    // below is meaningful.
    const auto targetLimiter = target.bandwidth();
    target = context;
    EXPECT_TRUE(target.headers().empty());
    EXPECT_EQ(target.bandwidth().get(), context.bandwidth().get());
    EXPECT_NE(target.bandwidth().get(), targetLimiter.get());
    EXPECT_NE(target.connectionSettings().get(), context.connectionSettings().get());
    target = target; // self-assignment keeps the state
    EXPECT_EQ(target.bandwidth().get(), context.bandwidth().get());
}

TEST_F(HttpApplicationContextTest, MovedFromHandleCanBeAssignedAndDestroyed)
{
    HttpApplicationContext moved(std::move(context));
    EXPECT_TRUE(moved.bandwidth());
    // Assignment must cope with a target whose state was moved away, and must not read that old
    // state.
    context = moved; // a moved-from handle takes a new state by assignment
    EXPECT_EQ(context.bandwidth().get(), moved.bandwidth().get());
    HttpApplicationContext again(std::move(moved));
    EXPECT_FALSE(moved.executor());
    EXPECT_TRUE(again.executor());
}

TEST_F(HttpApplicationContextTest, FactoryMakesANewPerformerEachTime)
{
    const auto first = context.factory()->create(context, {}, false);
    const auto second = context.factory()->create(context, {}, false);
    ASSERT_TRUE(first);
    // Both performers are still held here, so different addresses prove two separate objects.
    EXPECT_NE(first, second);
    EXPECT_TRUE(std::dynamic_pointer_cast<HttpRequestPerformImpl>(first));
}

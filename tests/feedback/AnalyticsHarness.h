#pragma once

// An analytics service whose hits go to a loopback collect server, over an
// HTTP thread, context and request pool of the test's own.
#include "feedback/Analytics.h"

#include "CollectServer.h"

#include "lumora/http/HttpApplicationContext.h"
#include "lumora/http/HttpConnectionSettings.h"
#include "lumora/http/HttpProxySettings.h"
#include "lumora/http/HttpRequestsPool.h"

#include <boost/asio/thread_pool.hpp>

#include <QCoreApplication>

#include <chrono>
#include <thread>

namespace lumora::test {

class AnalyticsHarness {
public:
    AnalyticsHarness()
    {
        context.setUserAgent("Mozilla/5.0 (desktop browser)");
    }
    ~AnalyticsHarness()
    {
        Feedback::Analytics::destroyInstance();
        pool->stop();
    }

    void start(const QStringList& endpoints, const QString& version = QStringLiteral("1.5.0.0280/beta"))
    {
        Feedback::Analytics::create(
            pool, QString(), QStringLiteral("c1"), QStringLiteral("Vexa Pixshrink"), version, endpoints);
    }
    void start() { start({QString::fromStdString(server.endpoint())}); }
    // Hits go through the proxy: the pool is made again over a context with it.
    void useProxy(const lumora::http::HttpProxySettings& proxy)
    {
        auto settings = std::make_shared<lumora::http::HttpConnectionSettings>(*context.connectionSettings());
        settings->proxy = proxy;
        context.setConnectionSettings(settings);
        pool->stop();
        pool = lumora::http::HttpRequestsPool::create(context, 20);
    }

    boost::asio::thread_pool thread{1};
    lumora::http::HttpApplicationContext context{boost::asio::executor(thread.get_executor())};
    std::shared_ptr<lumora::http::HttpRequestsPool> pool = lumora::http::HttpRequestsPool::create(context, 20);
    CollectServer server;
};

// Runs the main thread's events for a while.
inline void processEventsFor(std::chrono::milliseconds wait)
{
    const auto end = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Runs the main thread's events until the predicate holds or the wait ends.
template <class Predicate>
bool eventually(Predicate predicate, std::chrono::milliseconds wait = std::chrono::seconds(5))
{
    const auto end = std::chrono::steady_clock::now() + wait;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace lumora::test

/*
 * Checks the reachability object against a local port that is either closed or served by a
 * LoopbackServer. The fixture creates the object with long intervals and records its two signals
 * in order. Tests wait for a number of events, then compare the whole sequence. Network work runs
 * on a one-thread pool, while waiting runs the Qt event loop so that signals can arrive.
 */
#include "base/NetworkReachability.h"

#include "lumora/ExceptionCapturingExecutor.h"
#include "lumora/http/HttpApplicationContext.h"

#include "LoopbackServer.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/thread_pool.hpp>

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

using lumora::test::LoopbackServer;
using namespace std::chrono_literals;
namespace asio = boost::asio;

namespace {

const std::string noContent = "HTTP/1.1 204 No Content\r\n\r\n";

// Port 0 lets the system choose a free port. The acceptor closes on return, so nothing from here
// listens there any more and a later server can bind it.
unsigned short closedPort()
{
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor(io, {asio::ip::make_address("127.0.0.1"), 0});
    return acceptor.local_endpoint().port();
}

std::string urlFor(unsigned short port)
{
    return "http://127.0.0.1:" + std::to_string(port) + "/";
}

// The fixture has the same name as the class it tests, so that class must be written with its
// Base:: qualifier.
class NetworkReachability : public ::testing::Test {
protected:
    using CapturingExecutor = lumora::ExceptionCapturingExecutor<asio::thread_pool::executor_type>;

    // Deletes the object while the context and pool it works with still exist. The QPointer is
    // null if a test has already deleted it, which makes this delete a no-op.
    ~NetworkReachability() override { delete object.data(); }

    lumora::http::ProbeSettings settings(unsigned short port)
    {
        lumora::http::ProbeSettings s;
        s.defaultUrl = urlFor(port);
        // Both intervals exceed the default wait of five seconds, so no periodic probe adds
        // events; a test sees the first probe and those it requests.
        s.reachableInterval = 60s;
        s.unreachableInterval = 60s;
        s.connectTimeout = 2s;
        s.ioTimeout = 5s;
        s.resolveTimeout = 2s;
        return s;
    }

    void create(lumora::http::ProbeSettings s)
    {
        object = new Base::NetworkReachability(context, {}, std::move(s));
        QObject::connect(object, &Base::NetworkReachability::reachableChanged, &receiver, [this] {
            events.push_back("changed");
            threads.push_back(QThread::currentThread());
        });
        QObject::connect(object, &Base::NetworkReachability::reachableUpdated, &receiver, [this] {
            events.push_back("updated");
            threads.push_back(QThread::currentThread());
        });
    }

    bool waitEvents(std::size_t count, int ms = 5000)
    {
        // qWaitFor processes Qt events while it waits; a plain sleep would never let queued
        // signals through. It returns false on time-out, which tests also use to show that nothing
        // more comes.
        return QTest::qWaitFor([&] { return events.size() >= count; }, ms);
    }

    // Declared before the context, which holds its executor, so that it is destroyed after it.
    asio::thread_pool pool{1};
    lumora::http::HttpApplicationContext context{asio::executor(CapturingExecutor(pool.get_executor()))};
    QObject receiver;
    QPointer<Base::NetworkReachability> object;
    std::vector<std::string> events;
    std::vector<QThread*> threads;
};

using Events = std::vector<std::string>;

} // namespace

TEST_F(NetworkReachability, MetaObjectAsQmlSeesIt)
{
    const QMetaObject& meta = Base::NetworkReachability::staticMetaObject;
    EXPECT_STREQ(meta.className(), "Base::NetworkReachability");
    EXPECT_EQ(meta.superClass(), &QObject::staticMetaObject);
    const QMetaProperty property = meta.property(meta.indexOfProperty("reachable"));
    ASSERT_TRUE(property.isValid());
    EXPECT_FALSE(property.isWritable());
    // A constant property would let QML skip updates of bindings to it.
    EXPECT_FALSE(property.isConstant());
    EXPECT_EQ(property.notifySignal().name(), QByteArray("reachableChanged"));
    EXPECT_GE(meta.indexOfSignal("reachableUpdated()"), 0);
    EXPECT_GE(meta.indexOfMethod("checkNow()"), 0);
}

TEST_F(NetworkReachability, ClosedPortThenServerReportsBothChangesOnTheObjectsThread)
{
    const unsigned short port = closedPort();
    create(settings(port));
    EXPECT_TRUE(object->reachable());
    // The object starts as reachable, so the failed first probe is a change and gives both
    // signals, "changed" first.
    ASSERT_TRUE(waitEvents(2));
    EXPECT_EQ(events, (Events{"changed", "updated"}));
    EXPECT_FALSE(object->reachable());
    for (QThread* thread : threads)
        EXPECT_EQ(thread, object->thread());

    LoopbackServer server(LoopbackServer::replyWith(noContent), nullptr, "127.0.0.1", port);
    object->checkNow();
    ASSERT_TRUE(waitEvents(4));
    EXPECT_EQ(events, (Events{"changed", "updated", "changed", "updated"}));
    EXPECT_TRUE(object->reachable());
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(NetworkReachability, CheckNowDuringAWaitGivesOneUpdate)
{
    LoopbackServer server(LoopbackServer::replyWith(noContent));
    create(settings(server.port()));
    ASSERT_TRUE(waitEvents(1));
    // The probe confirms the initial state, so only "updated" is sent.
    EXPECT_EQ(events, Events{"updated"});
    QMetaObject::invokeMethod(object, "checkNow");
    ASSERT_TRUE(waitEvents(2));
    EXPECT_FALSE(waitEvents(3, 300));
    EXPECT_EQ(events, (Events{"updated", "updated"}));
}

// The cycle's own time-outs are far away: a deletion that waited for the
// cycle would return only after the server gave up and closed first.
TEST_F(NetworkReachability, DeletingDuringACycleReturnsAtOnceWithoutItsSignals)
{
    auto closedByClient = std::make_shared<std::promise<bool>>();
    auto verdict = closedByClient->get_future();
    LoopbackServer server(LoopbackServer::holdUntilClientCloses(30s, closedByClient));
    auto s = settings(server.port());
    // Together with the server's 30 second hold, this leaves the deletion as the only thing that
    // can end the connection early.
    s.ioTimeout = 1h;
    create(s);
    // Makes sure the probe is waiting for its answer before the object is deleted.
    ASSERT_TRUE(server.waitForRequests(1));
    delete object.data();
    ASSERT_EQ(verdict.wait_for(LoopbackServer::bound), std::future_status::ready);
    EXPECT_TRUE(verdict.get());
    // Whatever the engine reported was posted before the deletion returned.
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(events.empty());
}

TEST_F(NetworkReachability, CreateKeepsTheLiveInstance)
{
    EXPECT_EQ(Base::NetworkReachability::instance(), nullptr);
    auto* first = Base::NetworkReachability::create(context, settings(closedPort()));
    ASSERT_NE(first, nullptr);
    // The second call brings different settings, yet it must return the existing object.
    EXPECT_EQ(Base::NetworkReachability::create(context, settings(closedPort())), first);
    EXPECT_EQ(Base::NetworkReachability::instance(), first);
    // This object was not made through the fixture, so the test deletes it; instance() must then
    // be null instead of dangling.
    delete first;
    EXPECT_EQ(Base::NetworkReachability::instance(), nullptr);
}

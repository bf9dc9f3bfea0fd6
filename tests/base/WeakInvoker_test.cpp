/*
 * Checks that calls posted through a handle are queued to the receiver's thread and run only while
 * the receiver lives. The handle is taken from the receiver's invoker and may outlast both.
 */
#include "base/WeakInvoker.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

// A receiver that owns its invoker as the services do.
class Receiver : public QObject {
public:
    Base::WeakInvoker invoker{this};
};

TEST(WeakInvoker, APostFromAnotherThreadRunsOnTheReceiversThread)
{
    Receiver receiver;
    const Base::WeakInvoker::Handle handle = receiver.invoker.handle();
    std::thread::id ranOn;
    bool posted = false;
    // The join comes before either variable is read, so the two threads never touch them at once.
    // The queued call waits for processEvents below.
    std::thread([&] { posted = handle.post([&] { ranOn = std::this_thread::get_id(); }); }).join();
    EXPECT_TRUE(posted);
    EXPECT_EQ(ranOn, std::thread::id()) << "queued, not run at once";
    QCoreApplication::processEvents();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(WeakInvoker, CallsQueuedBeforeTheReceiverIsDeletedAreDropped)
{
    auto receiver = std::make_unique<Receiver>();
    const Base::WeakInvoker::Handle handle = receiver->invoker.handle();
    int runs = 0;
    ASSERT_TRUE(handle.post([&] { ++runs; }));
    // Deletion falls between the accepted post and the event loop, so acceptance does not promise
    // a run.
    receiver.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0);
}

TEST(WeakInvoker, APostAfterTheReceiverIsGoneIsRefused)
{
    Base::WeakInvoker::Handle handle;
    EXPECT_FALSE(handle.post([] {})) << "an empty handle";
    {
        Receiver receiver;
        handle = receiver.invoker.handle();
    }
    int runs = 0;
    EXPECT_FALSE(handle.post([&] { ++runs; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0);
}

} // namespace

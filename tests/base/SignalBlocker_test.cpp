/*
 * Checks a scope guard that blocks an object's signals and, when it ends, restores the blocked
 * state it found. The object may already be blocked, be destroyed first, or be null.
 */
#include "base/SignalBlocker.h"

#include <gtest/gtest.h>

#include <memory>

using Base::SignalBlocker;

namespace {

TEST(SignalBlocker, BlocksForItsLifetime)
{
    QObject object;
    int emitted = 0;
    QObject::connect(&object, &QObject::objectNameChanged, [&] { ++emitted; });
    {
        SignalBlocker blocker(&object);
        EXPECT_TRUE(object.signalsBlocked());
        // A blocked signal is dropped, not delivered later, so the final count of 1 comes from
        // "heard" alone.
        object.setObjectName("quiet");
    }
    EXPECT_FALSE(object.signalsBlocked());
    object.setObjectName("heard");
    EXPECT_EQ(emitted, 1);
}

TEST(SignalBlocker, NestedGuardKeepsTheObjectBlockedUntilOuterEnds)
{
    QObject object;
    {
        SignalBlocker outer(&object);
        {
            SignalBlocker inner(&object);
        }
        // The inner guard found the object blocked and left it so; unblocking unconditionally
        // would fail here.
        EXPECT_TRUE(object.signalsBlocked());
    }
    EXPECT_FALSE(object.signalsBlocked());
}

TEST(SignalBlocker, LeavesAnAlreadyBlockedObjectBlocked)
{
    QObject object;
    object.blockSignals(true);
    {
        SignalBlocker blocker(&object);
    }
    EXPECT_TRUE(object.signalsBlocked());
}

TEST(SignalBlocker, ObjectDestroyedBeforeTheGuardEndsIsLeftAlone)
{
    auto object = std::make_unique<QObject>();
    {
        SignalBlocker blocker(object.get());
        // The guard outlives its object and must not touch it; a crash would be the failure.
        object.reset();
    }
    SUCCEED();
}

TEST(SignalBlocker, NullObjectIsAccepted)
{
    SignalBlocker blocker(nullptr);
    SUCCEED();
}

} // namespace

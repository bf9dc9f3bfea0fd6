/*
 * Runs a singleton base through a small service that counts its constructions and destructions.
 * Instance and counters are static, so cases in one process share them. The cases that delete the
 * service do it in a death-test child, whose exit code tells which check failed.
 */
#include "base/SafeSingletonImpl.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class Service : public Base::SafeSingleton<Service> {
public:
    ~Service() override { ++destructions; }
    static int constructions;
    static int destructions;

protected:
    Service() { ++constructions; }
};

int Service::constructions = 0;
int Service::destructions = 0;

} // namespace

// Must stand outside the unnamed namespace: an explicit instantiation has to be in a namespace
// that encloses the template.
template class Base::SafeSingleton<Service>;

namespace {

TEST(SafeSingleton, InstanceIsCreatedOnceWithoutParent)
{
    Service* first = Service::instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Service::instance(), first);
    EXPECT_EQ(Service::constructions, 1);
    EXPECT_EQ(first->parent(), nullptr);
}

// A deleted service stays gone for the process: each case that deletes it
// runs in a process of its own.
TEST(SafeSingleton, DestroyInstanceDeletesAndInstanceThenReturnsNull)
{
    // The threadsafe style runs the test binary anew for the child, so the counters start at 0
    // there even if this process already made the instance.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QPointer<Service> watched(Service::instance());
            if (watched.isNull())
                ::_exit(1);

            Service::destroyInstance();

            if (!watched.isNull() || Service::destructions != 1 || Service::instance() != nullptr)
                ::_exit(2);
            // A deleted service is not made again.
            if (Service::constructions != 1)
                ::_exit(3);
            Service::destroyInstance();
            ::_exit(Service::destructions == 1 ? 0 : 4);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(SafeSingleton, DestroyInstanceBeforeFirstUseCreatesAndDeletes)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Service::destroyInstance();
            if (Service::constructions != 1 || Service::destructions != 1)
                ::_exit(1);
            ::_exit(Service::instance() == nullptr ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(SafeSingleton, DeletionFromOutsideLeavesInstanceNull)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A plain delete bypasses destroyInstance, which must then find nothing left to delete:
    // destructions stays at 1, and a second deletion would crash or give exit code 2.
    EXPECT_EXIT(
        {
            delete Service::instance();
            if (Service::instance() != nullptr)
                ::_exit(1);
            Service::destroyInstance();
            ::_exit(Service::destructions == 1 ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace

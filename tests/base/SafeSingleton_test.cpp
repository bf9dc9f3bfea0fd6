#include "base/SafeSingletonImpl.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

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

TEST(SafeSingleton, DestroyInstanceDeletesAndInstanceThenReturnsNull)
{
    QPointer<Service> watched(Service::instance());
    ASSERT_FALSE(watched.isNull());

    Service::destroyInstance();

    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(Service::destructions, 1);
    EXPECT_EQ(Service::instance(), nullptr);
    EXPECT_EQ(Service::constructions, 1) << "a deleted service is not made again";
    Service::destroyInstance();
    EXPECT_EQ(Service::destructions, 1);
}

TEST(SafeSingleton, DestroyInstanceBeforeFirstUseCreatesAndDeletes)
{
    Service::destroyInstance();
    EXPECT_EQ(Service::constructions, 1);
    EXPECT_EQ(Service::destructions, 1);
    EXPECT_EQ(Service::instance(), nullptr);
}

TEST(SafeSingleton, DeletionFromOutsideLeavesInstanceNull)
{
    delete Service::instance();
    EXPECT_EQ(Service::instance(), nullptr);
    Service::destroyInstance();
    EXPECT_EQ(Service::destructions, 1);
}

} // namespace

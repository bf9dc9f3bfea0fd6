#include "base/AutoStart.h"
#include "base/CrashDump.h"
#include "base/SystemSleep.h"

#include <QPointer>

#include <gtest/gtest.h>

namespace {

// Each case runs in a process of its own (CTest), so a case that destroys a
// service does not take it from the next.
template <class T>
class SafeSingletonService : public ::testing::Test {
};

using Services = ::testing::Types<Base::AutoStart, Base::SystemSleep, Base::CrashDump>;

// No name generator: CTest names the cases after the type ("<Base::AutoStart>").
TYPED_TEST_SUITE(SafeSingletonService, Services);

TYPED_TEST(SafeSingletonService, TwoCallsReturnTheSameParentlessObject)
{
    TypeParam* first = TypeParam::instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(TypeParam::instance(), first);
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_STREQ(first->metaObject()->className(), TypeParam::staticMetaObject.className());
}

TYPED_TEST(SafeSingletonService, DestroyInstanceDeletesItAndTheAccessorThenAnswersNull)
{
    QPointer<TypeParam> object = TypeParam::instance();
    ASSERT_FALSE(object.isNull());
    TypeParam::destroyInstance();
    EXPECT_TRUE(object.isNull());
    EXPECT_EQ(TypeParam::instance(), nullptr);
    TypeParam::destroyInstance();
    EXPECT_EQ(TypeParam::instance(), nullptr);
}

TEST(CrashDump, ChangeSignalReachesListenersOfTheOneObject)
{
    ASSERT_NE(Base::CrashDump::instance(), nullptr);
    int calls = 0;
    QObject::connect(Base::CrashDump::instance(), &Base::CrashDump::sendCrashAttachmentsChanged, [&] { ++calls; });
    emit Base::CrashDump::instance()->sendCrashAttachmentsChanged();
    EXPECT_EQ(calls, 1);
}

} // namespace

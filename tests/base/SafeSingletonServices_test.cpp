#include "base/AutoStart.h"
#include "base/CrashDump.h"
#include "base/SystemSleep.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// A destroyed service stays gone for the process: the case that destroys
// one runs in a process of its own.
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
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QPointer<TypeParam> object = TypeParam::instance();
            if (object.isNull())
                ::_exit(1);
            TypeParam::destroyInstance();
            if (!object.isNull())
                ::_exit(2);
            if (TypeParam::instance() != nullptr)
                ::_exit(3);
            TypeParam::destroyInstance();
            ::_exit(TypeParam::instance() == nullptr ? 0 : 4);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(CrashDump, ChangeSignalReachesListenersOfTheOneObject)
{
    ASSERT_NE(Base::CrashDump::instance(), nullptr);
    int calls = 0;
    // The connection ends with this case: the service outlives it.
    QObject receiver;
    QObject::connect(
        Base::CrashDump::instance(), &Base::CrashDump::sendCrashAttachmentsChanged, &receiver, [&] { ++calls; });
    emit Base::CrashDump::instance()->sendCrashAttachmentsChanged();
    EXPECT_EQ(calls, 1);
}

} // namespace

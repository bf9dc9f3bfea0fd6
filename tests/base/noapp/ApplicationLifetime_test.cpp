// These cases construct and destroy the application object themselves.
#include "base/ListChangedSignalArgs.h"
#include "base/MetaTypes.h"
#include "base/NotifyList.h"
#include "base/SafeSingletonImpl.h"

#include <QCoreApplication>
#include <QMetaType>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A minimal singleton for this test. The protected constructor leaves instance() as the way to get
// one.
class Service : public Base::SafeSingleton<Service> {
protected:
    Service() = default;
};

} // namespace

// An explicit instantiation has to stand in a namespace that encloses the template, so the unnamed
// namespace is closed before it and opened again after.
template class Base::SafeSingleton<Service>;

namespace {

std::unique_ptr<QCoreApplication> makeApplication()
{
    // QCoreApplication keeps a reference to argc and the argv pointer for its whole life. They are
    // static because locals would be gone once this function returns.
    static int argc = 1;
    static char name[] = "lumora_test";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QCoreApplication>(argc, argv);
}

TEST(ApplicationLifetime, MetaTypesAreRegisteredWhileTheApplicationIsConstructed)
{
    // Referencing the list links in the units whose static initializers
    // install the pre-routine.
    Base::NotifyList list;
    // Registration is global to the process, so these two lines hold only if no earlier case in
    // the same process has constructed an application.
    EXPECT_EQ(QMetaType::type("Base::ListChangedSignalArgs"), QMetaType::UnknownType);
    EXPECT_EQ(QMetaType::type("Base::PropertyChangedSignalArgs"), QMetaType::UnknownType);

    auto app = makeApplication();

    EXPECT_NE(QMetaType::type("Base::ListChangedSignalArgs"), QMetaType::UnknownType);
    EXPECT_NE(QMetaType::type("Base::ListChangedSignalArgs::Action"), QMetaType::UnknownType);
    EXPECT_NE(QMetaType::type("Base::PropertyChangedSignalArgs"), QMetaType::UnknownType);
    EXPECT_NE(QMetaType::type("Base::SignalArgs"), QMetaType::UnknownType);
    EXPECT_NE(QMetaType::type("Base::PropertyBinding::Mode"), QMetaType::UnknownType);
    EXPECT_NE(QMetaType::type("Base::NotifyListModel::Role"), QMetaType::UnknownType);
    EXPECT_NE(QMetaType::type("Base::NotifySelectionModel::NotifySelectionFlags"), QMetaType::UnknownType);
}

TEST(ApplicationLifetime, InstallingThePreRoutineAgainReturnsTheArgument)
{
    // Each call hands back its argument, and repeated installation must not keep the types from
    // being registered at construction.
    EXPECT_EQ(Base::addMetaTypesPreRoutine(7), 7);
    EXPECT_EQ(Base::addMetaTypesPreRoutine(-3), -3);
    auto app = makeApplication();
    EXPECT_NE(QMetaType::type("Base::ListChangedSignalArgs"), QMetaType::UnknownType);
}

TEST(ApplicationLifetime, RegistrationMayRunAgain)
{
    auto app = makeApplication();
    // The id is taken before the second registration, which must neither fail nor give the type a
    // new id.
    const int id = qMetaTypeId<Base::ListChangedSignalArgs>();
    Base::registerMetaTypes();
    EXPECT_EQ(QMetaType::type("Base::ListChangedSignalArgs"), id);
}

TEST(ApplicationLifetime, ServiceIsDeletedWithTheApplicationObject)
{
    auto app = makeApplication();
    // QPointer becomes null when its object is deleted, so the check after the reset does not
    // touch freed memory.
    QPointer<Service> watched(Service::instance());
    ASSERT_FALSE(watched.isNull());

    app.reset();

    EXPECT_TRUE(watched.isNull());
    // Once the application is gone, instance() returns null and does not create a second service.
    EXPECT_EQ(Service::instance(), nullptr);
}

} // namespace

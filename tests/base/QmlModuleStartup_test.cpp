// A program that uses the framework without calling its installers: the
// start-up registration of the meta types must still be in place.
#include <QMetaType>

#include <gtest/gtest.h>

TEST(QmlModuleStartup, SignalArgumentTypesAreRegisteredWithoutCallingTheInstaller)
{
    EXPECT_NE(QMetaType::type("Base::ListChangedSignalArgs"), QMetaType::UnknownType);
    EXPECT_NE(QMetaType::type("Base::PropertyChangedSignalArgs"), QMetaType::UnknownType);
}

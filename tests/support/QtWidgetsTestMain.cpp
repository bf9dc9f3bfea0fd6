// gtest main for tests that need a widgets application object (offscreen platform).
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

// Qt's platform plugins keep some allocations until exit; they are not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libQt5Gui\nleak:libQt5Core\nleak:libQt5Widgets\nleak:libQt5Quick\nleak:libQt5Qml\nleak:libqoffscreen\nleak:libfontconfig\nleak:libQt5XcbQpa\n";
}

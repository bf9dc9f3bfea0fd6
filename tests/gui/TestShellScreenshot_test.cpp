// The test shell under a real X server (Xvfb) with the xcb platform: the
// window it opens through the dialog layer is rendered, not blank.
#include "RunTool.h"
#include "TempDir.h"

#include <QColor>
#include <QImage>
#include <QSet>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <string>
#include "TestPaths.h"

namespace {

// The sanitizer's full unwinder makes llvmpipe's shader compiler take
// minutes; softpipe interprets the shaders instead.
#ifdef __SANITIZE_ADDRESS__
const std::string softpipeUnderSanitizer = "GALLIUM_DRIVER=softpipe";
#else
const std::string softpipeUnderSanitizer = "GALLIUM_DRIVER=llvmpipe";
#endif

struct ShellCase {
    const char* name;
    const char* mode;
    const char* document;
    QSize size;
};

TEST(TestShellScreenshot, WindowUnderXvfbIsRenderedWithItsTheme)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed";

    const ShellCase cases[] = {
        {"main window", "--main", "qrc:/shell/ShellMain.qml", QSize(360, 240)},
        {"modal dialog", "--modal", "qrc:/shell/ShellModal.qml", QSize(200, 120)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lumora::test::TempDir dir;
        const std::string shot = (dir / "shot.png").string();
        const auto result = lumora::test::runTool({"xvfb-run", "-a", "env", "-u", "QT_QUICK_BACKEND",
                                                      "QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + dir.str(),
                                                      // Qt's accessibility bridge asks for the session bus;
                                                      // without an address libdbus would try to start one.
                                                      "DBUS_SESSION_BUS_ADDRESS=unix:path=" + dir.str() + "/no-bus",
                                                      softpipeUnderSanitizer, lumora::test::inBuildTree(LUMORA_TEST_SHELL), "--import",
                                                      "qrc:/shell", "--theme", "qrc:/shell/ShellTheme.qml", c.mode,
                                                      c.document, "--screenshot", shot},
            dir);
        ASSERT_EQ(result.exitCode, 0) << result.err;

        const QImage image(QString::fromStdString(shot));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size() / image.devicePixelRatio(), c.size);

        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 2) {
            for (int x = 0; x < image.width(); x += 2)
                colours.insert(image.pixel(x, y));
        }
        EXPECT_GT(colours.size(), 1) << "blank screenshot";
        // The theme component reached the window: its primary colour is drawn.
        EXPECT_TRUE(colours.contains(QColor(QStringLiteral("#3f66ff")).rgb()));
    }
}

} // namespace

#include "softwareupdate/Installer.h"
#include "softwareupdate/InstallerController.h"

#include "LogCapture.h"
#include "SignalCounter.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

using SoftwareUpdate::Installer;
using SoftwareUpdate::Parameters;

TEST(Installer, InstallSaysItIsUnavailableAndAsksToQuitFromTheEventLoop)
{
    const auto parameters = QSharedPointer<Parameters>::create(QStringList{"app", "--suinstall=/opt/vexa"});
    const auto installer = QSharedPointer<Installer>::create(parameters, "0f3c2a1b-8d4e-4c6f-9a7b-1e2d3c4b5a69");
    lumora::test::LogCapture capture;
    lumora::test::SignalCounter quits(installer.data(), &Installer::quitRequested);
    installer->install();
    // Not inside the call: a caller connects quit and only then runs the loop.
    EXPECT_EQ(quits.count, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(quits.count, 1);
    const auto lines = capture.containing("installing is not available");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front().channel, "SoftwareUpdate");
    EXPECT_NE(lines.front().message.find("/opt/vexa"), std::string::npos);
}

TEST(Installer, InstallWithoutTheParameterLogsAndQuits)
{
    const auto parameters = QSharedPointer<Parameters>::create(QStringList{"app"});
    Installer installer(parameters, QString());
    lumora::test::LogCapture capture;
    lumora::test::SignalCounter quits(&installer, &Installer::quitRequested);
    installer.install();
    QCoreApplication::processEvents();
    EXPECT_EQ(quits.count, 1);
    EXPECT_EQ(capture.count("no install parameter, quiting"), 1u);
}

TEST(InstallerController, KeepsWhatItWasGiven)
{
    const auto installer = QSharedPointer<Installer>::create(
        QSharedPointer<Parameters>::create(QStringList{"app"}), QStringLiteral("code"));
    SoftwareUpdate::InstallerController controller(installer, "https://www.example.org", "mailto:a@example.org");
    EXPECT_EQ(controller.installer(), installer);
    EXPECT_EQ(controller.siteUrl(), "https://www.example.org");
    EXPECT_EQ(controller.supportEmail(), "mailto:a@example.org");
    EXPECT_EQ(installer->upgradeCode(), "code");
}

} // namespace

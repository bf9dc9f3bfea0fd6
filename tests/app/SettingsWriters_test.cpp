// Every writer of the application's settings: over a file QSettings cannot
// parse it leaves the file as it was (QSettings would rewrite it with only the
// lines it understood), over a readable file it writes its key as before.
#include "app/AdvancedCompressingSettings.h"
#include "app/Settings.h"
#include "apputils/SettingsViewModel.h"
#include "base/StoredSettings.h"
#include "base/SystemSleep.h"
#include "gui/Dialog.h"
#include "gui/Translator.h"
#include "lumora/http/HttpApplicationContext.h"
#include "lumora/http/HttpRequestsPool.h"
#include "notification/Center.h"
#include "platform/FakeDesktopNotifications.h"
#include "platform/PlatformServices.h"
#include "recommendation/RecommendationService.h"
#include "softwareupdate/Manager.h"

#include "LoopbackServer.h"
#include "SettingsFolder.h"
#include "TempDir.h"
#include "UpdateTestSupport.h"

#include <QCoreApplication>
#include <QSettings>
#include <QSharedPointer>

#include <boost/asio/thread_pool.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using lumora::test::LoopbackServer;
using lumora::test::SettingsFolder;
using lumora::test::TempDir;

// Declared ahead because the callback in WriterCase takes the fixture, while the fixture's base
// class takes WriterCase.
class SettingsWritersTest;

// One writer and the key it owns. The name ends up in the test's name, so it must be unique and
// hold only letters and digits.
struct WriterCase {
    const char* name;
    // Group and key as QSettings spells them, for example "Dialog/openDialogDirectory" for
    // openDialogDirectory under [Dialog].
    const char* key;
    // Makes the writer write its key; returns the value it writes.
    std::function<QString(SettingsWritersTest&)> write;
};

// Lines QSettings reads; the hand-edited agreement it cannot parse.
const QByteArray storedLines = "; kept by hand\n[Agreement]\naccepted: true\n[Notification]\nrunCount=42\n";

// Each test gets its own folders, thread and request pool, then lets the case's callback write
// through the real class. Services that live as long as the process carry their state from one
// test to the next.
class SettingsWritersTest : public ::testing::TestWithParam<WriterCase> {
public:
    SettingsWritersTest()
    {
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString((data.path() / "data").string()));
        // A default QSettings() derives its file from these two names, so they are set before a
        // test asks for the path or a writer opens its settings.
        QCoreApplication::setOrganizationName(QStringLiteral("LumoraTest"));
        QCoreApplication::setApplicationName(QStringLiteral("WritersTest"));
        Base::StoredSettings::forgetLoggedForTesting();
    }

    // The body runs before the members are destroyed, so the pool is stopped while the context and
    // its thread still exist.
    ~SettingsWritersTest() override { pool->stop(); }

    // The manager works with the fixture's context and pool, so it must not outlive the test. The
    // callbacks below drop theirs before they return.
    std::unique_ptr<SoftwareUpdate::Manager> makeManager(const QString& appcastUrl)
    {
        auto manager = std::make_unique<SoftwareUpdate::Manager>(QStringLiteral("vexapixshrink"),
            QStringLiteral("Vexa Pixshrink"), QStringLiteral("1.5.0.0280"), appcastUrl, context, pool);
        manager->setInstallDirectory(QString::fromStdString(data.str()));
        return manager;
    }

    TempDir data;
    SettingsFolder config;
    // The order of these three members matters: the context takes the executor of threads and the
    // pool takes the context, and destruction runs the other way round.
    boost::asio::thread_pool threads{1};
    lumora::http::HttpApplicationContext context{boost::asio::executor(threads.get_executor())};
    std::shared_ptr<lumora::http::HttpRequestsPool> pool = lumora::http::HttpRequestsPool::create(context, 4);
};

QString translatorLanguage(SettingsWritersTest&)
{
    // Without catalogues the one language is the system's, "".
    Gui::Translator::create(QStringLiteral("Prod"), QString());
    // Deleted right away, so that this translator does not live on into the next case.
    delete Gui::Translator::instance();
    return QString();
}

QString dialogFolder(SettingsWritersTest& test)
{
    const QString folder = QString::fromStdString(test.data.str());
    // Making the dialog with a folder and dropping it at once is enough for the folder to be
    // stored.
    Mvvm::Qml::Dialog::create(folder, QString()).reset();
    return folder;
}

// The centre is made once a process and kept: each case turns the switch
// the other way.
QString notificationSound(SettingsWritersTest&)
{
    // The fake is installed before instance(), because the first such call in the process makes
    // the centre.
    Platform::PlatformServices::setDesktopNotifications(std::make_unique<Platform::FakeDesktopNotifications>());
    Notification::Center* center = Notification::Center::instance();
    center->setNotificationSoundEnabled(!center->notificationSoundEnabled());
    // Read back instead of assumed, since earlier tests of the same process may have left the
    // switch either way. It is returned as text because the test compares texts.
    return center->notificationSoundEnabled() ? QStringLiteral("true") : QStringLiteral("false");
}

QString compressionFileSizePercent(SettingsWritersTest&)
{
    ViewModel::AdvancedCompressingSettings settings;
    settings.setFileSizePercent(30);
    return QStringLiteral("30");
}

QString outputFolder(SettingsWritersTest& test)
{
    // No engine is passed, so the settings make a real one, which ends with this scope.
    ViewModel::Settings settings(nullptr);
    const QString folder = QString::fromStdString(test.data.str());
    settings.setPath(folder);
    return folder;
}

QString betaAccess(SettingsWritersTest& test)
{
    // QSharedPointer cannot take over a unique_ptr, so ownership is released into it by hand.
    AppUtils::Qml::SettingsViewModel viewModel(
        QSharedPointer<SoftwareUpdate::Manager>(test.makeManager(QStringLiteral("https://example.org/a.xml")).release()));
    viewModel.setBetaAccessEnabled(true);
    return QStringLiteral("true");
}

QString autoUpdate(SettingsWritersTest& test)
{
    // The temporary manager lives until the end of this statement, which covers the setter's
    // write.
    test.makeManager(QStringLiteral("https://example.org/a.xml"))->setAutoUpdateEnabled(true);
    return QStringLiteral("true");
}

QString skippedVersion(SettingsWritersTest& test)
{
    LoopbackServer server(LoopbackServer::answerByTarget(
        {{"/appcast.xml", {200, lumora::test::appcastFeed(QStringLiteral("1.7.0.1")), {}}}}));
    const auto manager = test.makeManager(QStringLiteral("http://127.0.0.1:%1/appcast.xml").arg(server.port()));
    manager->check();
    // The answer arrives asynchronously, so the state is waited for. This is EXPECT because
    // gtest's ASSERT macros do not work in a function that returns a value.
    EXPECT_TRUE(lumora::test::waitFor([&] { return manager->state() == SoftwareUpdate::Manager::UpdateAvailableState; }));
    manager->skip();
    return QStringLiteral("1.7.0.1");
}

// The switch is kept by the process: each case turns it the other way.
QString sleepPermission(SettingsWritersTest&)
{
    Base::SystemSleep sleep;
    sleep.setEnabled(!sleep.enabled());
    return sleep.enabled() ? QStringLiteral("true") : QStringLiteral("false");
}

QString recommendations(SettingsWritersTest&)
{
    // This runs once per test, so initialize() is called repeatedly in one process, each time
    // before instance() is used.
    Recommendation::RecommendationService::initialize(nullptr, QString(), QStringLiteral("n"), QStringLiteral("1"));
    auto& service = Recommendation::RecommendationService::instance();
    service.setEnabled(!service.isEnabled());
    return service.isEnabled() ? QStringLiteral("true") : QStringLiteral("false");
}

TEST_P(SettingsWritersTest, LeavesAFileItCannotParseAsItWas)
{
    const QString path = SettingsFolder::makeUnreadable(SettingsFolder::Unreadable::BrokenFormat, storedLines);
    // The state is taken after the file was broken and before the writer runs, so a difference can
    // only come from the writer. The value the callback returns is of no use here.
    const QByteArray before = SettingsFolder::settingsFileState(path);
    GetParam().write(*this);
    EXPECT_EQ(SettingsFolder::settingsFileState(path), before);
}

// QSettings reads such a file without an error, the lines after the quote
// taken into one value; written, they would be lost as lines.
TEST_P(SettingsWritersTest, LeavesAFileWithAQuoteNeverClosedAsItWas)
{
    const QString path = SettingsFolder::makeUnreadable(SettingsFolder::Unreadable::OpenQuote, storedLines);
    const QByteArray before = SettingsFolder::settingsFileState(path);
    GetParam().write(*this);
    EXPECT_EQ(SettingsFolder::settingsFileState(path), before);
}

TEST_P(SettingsWritersTest, WritesItsKeyIntoAReadableFile)
{
    const QString path = QSettings().fileName();
    // The temporary QSettings writes its file when it is destroyed at the end of the statement.
    // The key belongs to none of the writers and shows below that the file was added to, not
    // replaced.
    QSettings(path, QSettings::IniFormat).setValue(QStringLiteral("Notification/runCount"), 42);
    const QString written = GetParam().write(*this);
    const QSettings stored(path, QSettings::IniFormat);
    // Checked before the value, because a missing key also reads as an empty text and would match
    // a writer that returns QString().
    ASSERT_TRUE(stored.contains(QLatin1String(GetParam().key)));
    EXPECT_EQ(stored.value(QLatin1String(GetParam().key)).toString(), written);
    EXPECT_EQ(stored.value(QStringLiteral("Notification/runCount")).toInt(), 42);
}

// Ten writers run through three tests each. A new writer needs a callback above and a line here;
// the lambda turns its name into the test's suffix.
INSTANTIATE_TEST_SUITE_P(Writers, SettingsWritersTest,
    ::testing::Values(WriterCase{"TranslatorLanguage", "locale", translatorLanguage},
        WriterCase{"DialogFolder", "Dialog/openDialogDirectory", dialogFolder},
        WriterCase{"NotificationSound", "Settings/notificationSoundEnabled", notificationSound},
        WriterCase{"CompressionFileSizePercent", "ToolBarSettings/fileSizePercent", compressionFileSizePercent},
        WriterCase{"OutputFolder", "Settings/path", outputFolder},
        WriterCase{"BetaAccess", "Settings/betaAccessEnabled", betaAccess},
        WriterCase{"AutoUpdate", "SoftwareUpdate/autoUpdate", autoUpdate},
        WriterCase{"SkippedVersion", "SoftwareUpdate/skipVersion", skippedVersion},
        WriterCase{"SleepPermission", "Settings/preventSleep", sleepPermission},
        WriterCase{"Recommendations", "Settings/recoStatSendingEnabled", recommendations}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

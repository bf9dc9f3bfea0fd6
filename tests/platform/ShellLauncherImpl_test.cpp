#include "platform/ShellLauncherImpl.h"

#include "LogCapture.h"
#include "PrivateSessionBus.h"
#include "TempDir.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Stands in for a file manager on a private bus.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QStringList shownUris;

public slots:
    void ShowItems(const QStringList& uris, const QString& startupId)
    {
        Q_UNUSED(startupId);
        shownUris << uris;
    }
};

using lumora::test::waitFor;

class ShellLauncherImplTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        opener = folder() + "/opener.sh";
        QFile script(opener);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n"
                     "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$0.tmp\"\n"
                     "mv \"$0.tmp\" \"$0.args\"\n");
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    QString folder() const { return QString::fromStdString(dir.str()); }

    // The arguments the opener received: their count first, then one a line.
    QStringList openerArguments()
    {
        const QString argsFile = opener + ".args";
        if (!waitFor([&] { return QFileInfo::exists(argsFile); }))
            return {"<opener did not run>"};
        QFile file(argsFile);
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    static QDBusConnection noBus() { return QDBusConnection(QStringLiteral("lumora-test-no-bus")); }

    lumora::test::TempDir dir;
    QString opener;
};

using PrivateBus = lumora::test::PrivateSessionBus;

} // namespace

TEST_F(ShellLauncherImplTest, OpenPassesTheFileUrlAsOneArgument)
{
    const QString path = folder() + "/a b 'c' \"d\" $(touch x); e.pdf";
    Platform::ShellLauncherImpl launcher(noBus(), opener);
    launcher.openWithDefaultApplication(path);
    EXPECT_EQ(openerArguments(), (QStringList {"1", QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)}));
    EXPECT_FALSE(QFileInfo::exists(folder() + "/x"));
    EXPECT_EQ(QUrl(openerArguments().value(1)).toLocalFile(), path);
}

TEST_F(ShellLauncherImplTest, ShowWithoutBusOpensTheFolder)
{
    Platform::ShellLauncherImpl launcher(noBus(), opener);
    launcher.showInFolder(folder() + "/sub dir/file.txt");
    EXPECT_EQ(openerArguments(),
        (QStringList {"1", QUrl::fromLocalFile(folder() + "/sub dir").toString(QUrl::FullyEncoded)}));
}

TEST_F(ShellLauncherImplTest, MissingOpenerIsLogged)
{
    lumora::test::LogCapture capture;
    Platform::ShellLauncherImpl launcher(noBus(), folder() + "/no-such-opener");
    launcher.openWithDefaultApplication(folder());
    const auto records = capture.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].severity, lumora::severity_level::warning);
    EXPECT_EQ(records[0].channel, "ShellLauncher");
}

TEST_F(ShellLauncherImplTest, ShowAsksTheFileManagerOnTheBus)
{
    PrivateBus bus;
    if (!bus.available())
        GTEST_SKIP() << "dbus-daemon is not available";
    QDBusConnection service = bus.connect(QStringLiteral("lumora-test-service"));
    ASSERT_TRUE(service.isConnected());
    FakeFileManager fileManager;
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager,
        QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.FileManager1")));

    Platform::ShellLauncherImpl launcher(bus.connect(QStringLiteral("lumora-test-client")), opener);
    const QString file = folder() + "/a b#c.txt";
    launcher.showInFolder(file);
    ASSERT_TRUE(waitFor([&] { return !fileManager.shownUris.isEmpty(); }));
    EXPECT_EQ(fileManager.shownUris, QStringList {QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)});
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFileInfo::exists(opener + ".args"));
}

TEST_F(ShellLauncherImplTest, ShowFallsBackToTheFolderWithoutFileManager)
{
    PrivateBus bus;
    if (!bus.available())
        GTEST_SKIP() << "dbus-daemon is not available";
    Platform::ShellLauncherImpl launcher(bus.connect(QStringLiteral("lumora-test-client")), opener);
    launcher.showInFolder(folder() + "/file.txt");
    EXPECT_EQ(openerArguments(), (QStringList {"1", QUrl::fromLocalFile(folder()).toString(QUrl::FullyEncoded)}));
}

#include "ShellLauncherImpl_test.moc"

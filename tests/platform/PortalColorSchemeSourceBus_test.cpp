// The portal source against a settings portal of the test's own on a private
// session bus (a dbus-daemon the test starts).
#include "platform/PortalColorSchemeSource.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Answers Read("org.freedesktop.appearance", "color-scheme") with a value
// wrapped twice, as portals of version 1 do.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    explicit FakePortal(uint scheme)
        : scheme_(scheme)
    {
    }

public slots:
    // Any other setting gets an empty string, so a source that asks for the wrong key can't pass
    // the dark or light rounds.
    QDBusVariant Read(const QString& nameSpace, const QString& key)
    {
        if (nameSpace != QLatin1String("org.freedesktop.appearance") || key != QLatin1String("color-scheme"))
            return QDBusVariant(QString());
        // The returned QDBusVariant is one wrapping and the one inside it the second; the source
        // has to undo both to reach the number.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(scheme_)));
    }

private:
    uint scheme_;
};

TEST(PortalColorSchemeSourceBus, ReadsTheDesktopsColourScheme)
{
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed";

    QProcess daemon;
    // With --nofork the daemon stays the child process that kill() ends below, and
    // --print-address=1 writes the bus address to standard output, where readLine() picks it up.
    daemon.start(QStringLiteral("dbus-daemon"),
        {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    ASSERT_TRUE(daemon.waitForStarted(5000));
    ASSERT_TRUE(daemon.waitForReadyRead(5000));
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    ASSERT_FALSE(address.isEmpty());
    // Set before the source is first asked, so that it looks on the private bus and not on the
    // desktop's own.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());

    Platform::PortalColorSchemeSource source;
    // No portal on the bus yet.
    EXPECT_EQ(source.colorScheme(), Platform::ColorSchemeSource::NoPreference);

    // The portal answers from a thread of its own while the source blocks.
    QThread portalThread;
    portalThread.start();
    // The value 7 has no meaning to the source and must count as no preference, just as 0 does.
    const struct {
        uint scheme;
        int expected;
    } cases[] = {
        {1, Platform::ColorSchemeSource::PreferDark},
        {2, Platform::ColorSchemeSource::PreferLight},
        {0, Platform::ColorSchemeSource::NoPreference},
        {7, Platform::ColorSchemeSource::NoPreference},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scheme);
        // connectToBus() gives back an existing connection when the name is already in use, so
        // each round takes a new one: portal0, portal1 and so on.
        const QString name = QStringLiteral("portal%1").arg(round++);
        {
            QDBusConnection portalBus = QDBusConnection::connectToBus(address, name);
            ASSERT_TRUE(portalBus.isConnected());
            FakePortal portal(c.scheme);
            portal.moveToThread(&portalThread);
            ASSERT_TRUE(portalBus.registerObject(
                QStringLiteral("/org/freedesktop/portal/desktop"), &portal, QDBusConnection::ExportAllSlots));
            ASSERT_TRUE(portalBus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));

            // The same source object is asked in every round, so an answer remembered from an
            // earlier round would fail here.
            EXPECT_EQ(source.colorScheme(), c.expected);

            // Withdrawn before the portal is destroyed at the end of this block, so no call can
            // reach a dead object, and the service name is free for the next round.
            portalBus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
            portalBus.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
        }
        // Done outside the block, once the local QDBusConnection that refers to this connection is
        // gone.
        QDBusConnection::disconnectFromBus(name);
    }
    portalThread.quit();
    portalThread.wait(5000);
    daemon.kill();
    daemon.waitForFinished(5000);
}

} // namespace

#include "PortalColorSchemeSourceBus_test.moc"

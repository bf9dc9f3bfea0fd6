#include "platform/ShellLauncherImpl.h"

#include "platform/XdgOpenEnvironment.h"
#include "platform/XdgOpenLinks.h"

#include "lumora/Log.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <algorithm>
#include <iterator>
#include <string>

namespace Platform {

namespace {

const char* const where = "ShellLauncher";

QString fileUrl(const QString& path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

// Starts the opener with the file URL of path, or of a link to it where the
// opener would read the path as another one, in this process's environment
// less the data folders it would misread.
void startOpener(const QString& opener, XdgOpenLinks& links, const QString& path)
{
    const QString target = links.standIn(path);
    if (target.isEmpty())
        return;
    QProcess process;
    process.setProgram(opener);
    process.setArguments({fileUrl(target)});
    XdgOpenEnvironment::applyTo(process, where);
    if (!process.startDetached())
        lumora::log::warning(where, "Failed to start " + opener.toStdString() + " for '" + path.toStdString() + "'");
}

// What systemd answers when it will not start the unit of a bus service;
// dbus-daemon, when systemd starts its services, fails the call with it as it
// came, and never delivers the call.
const char* const unitNotStarted[] = {
    "org.freedesktop.systemd1.NoSuchUnit",
    "org.freedesktop.systemd1.UnitMasked",
    "org.freedesktop.systemd1.BadUnitSetting",
    "org.freedesktop.systemd1.LoadFailed",
    "org.freedesktop.systemd1.OnlyByDependency",
    "org.freedesktop.systemd1.ShuttingDown",
    "org.freedesktop.systemd1.TransactionIsDestructive",
};

// Whether the error says that no file manager got the call: none on the bus,
// none the bus could start (its Spawn errors, systemd's refusals above, or
// dbus-broker's NameHasNoOwner), or none there that takes it. After any other
// error, a time-out above all, the file manager may have shown the file or
// may still show it.
bool noFileManager(const QDBusError& error)
{
    switch (error.type()) {
    case QDBusError::Disconnected:
    case QDBusError::ServiceUnknown:
    case QDBusError::UnknownMethod:
    case QDBusError::UnknownInterface:
    case QDBusError::UnknownObject:
        return true;
    default:
        break;
    }
    const QString name = error.name();
    return name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")
        || name.startsWith(QLatin1String("org.freedesktop.DBus.Error.Spawn."))
        || std::any_of(std::begin(unitNotStarted), std::end(unitNotStarted),
            [&name](const char* refusal) { return name == QLatin1String(refusal); });
}

} // namespace

ShellLauncherImpl::ShellLauncherImpl(const QDBusConnection& bus, const QString& opener, int showItemsTimeoutMs)
    : bus_(bus)
    , opener_(opener)
    , showItemsTimeoutMs_(showItemsTimeoutMs)
    , links_(std::make_shared<XdgOpenLinks>())
{
}

void ShellLauncherImpl::showInFolder(const QString& filePath)
{
    const QString folder = QFileInfo(filePath).absolutePath();
    if (!bus_.isConnected()) {
        openWithDefaultApplication(folder);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"), QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("ShowItems"));
    call << QStringList {fileUrl(filePath)} << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, showItemsTimeoutMs_));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
        [folder, opener = opener_, links = links_](QDBusPendingCallWatcher* finished) {
            finished->deleteLater();
            const QDBusPendingReply<> reply = *finished;
            if (!reply.isError())
                return;
            const std::string why = reply.error().message().toStdString();
            if (noFileManager(reply.error())) {
                lumora::log::info(where, "No file manager took the call (" + why + "); opening the folder instead");
                startOpener(opener, *links, folder);
            } else {
                lumora::log::info(where, "The file manager gave no answer in time or failed (" + why
                        + "); it may still show the file, so the folder is not opened");
            }
        });
}

void ShellLauncherImpl::openWithDefaultApplication(const QString& path)
{
    startOpener(opener_, *links_, path);
}

} // namespace Platform

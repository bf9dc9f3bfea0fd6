#include "platform/ShellLauncherImpl.h"

#include "lumora/Log.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace Platform {

namespace {

const char* const where = "ShellLauncher";
constexpr int showItemsTimeoutMs = 5000;

QString fileUrl(const QString& path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

} // namespace

ShellLauncherImpl::ShellLauncherImpl(const QDBusConnection& bus, const QString& opener)
    : bus_(bus)
    , opener_(opener)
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
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, showItemsTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
        [folder, opener = opener_](QDBusPendingCallWatcher* finished) {
            const QDBusPendingReply<> reply = *finished;
            if (reply.isError()) {
                lumora::log::info(where, "The file manager did not answer (" + reply.error().message().toStdString()
                        + "); opening the folder instead");
                if (!QProcess::startDetached(opener, {fileUrl(folder)}))
                    lumora::log::warning(where, "Failed to start " + opener.toStdString());
            }
            finished->deleteLater();
        });
}

void ShellLauncherImpl::openWithDefaultApplication(const QString& path)
{
    if (!QProcess::startDetached(opener_, {fileUrl(path)}))
        lumora::log::warning(where, "Failed to start " + opener_.toStdString() + " for '" + path.toStdString() + "'");
}

} // namespace Platform

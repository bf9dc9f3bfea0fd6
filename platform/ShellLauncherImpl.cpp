#include "platform/ShellLauncherImpl.h"

#include "platform/XdgOpenLinks.h"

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

// Starts the opener with the file URL of path, or of a link to it where the
// opener would read the path as another one.
void startOpener(const QString& opener, XdgOpenLinks& links, const QString& path)
{
    const QString target = links.standIn(path);
    if (target.isEmpty())
        return;
    if (!QProcess::startDetached(opener, {fileUrl(target)}))
        lumora::log::warning(where, "Failed to start " + opener.toStdString() + " for '" + path.toStdString() + "'");
}

} // namespace

ShellLauncherImpl::ShellLauncherImpl(const QDBusConnection& bus, const QString& opener)
    : bus_(bus)
    , opener_(opener)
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
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, showItemsTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
        [folder, opener = opener_, links = links_](QDBusPendingCallWatcher* finished) {
            const QDBusPendingReply<> reply = *finished;
            if (reply.isError()) {
                lumora::log::info(where, "The file manager did not answer (" + reply.error().message().toStdString()
                        + "); opening the folder instead");
                startOpener(opener, *links, folder);
            }
            finished->deleteLater();
        });
}

void ShellLauncherImpl::openWithDefaultApplication(const QString& path)
{
    startOpener(opener_, *links_, path);
}

} // namespace Platform

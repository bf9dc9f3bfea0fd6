#pragma once

#include "platform/ShellLauncher.h"

#include <QDBusConnection>
#include <QString>

#include <memory>

namespace Platform {

class XdgOpenLinks;

// The freedesktop way: the file manager's org.freedesktop.FileManager1
// ShowItems on the session bus to show a file selected, and xdg-open for the
// default application. Without a file manager service on the bus, or one the
// bus could not start, showing a file opens its folder instead; a file manager
// that does not answer in time may still show the file, so then nothing else
// opens. A path xdg-open would read as another one is handed over as a link
// to it (see XdgOpenLinks).
class ShellLauncherImpl : public ShellLauncher {
public:
    // showItemsTimeoutMs: how long the file manager's answer is waited for.
    explicit ShellLauncherImpl(const QDBusConnection& bus = QDBusConnection::sessionBus(),
        const QString& opener = QStringLiteral("xdg-open"), int showItemsTimeoutMs = 5000);

    void showInFolder(const QString& filePath) override;
    void openWithDefaultApplication(const QString& path) override;

private:
    QDBusConnection bus_;
    QString opener_;
    int showItemsTimeoutMs_;
    // Shared with a ShowItems call still waiting for its answer.
    std::shared_ptr<XdgOpenLinks> links_;
};

} // namespace Platform

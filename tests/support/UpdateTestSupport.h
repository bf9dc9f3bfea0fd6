#pragma once

// Helpers for the tests of the update manager and its users: settings and
// data folders of the test's own, an appcast feed; waiting on the event loop is
// waitFor of PrivateSessionBus.h.

#include "LoopbackServer.h"
#include "PrivateSessionBus.h"
#include "SettingsFolder.h"
#include "TempDir.h"

#include "base/Platform.h"

#include <QCoreApplication>
#include <QSettings>
#include <QString>

#include <map>
#include <mutex>
#include <string>

namespace lumora::test {

// Points the settings store and the application-data folder into a temporary
// folder, under names of their own, and empties the store.
class IsolatedUpdateSettings {
public:
    IsolatedUpdateSettings()
    {
        SettingsFolder::use(QString::fromStdString((dir / "config").string()));
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString((dir / "data").string()));
        QCoreApplication::setOrganizationName(QStringLiteral("LumoraTest"));
        QCoreApplication::setApplicationName(QStringLiteral("UpdateTest"));
        QSettings().clear();
    }

    TempDir dir;
};

// An appcast with one release of this platform, newest first, then the extra items.
inline std::string appcastFeed(const QString& version, const QString& extraItems = QString())
{
    return QStringLiteral("<?xml version=\"1.0\"?><rss version=\"2.0\"><channel>"
                          "<item><title>Release</title><sparkle:version>%1</sparkle:version>"
                          "<enclosure url=\"https://example.org/u.zip\" md5=\"m\" sparkle:os=\"%2\"/>"
                          "<description>notes</description></item>%3</channel></rss>")
        .arg(version, Base::Platform::buildPlatform(), extraItems)
        .toStdString();
}

// A server's answers by target, set after it started (when its port is known).
class LateAnswers {
public:
    void set(std::map<std::string, LoopbackServer::Answer> answers)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_ = std::move(answers);
    }
    std::map<std::string, LoopbackServer::Answer> get() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return answers_;
    }

private:
    mutable std::mutex mutex_;
    std::map<std::string, LoopbackServer::Answer> answers_;
};

} // namespace lumora::test

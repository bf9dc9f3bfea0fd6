#pragma once

// Rules and small helpers shared by the update manager's sources.

#include "softwareupdate/DownloadRules.h"

#include "feedback/Analytics.h"

#include "lumora/http/HttpDownloaderEvent.h"
#include "lumora/http/HttpSimpleResponse.h"
#include "lumora/http/HttpUtils.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace SoftwareUpdate::ManagerRules {

inline const char* const autoUpdateKey = "SoftwareUpdate/autoUpdate";
inline const char* const skipVersionKey = "SoftwareUpdate/skipVersion";

using DownloadRules::expectedDigest;
using DownloadRules::isDownloadAddressAllowed;

// The response's HTTP status as text; "Undefined" without one, also for a
// proxy's refusal of the tunnel, which is no status of the site.
inline QString httpErrorText(const lumora::http::HttpSimpleResponse& response)
{
    const auto status = lumora::http::ResponseStatus(response);
    if (status && *status)
        return QString::fromStdString(status->message());
    return QStringLiteral("Undefined");
}

inline void sendEvent(const QString& action, const QString& label)
{
    Feedback::Analytics::addEvent(QStringLiteral("Update"), action, label, boost::none, QVariantMap(), true);
}

// The address rule for each redirect target; a refusal is remembered in
// refused for the reply.
inline lumora::http::RedirectCheck redirectRule(std::shared_ptr<std::atomic_bool> refused)
{
    return [refused](const std::string& target) {
        if (isDownloadAddressAllowed(std::string_view(target)))
            return true;
        refused->store(true);
        return false;
    };
}

inline QString toHex(const std::vector<std::uint8_t>& digest)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest.data()), int(digest.size())).toHex());
}

// Runs fn on the application's thread, if there still is an application.
template <class Fn>
inline void postToMain(Fn&& fn)
{
    if (QCoreApplication* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, std::forward<Fn>(fn), Qt::QueuedConnection);
}

} // namespace SoftwareUpdate::ManagerRules

#include "base/CrashDump.h"

#include "base/SafeSingletonImpl.h"

#include "base/Log.h"

#include <QSettings>

namespace Base {

template class SafeSingleton<CrashDump>;

CrashDump::CrashDump() = default;

namespace {
const QString sendAttachmentsKey = QStringLiteral("Crash/SendCrashAttachments");
}

CrashDump::SendAttachments CrashDump::sendCrashAttachments()
{
    QSettings settings;
    if (!settings.contains(sendAttachmentsKey))
        return Uninitialized;
    return settings.value(sendAttachmentsKey).toBool() ? Send : DoNotSend;
}

void CrashDump::setSendCrashAttachments(SendAttachments value)
{
    if (value == sendCrashAttachments())
        return;
    if (value != Uninitialized)
        QSettings().setValue(sendAttachmentsKey, value == Send);
    if (const auto crashDump = instance())
        emit crashDump->sendCrashAttachmentsChanged();
}

void CrashDump::start(const QString& databasePath, const QString& defaultServerUrl, const QStringList& attachments)
{
    Log().info(QStringLiteral("CrashDump"),
        QStringLiteral("start: database = '%1', default server = '%2', attachments = [%3]")
            .arg(databasePath, defaultServerUrl, attachments.join(QStringLiteral(", "))));
}

void CrashDump::updateSettings(const std::shared_ptr<lumora::http::HttpRequestsPool>& pool, const QString& url)
{
    Log().info(QStringLiteral("CrashDump"),
        QStringLiteral("updateSettings: url = '%1', pool = %2").arg(url, pool ? QStringLiteral("set") : QStringLiteral("none")));
}

} // namespace Base

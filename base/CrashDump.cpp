#include "base/CrashDump.h"

#include "base/SafeSingletonImpl.h"

#include "base/Log.h"

namespace Base {

template class SafeSingleton<CrashDump>;

CrashDump::CrashDump() = default;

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

#pragma once

// What the archive download takes. The appcast reader offers a release for
// an automatic update only where these let the download take it.

#include <QString>
#include <QUrl>

namespace SoftwareUpdate::DownloadRules {

inline bool isLoopbackHost(const QString& host)
{
    return host == QLatin1String("127.0.0.1") || host == QLatin1String("::1")
        || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
}

// Only https, or plain http to this machine: the archive's address and every
// address a redirect leads to.
inline bool isDownloadAddressAllowed(const QString& address)
{
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    return scheme == QLatin1String("http") && isLoopbackHost(url.host());
}

// The digest the archive is checked against, from the feed's text; empty
// when the feed gives none.
inline QString expectedDigest(const QString& hash)
{
    return hash.trimmed();
}

} // namespace SoftwareUpdate::DownloadRules

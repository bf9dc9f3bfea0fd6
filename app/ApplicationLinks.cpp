/*
 * Builds the product's addresses from the hosts in LinkValues and fixed paths, each kept in a
 * function-local static that is assembled at the first call and copied out cheaply by later ones.
 */
#include "app/ApplicationLinks.h"

#include "app/LinkValues.h"

namespace VexaPixshrink {

namespace LinkValues = Vexa::LinkValues;

QString ApplicationLinks::appcastUrl() const
{
    static const QString address = https(LinkValues::downloadHost, "/app/appcast/pixshrink.xml");
    return address;
}

QString ApplicationLinks::helpUrl() const
{
    // Only the plain address is kept; decorated runs again on each call, so its result is never
    // frozen at the first one.
    static const QString address = https(LinkValues::webHost, "/help");
    return decorated(address);
}

QString ApplicationLinks::messagesUrl() const
{
    static const QString address = https(LinkValues::downloadHost, "/app/messages/pixshrink.xml");
    return address;
}

QString ApplicationLinks::newsUrl() const
{
    static const QString address = https(LinkValues::downloadHost, "/app/news/pixshrink.json");
    return address;
}

QString ApplicationLinks::crashReportUrl() const
{
    // Project id and key are joined in unescaped, so both must already be URL-safe Latin-1 text.
    static const QString address = https(LinkValues::crashHost, "/api/") + QLatin1String(LinkValues::crashProjectId)
        + QStringLiteral("/security/?sentry_key=") + QLatin1String(LinkValues::crashPublicKey);
    return address;
}

QString ApplicationLinks::crashSettingsUrl() const
{
    static const QString address = https(LinkValues::downloadHost, "/app/settings/vexapixshrink.crash.json");
    return address;
}

QString ApplicationLinks::helpCenterUrl() const
{
    // Same page as helpUrl, which is the one Main::showHelpCenter asks for: a changed path belongs
    // in both.
    static const QString address = https(LinkValues::webHost, "/help");
    return decorated(address);
}

QString ApplicationLinks::advertisementUrl() const
{
    static const QString address = https(LinkValues::downloadHost, "/app/advertisement/pixshrink.xml");
    return address;
}

} // namespace VexaPixshrink

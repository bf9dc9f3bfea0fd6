/*
 * Builds the product's addresses from the constants in LinkValues. Each getter makes its text
 * once, in a function-local static, and returns it either as it is or through decorated, which
 * adds parameters anew at each call. The site, thanks, feedback and privacy pages are the
 * decorated ones.
 */
#include "app/vexa/ApplicationLinks.h"

#include "app/LinkValues.h"
#include "feedback/UrlParams.h"

namespace Vexa {

QString ApplicationLinks::https(const char* host, const char* path)
{
    // The path brings its own leading slash; none is put between host and path.
    return QStringLiteral("https://") + QLatin1String(host) + QLatin1String(path);
}

QString ApplicationLinks::decorated(const QString& address)
{
    // Kept out of the callers' statics, so the locale option is applied per call and not frozen at
    // the first.
    return Feedback::UrlParams::addParams(address, Feedback::UrlParams::LocaleOption);
}

ApplicationLinks* ApplicationLinks::instance()
{
    // Null if no links are installed or they are of another class, so callers must check.
    return dynamic_cast<ApplicationLinks*>(Feedback::Links::instance());
}

QString ApplicationLinks::supportEmail() const
{
    static const QString address = QStringLiteral("mailto:") + QLatin1String(LinkValues::supportEmail);
    return address;
}

QString ApplicationLinks::siteUrl() const
{
    static const QString address = https(LinkValues::webHost);
    return decorated(address);
}

QString ApplicationLinks::homePageUrl() const
{
    static const QString address = https(LinkValues::webHost);
    return address;
}

QString ApplicationLinks::thanksPageUrl() const
{
    static const QString address = https(LinkValues::webHost, "/thanks-for-installing");
    return decorated(address);
}

QString ApplicationLinks::feedbackUrl() const
{
    static const QString address = https(LinkValues::feedbackHost);
    return decorated(address);
}

QString ApplicationLinks::twitterUrl() const
{
    // The constant is used as a whole address, so no scheme is put before it.
    static const QString address = QLatin1String(LinkValues::twitterUrl);
    return address;
}

QString ApplicationLinks::youtubeUrl() const
{
    static const QString address = QLatin1String(LinkValues::youtubeUrl);
    return address;
}

QString ApplicationLinks::redditUrl() const
{
    static const QString address = QLatin1String(LinkValues::redditUrl);
    return address;
}

QString ApplicationLinks::reviewUrl() const
{
    static const QString address = QLatin1String(LinkValues::reviewUrl);
    return address;
}

QString ApplicationLinks::privacyPolicyUrl() const
{
    static const QString address = https(LinkValues::webHost, "/privacy");
    return decorated(address);
}

QString ApplicationLinks::siteRootUrl() const
{
    // Names the slash explicitly, where homePageUrl leaves the path to its default.
    static const QString address = https(LinkValues::webHost, "/");
    return address;
}

QString ApplicationLinks::webRootUrl() const
{
    static const QString address = https(LinkValues::webHost, "/");
    return address;
}

QString ApplicationLinks::brandName() const
{
    static const QString word = QLatin1String(LinkValues::brand);
    return word;
}

} // namespace Vexa

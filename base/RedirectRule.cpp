#include "base/RedirectRule.h"

#include "base/Url.h"
#include "lumora/http/HttpUtils.h"

namespace Base {

namespace {

// Query values, user information and fragments stay out of the log.
QString forLog(const QUrl& url)
{
    return QString::fromStdString(lumora::http::RedactUrl(url.toString().toStdString()));
}

bool isHttps(const QUrl& url)
{
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

} // namespace

RedirectRule::RedirectRule(const QUrl& start, int maxRedirects)
    : current_(start)
    , maxRedirects_(maxRedirects)
{
}

QString RedirectRule::follow(const QUrl& target)
{
    if (followed_ >= maxRedirects_)
        return QStringLiteral("more than %1 redirects").arg(maxRedirects_);
    if (!Url::isWebAddress(target))
        return QStringLiteral("redirect to %1 refused").arg(forLog(target));
    if (isHttps(current_) && !isHttps(target))
        return QStringLiteral("redirect from https to %1 refused").arg(forLog(target));
    ++followed_;
    current_ = target;
    return QString();
}

} // namespace Base

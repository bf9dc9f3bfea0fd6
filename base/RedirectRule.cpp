/*
 * Judges the redirect targets of one request in turn. The callback from check() passes each target
 * to follow(), which moves the count and the current address on only when it accepts.
 */
#include "base/RedirectRule.h"

#include "base/Url.h"
#include "lumora/http/HttpUtils.h"

#include <QByteArray>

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

lumora::http::RedirectCheck RedirectRule::check(
    const std::string& start, int maxRedirects, std::shared_ptr<QString> refusal)
{
    // Held by shared pointer so that copies of the callback count against the same rule.
    auto rule = std::make_shared<RedirectRule>(QUrl::fromEncoded(QByteArray::fromStdString(start)), maxRedirects);
    return [rule, refusal](const std::string& target) {
        *refusal = rule->follow(QUrl::fromEncoded(QByteArray::fromStdString(target)));
        return refusal->isEmpty();
    };
}

QString RedirectRule::follow(const QUrl& target)
{
    // With maxRedirects_ 2, two targets pass and the third finds followed_ at 2 and is refused.
    if (followed_ >= maxRedirects_)
        return QStringLiteral("more than %1 redirects").arg(maxRedirects_);
    if (!Url::isWebAddress(target))
        return QStringLiteral("redirect to %1 refused").arg(forLog(target));
    if (isHttps(current_) && !isHttps(target))
        return QStringLiteral("redirect from https to %1 refused").arg(forLog(target));
    ++followed_;
    // After http to https, a later http target is therefore refused.
    current_ = target;
    return QString();
}

} // namespace Base

#include "feedback/UrlParams.h"

#include "base/SafeSingletonImpl.h"
#include "base/StoredSettings.h"

#include <QLocale>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

template class Base::SafeSingletonWithArgs<Feedback::UrlParams>;

namespace Feedback {
namespace {

// A stored value may hold '&', '=' or '#': encoded, it stays one value.
QString encoded(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

UrlParams::UrlParams(QString source, QString locale, QString affiliateId)
    : source_(std::move(source)), locale_(localeTag(locale)), affiliateId_(std::move(affiliateId))
{
}

UrlParams::~UrlParams() = default;

QString UrlParams::localeTag(const QString& name)
{
    QString tag = name.isEmpty() ? QLocale::system().name() : name;
    tag.replace(QLatin1Char('_'), QLatin1Char('-'));
    static const QStringList regional{QStringLiteral("pt-br"), QStringLiteral("zh-cn"), QStringLiteral("zh-tw")};
    if (regional.contains(tag, Qt::CaseInsensitive))
        return tag;
    // The language alone: "fil-PH" is Filipino, not Finnish.
    return tag.section(QLatin1Char('-'), 0, 0);
}

QString UrlParams::addParams(const QString& url, Options options)
{
    const UrlParams* params = instance();
    return params ? params->decorate(url, options) : QString();
}

QString UrlParams::addParams(const QString& url)
{
    return addParams(url, Options());
}

QString UrlParams::decorate(const QString& url, Options options) const
{
    // The server reads the parameters by name from the query alone: a name
    // inside a value, the path or the fragment is not one of them, and what
    // follows the '#' never reaches the server. An address QUrl cannot read
    // gains nothing, since where its query lies is not known.
    const QUrl parsed(url);
    if (!parsed.isValid())
        return url;
    const QUrlQuery query(parsed);
    QStringList added;
    if (!query.hasQueryItem(QStringLiteral("source")))
        added << QStringLiteral("source=") + encoded(source_);
    if (!affiliateId_.isEmpty() && !query.hasQueryItem(QStringLiteral("affiliate")))
        added << QStringLiteral("affiliate=") + encoded(affiliateId_);
    if (options.testFlag(LocaleOption) && !locale_.isEmpty() && locale_ != QLatin1String("en"))
        added << QStringLiteral("redirect-locale=") + encoded(locale_);
    if (options.testFlag(DownloadOption))
        added << QStringLiteral("download=true");
    if (added.isEmpty())
        return url;
    // QUrl starts the fragment at the first '#', as every URL reader does.
    const int end = parsed.hasFragment() ? url.indexOf(QLatin1Char('#')) : url.size();
    const QString head = url.left(end);
    QString joint;
    if (!parsed.hasQuery())
        joint = QStringLiteral("?");
    else if (!head.endsWith(QLatin1Char('?')) && !head.endsWith(QLatin1Char('&')))
        joint = QStringLiteral("&");
    return head + joint + added.join(QLatin1Char('&')) + url.mid(end);
}

QString affiliateId()
{
    // Read as every other guard reads the settings: from a file that cannot
    // be read whole, a value may run on over the lines after it.
    static const QString id = [] {
        const std::optional<QVariant> stored = Base::StoredSettings().value(QStringLiteral("Analytics/affiliateId"));
        return stored ? stored->toString() : QString();
    }();
    return id;
}

} // namespace Feedback

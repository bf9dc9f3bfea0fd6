#include "feedback/UrlParams.h"

#include "base/SafeSingletonImpl.h"

#include <QLocale>
#include <QSettings>
#include <QStringList>
#include <QUrl>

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
    return tag.left(2);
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
    QStringList added;
    if (!url.contains(QLatin1String("source=")))
        added << QStringLiteral("source=") + encoded(source_);
    if (!affiliateId_.isEmpty() && !url.contains(QLatin1String("affiliate=")))
        added << QStringLiteral("affiliate=") + encoded(affiliateId_);
    if (options.testFlag(LocaleOption) && !locale_.isEmpty() && locale_ != QLatin1String("en"))
        added << QStringLiteral("redirect-locale=") + encoded(locale_);
    if (options.testFlag(DownloadOption))
        added << QStringLiteral("download=true");
    if (added.isEmpty())
        return url;
    const QChar first = url.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
    return url + first + added.join(QLatin1Char('&'));
}

QString affiliateId()
{
    static const QString id = QSettings().value(QStringLiteral("Analytics/affiliateId")).toString();
    return id;
}

} // namespace Feedback

#include "feedback/Analytics.h"

#include "base/SafeSingletonImpl.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QUuid>

template class Base::SafeSingletonWithArgs<Feedback::Analytics>;

namespace Feedback {

Analytics::Analytics(std::shared_ptr<lumora::http::HttpRequestsPool> pool, QString trackingId, QString clientId,
    QString applicationName, QString applicationVersion, int endpoints)
    : trackingId_(std::move(trackingId))
    , clientId_(std::move(clientId))
    , applicationName_(std::move(applicationName))
    , applicationVersion_(std::move(applicationVersion))
    , pool_(std::move(pool))
    , endpoints_(endpoints)
{
}

Analytics::~Analytics() = default;

QString Analytics::clientId()
{
    static const QString id = [] {
        QSettings settings;
        QString stored = settings.value(QStringLiteral("Analytics/clientId")).toString();
        if (stored.isEmpty()) {
            stored = QUuid::createUuid().toString(QUuid::WithoutBraces);
            settings.setValue(QStringLiteral("Analytics/clientId"), stored);
        }
        return stored;
    }();
    return id;
}

void Analytics::addEvent(const QString& category, const QString& action, const QString& label,
    boost::optional<int> value, const QVariantMap& userProperties, bool async)
{
    if (Analytics* analytics = instance())
        analytics->record(category, action, label, value, userProperties);
}

void Analytics::record(const QString& category, const QString& action, const QString& label,
    boost::optional<int> value, const QVariantMap& userProperties)
{
    const QString properties = userProperties.isEmpty()
        ? QString()
        : QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(userProperties)).toJson(QJsonDocument::Compact));
    logger_.info("event category=", category, " action=", action, " label=", label,
        " value=", value ? QString::number(*value) : QString(), " properties=", properties);
    recordedEvents_.append(category + QLatin1Char('/') + action);
}

} // namespace Feedback

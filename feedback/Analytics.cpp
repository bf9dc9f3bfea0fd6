#include "feedback/Analytics.h"

#include "base/SafeSingletonImpl.h"
#include "base/StoredSettings.h"
#include "feedback/CollectHosts.h"

#include "lumora/http/HttpRequestsPool.h"
#include "lumora/http/HttpSimpleRequest.h"
#include "lumora/http/HttpSimpleResponse.h"
#include "lumora/Text.h"
#include "lumora/http/HttpUtils.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUuid>
#include <QtGlobal>

template class Base::SafeSingletonWithArgs<Feedback::Analytics>;

namespace Feedback {

namespace {

const lumora::http::HeaderList& hitHeaders()
{
    static const lumora::http::HeaderList headers{
        {"User-Agent", "lumora-analytics"},
        {"Cache-Control", "no-cache, no-store"},
    };
    return headers;
}

QString compactJson(const QVariantMap& map)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact));
}

QString propertiesText(const QVariantMap& map)
{
    return map.isEmpty() ? QString() : compactJson(map);
}

// The part of an error reply's body that goes into the log line.
constexpr std::size_t maxLoggedContent = 1000;

// Text from outside (a label may be an advertisement's id) as one log line.
std::string oneLine(const QString& text)
{
    return lumora::oneLineForLog(text.toStdString());
}

QString encoded(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// Two successive values of the thread's generator, drawn in that order.
int cacheBuster()
{
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    const int r1 = qrand();
    const int r2 = qrand();
    QT_WARNING_POP
    // Unsigned: the shifted value does not fit a signed int.
    return static_cast<int>(((static_cast<unsigned>(r1) << 16) | static_cast<unsigned>(r2)) % 65536u);
}

void seedGenerator()
{
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    qsrand(static_cast<uint>(QDateTime::currentSecsSinceEpoch() % 32767));
    QT_WARNING_POP
}

} // namespace

Analytics::Analytics(std::shared_ptr<lumora::http::HttpRequestsPool> pool, QString trackingId, QString clientId,
    QString applicationName, QString applicationVersion, int endpointFlags)
    : Analytics(std::move(pool), std::move(trackingId), std::move(clientId), std::move(applicationName),
        std::move(applicationVersion), endpointsForFlags(endpointFlags))
{
    endpointFlags_ = endpointFlags;
}

Analytics::Analytics(std::shared_ptr<lumora::http::HttpRequestsPool> pool, QString trackingId, QString clientId,
    QString applicationName, QString applicationVersion, QStringList endpoints)
    : trackingId_(std::move(trackingId))
    , clientId_(std::move(clientId))
    , applicationName_(std::move(applicationName))
    , applicationVersion_(std::move(applicationVersion))
    , endpoints_(std::move(endpoints))
    , pool_(std::move(pool))
{
    seedGenerator();
}

Analytics::~Analytics() = default;

QString Analytics::clientId()
{
    static const QString id = [] {
        // Settings that cannot be read may hold an id already: a new one
        // would count this installation as a new client on every such run.
        Base::StoredSettings settings;
        if (!settings.readable())
            return QString();
        const QVariant stored = *settings.value(QStringLiteral("Analytics/clientId"));
        // A value that holds no single text may be an id all the same: it
        // stays, and the line names its type only.
        const std::optional<QString> id = Base::StoredSettings::text(stored);
        if (!id) {
            Base::Logger<FeedbackChannel, Analytics>().warning("no client id: the stored Analytics/clientId is a ",
                stored.typeName(), ", not one text; it is left as stored");
            return QString();
        }
        if (!id->isEmpty())
            return *id;
        // An id that does not reach the file is drawn again at the next
        // start, a new client each time: it is not used.
        const QString made = QUuid::createUuid().toString(QUuid::WithoutBraces);
        if (!settings.setValue(QStringLiteral("Analytics/clientId"), made)) {
            Base::Logger<FeedbackChannel, Analytics>().warning(
                "no client id: a new id cannot be written to the settings");
            return QString();
        }
        return made;
    }();
    return id;
}

QStringList Analytics::endpointsForFlags(int flags)
{
    QStringList endpoints;
    if (flags & MakerEndpoint)
        endpoints << QStringLiteral("http://%1:8018/collect").arg(QLatin1String(CollectHosts::analytics));
    if (flags & MeasurementEndpoint)
        endpoints << QStringLiteral("http://%1/collect").arg(QLatin1String(CollectHosts::measurement));
    return endpoints;
}

void Analytics::addEvent(const QString& category, const QString& action, const QString& label,
    boost::optional<int> value, const QVariantMap& userProperties, bool async)
{
    Analytics* self = instance();
    if (!self)
        return;
    self->logger_.debug("event category=", category, " action=", action, " label=", oneLine(label), " value=",
        value ? QString::number(*value) : QString(), " properties=", oneLine(propertiesText(userProperties)));
    if (self->clientId_.isEmpty()) {
        self->logger_.debug("no client id, hit not sent");
        return;
    }
    // The id is read from the settings: encoded, it stays one value.
    const QString protocol = self->protocolPart(encoded(self->clientId_));
    const QString query = self->eventQuery(protocol, category, action, label, value, userProperties);
    // The client id identifies the installation, and the log is a crash
    // attachment: the trace line carries it redacted.
    self->logger_.trace(
        QLatin1Char('?') + self->protocolPart(QStringLiteral("<redacted>")) + query.mid(1 + protocol.size()));
    for (const QString& endpoint : self->endpoints_)
        self->send(endpoint + query, async);
}

void Analytics::scheduleUserProperties(const QVariantMap& propertiesJson)
{
    Analytics* self = instance();
    if (!self)
        return;
    for (auto it = propertiesJson.cbegin(); it != propertiesJson.cend(); ++it)
        self->pendingUserProperties_.insert(it.key(), it.value());
}

QString Analytics::protocolPart(const QString& clientIdText) const
{
    return QStringLiteral("v=%1&tid=%2&cid=%3").arg(QStringLiteral("1"), trackingId_, clientIdText);
}

QString Analytics::eventQuery(const QString& protocol, const QString& category, const QString& action,
    const QString& label, boost::optional<int> value, const QVariantMap& userProperties)
{
    QString query = QStringLiteral("?%1&t=event&an=%2&av=%3&ec=%4&ea=%5")
                        .arg(protocol, encoded(applicationName_), applicationVersion_, encoded(category),
                            encoded(action));
    if (!label.isEmpty())
        query += QStringLiteral("&el=") + encoded(label);
    if (value)
        query += QStringLiteral("&ev=") + QString::number(*value);
    const QVariantMap properties = takeUserProperties(userProperties);
    if (!properties.isEmpty())
        query += QStringLiteral("&cprop=") + encoded(compactJson(properties));
    query += QStringLiteral("&z=") + QString::number(cacheBuster());
    return query;
}

QVariantMap Analytics::takeUserProperties(const QVariantMap& userProperties)
{
    if (pendingUserProperties_.isEmpty())
        return userProperties;
    QVariantMap properties = pendingUserProperties_;
    for (auto it = userProperties.cbegin(); it != userProperties.cend(); ++it)
        properties.insert(it.key(), it.value());
    pendingUserProperties_.clear();
    return properties;
}

void Analytics::send(const QString& url, bool async)
{
    if (!pool_) {
        logger_.warning("no request pool, hit not sent");
        return;
    }
    lumora::http::HttpSimpleRequest request;
    request.url = url.toStdString();
    request.headers = hitHeaders();
    request.method = boost::beast::http::verb::get;
    request.version = 11;
    pool_->request(request, async,
        [owner = invoker_.handle(), url = request.url](lumora::http::HttpSimpleResponse&& response) {
            onResponse(owner, url, response);
        });
}

void Analytics::onResponse(
    const Base::WeakInvoker::Handle& owner, const std::string& url, const lumora::http::HttpSimpleResponse& response)
{
    if (!response.error)
        return;
    // The URL carries the client id: the formatted line holds its redacted form.
    lumora::http::HttpSimpleResponse failed(response.error);
    failed.httpError = response.httpError;
    failed.proxy = response.proxy;
    failed.url = response.url.empty() ? url : response.url;
    const QString error = QString::fromStdString(lumora::http::FormatRequestError(failed));
    // Hits go over plain HTTP: whoever answers writes the body, at any length.
    const QString content = QString::fromStdString(lumora::shortLineForLog(response.body, maxLoggedContent));
    owner.post([error, content] {
        if (Analytics* self = instance())
            self->logRequestError(error, content);
    });
}

void Analytics::logRequestError(const QString& error, const QString& content)
{
    logger_.error(QStringLiteral("request error: %1\nContent: %2").arg(error, content));
}

} // namespace Feedback

#pragma once

#include "base/Logger.h"
#include "base/SafeSingleton.h"
#include "base/WeakInvoker.h"
#include "feedback/FeedbackChannel.h"

#include <boost/optional.hpp>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

namespace lumora::http {
class HttpRequestsPool;
struct HttpSimpleResponse;
} // namespace lumora::http

namespace Feedback {

// Usage events as measurement-protocol hits (version 1, type "event"), each
// sent as a GET to every collect endpoint through the request pool.
class Analytics : public Base::SafeSingletonWithArgs<Analytics> {
    Q_OBJECT
public:
    // Endpoint flags: the maker's collect endpoint, the measurement-protocol one.
    enum EndpointFlag { MakerEndpoint = 1, MeasurementEndpoint = 2 };

    Analytics(std::shared_ptr<lumora::http::HttpRequestsPool> pool, QString trackingId, QString clientId,
        QString applicationName, QString applicationVersion, int endpointFlags);
    // The same with the collect endpoints given in sending order.
    Analytics(std::shared_ptr<lumora::http::HttpRequestsPool> pool, QString trackingId, QString clientId,
        QString applicationName, QString applicationVersion, QStringList endpoints);
    ~Analytics() override;

    // One hit of the live instance; ignored while none is alive, and not sent
    // without a client id. The default arguments give the four shorter
    // invokable forms.
    Q_INVOKABLE static void addEvent(const QString& category, const QString& action, const QString& label = QString(),
        boost::optional<int> value = boost::none, const QVariantMap& userProperties = QVariantMap(), bool async = true);
    // Merged into the properties that ride along with the next hit, a new
    // value replacing an old one of the same key.
    Q_INVOKABLE static void scheduleUserProperties(const QVariantMap& propertiesJson);

    // The installation's client id, from "Analytics/clientId"; made and
    // stored on the first call when the setting is empty. Read once per process.
    // Empty when the settings cannot be read, or a new id cannot be written.
    static QString clientId();
    // The collect endpoints the flags give, the maker's first.
    static QStringList endpointsForFlags(int flags);

    std::shared_ptr<lumora::http::HttpRequestsPool> pool() const { return pool_; }
    QString trackingId() const { return trackingId_; }
    // The client id every hit of this instance carries.
    QString eventClientId() const { return clientId_; }
    // 0 when the endpoints were given as a list.
    int endpointFlags() const { return endpointFlags_; }
    QStringList endpoints() const { return endpoints_; }
    QString applicationName() const { return applicationName_; }
    QString applicationVersion() const { return applicationVersion_; }

private:
    QString protocolPart(const QString& clientIdText) const;
    QString eventQuery(const QString& protocol, const QString& category, const QString& action, const QString& label,
        boost::optional<int> value, const QVariantMap& userProperties);
    QVariantMap takeUserProperties(const QVariantMap& userProperties);
    void send(const QString& url, bool async);
    void logRequestError(const QString& error, const QString& content);
    static void onResponse(
        const Base::WeakInvoker::Handle& owner, const std::string& url, const lumora::http::HttpSimpleResponse& response);

    QString trackingId_;
    QString clientId_;
    QString applicationName_;
    QString applicationVersion_;
    QStringList endpoints_;
    QVariantMap pendingUserProperties_;
    std::shared_ptr<lumora::http::HttpRequestsPool> pool_;
    Base::Logger<FeedbackChannel, Analytics> logger_;
    int endpointFlags_ = 0;
    // Last member: gone before anything a queued error line would use.
    Base::WeakInvoker invoker_{this};
};

} // namespace Feedback

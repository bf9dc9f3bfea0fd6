#pragma once

#include "base/Logger.h"
#include "base/SafeSingleton.h"
#include "feedback/FeedbackChannel.h"

#include <boost/optional.hpp>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

namespace lumora::http {
class HttpRequestsPool;
}

namespace Feedback {

// The analytics service. This form records each event on the "Feedback"
// log channel and sends nothing.
class Analytics : public Base::SafeSingletonWithArgs<Analytics> {
    Q_OBJECT
public:
    Analytics(std::shared_ptr<lumora::http::HttpRequestsPool> pool, QString trackingId, QString clientId,
        QString applicationName, QString applicationVersion, int endpoints);
    ~Analytics() override;

    // One event of the live instance; ignored while none is alive. The
    // default arguments give the four shorter invokable forms.
    Q_INVOKABLE static void addEvent(const QString& category, const QString& action, const QString& label = QString(),
        boost::optional<int> value = boost::none, const QVariantMap& userProperties = QVariantMap(), bool async = true);

    // The installation's client id, from "Analytics/clientId"; made and
    // stored on the first call when the setting is empty. Read once per process.
    static QString clientId();

    std::shared_ptr<lumora::http::HttpRequestsPool> pool() const { return pool_; }
    QString trackingId() const { return trackingId_; }
    // The client id every hit of this instance carries.
    QString eventClientId() const { return clientId_; }
    int endpointFlags() const { return endpoints_; }
    QString applicationName() const { return applicationName_; }
    QString applicationVersion() const { return applicationVersion_; }
    // "category/action" of every event recorded so far, oldest first.
    Q_INVOKABLE QStringList recordedEvents() const { return recordedEvents_; }

private:
    void record(const QString& category, const QString& action, const QString& label, boost::optional<int> value,
        const QVariantMap& userProperties);

    QString trackingId_;
    QString clientId_;
    QString applicationName_;
    QString applicationVersion_;
    std::shared_ptr<lumora::http::HttpRequestsPool> pool_;
    int endpoints_ = 0;
    QStringList recordedEvents_;
    Base::Logger<FeedbackChannel, Analytics> logger_;
};

} // namespace Feedback

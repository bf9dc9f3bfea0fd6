#pragma once

#include "base/SafeSingleton.h"
#include "feedback/Ad.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace lumora::http {
class HttpApplicationContext;
}

namespace Feedback {

// The advertisement service. This form fetches nothing: it keeps its flags,
// records what it is asked and passes on advertisements handed to deliver().
class Advertisement : public Base::SafeSingletonWithArgs<Advertisement> {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY adEnabledChanged)
    Q_PROPERTY(bool visible READ visible WRITE setVisible NOTIFY visibleChanged)

public:
    ~Advertisement() override;

    bool enabled() const;
    void setEnabled(bool enabled);
    bool visible() const;
    // Stores the flag; the change signal only on a change.
    void setVisible(bool visible);

    // A throttled request for an advertisement; this form records the context.
    Q_INVOKABLE void retreive(const QString& context);
    Q_INVOKABLE void retreive();

    // Emits retreived on the main thread, as a fetched advertisement would be.
    void deliver(const Feedback::Ad& ad);

    // Every setVisible call, in order.
    QList<bool> visibleRequests() const;
    // The context of every retreive call, in order.
    QStringList retreiveRequests() const;
    QString applicationName() const;
    QString applicationVersion() const;
    QString feedUrl() const;

signals:
    void adEnabledChanged();
    void visibleChanged();
    void initialized();
    void retreived(Feedback::Ad ad);

protected:
    Advertisement(lumora::http::HttpApplicationContext* context, const QString& applicationName,
        const QString& applicationVersion, const QString& feedUrl);

private:
    lumora::http::HttpApplicationContext* context_;
    QString applicationName_;
    QString applicationVersion_;
    QString feedUrl_;
    bool enabled_ = true;
    bool visible_ = true;
    QList<bool> visibleRequests_;
    QStringList retreiveRequests_;
};

} // namespace Feedback

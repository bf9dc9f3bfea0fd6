#pragma once

#include "softwareupdate/SoftwareUpdateChannel.h"

#include "base/Logger.h"

#include "lumora/http/HttpApplicationContext.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <memory>

namespace lumora::http {
class HttpRequestsPool;
}

namespace SoftwareUpdate {

// The update manager. This form keeps its identity and flags and records the
// checks and install requests it is asked for; it fetches nothing.
class Manager : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString appId READ appId CONSTANT)
    Q_PROPERTY(QString appName READ appName CONSTANT)
    Q_PROPERTY(QString appVersion READ appVersion CONSTANT)
    Q_PROPERTY(bool betaAccessEnabled READ betaAccessEnabled WRITE setBetaAccessEnabled NOTIFY betaAccessEnabledChanged)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)

public:
    enum State {
        NoUpdateState = 0,
        CheckingState = 1,
        UpdateAvailableState = 2,
        DownloadingState = 3,
        ExtractingState = 4,
        ReadyState = 5,
        InstallingState = 6,
    };
    Q_ENUM(State)

    Manager(QString appId, QString appName, QString appVersion, QString appcastUrl,
        lumora::http::HttpApplicationContext context, std::shared_ptr<lumora::http::HttpRequestsPool> pool,
        QObject* parent = nullptr);
    ~Manager() override;

    QString appId() const { return appId_; }
    QString appName() const { return appName_; }
    QString appVersion() const { return appVersion_; }
    QString appcastUrl() const { return appcastUrl_; }
    const lumora::http::HttpApplicationContext& context() const { return context_; }
    std::shared_ptr<lumora::http::HttpRequestsPool> pool() const { return pool_; }

    bool betaAccessEnabled() const { return betaAccessEnabled_; }
    void setBetaAccessEnabled(bool enabled);
    State state() const { return state_; }

    // For tests of the callers: moves to a state as a check would.
    void setStateForTest(State state);
    // What the manager was asked so far, in order.
    QList<bool> checkRequests() const { return checkRequests_; }
    QList<QPair<QString, bool>> installShellCommandRequests() const { return installShellCommandRequests_; }

public slots:
    void check(bool silent);
    void check() { check(false); }
    void installShellCommand(const QString& directory, bool silent);
    void installShellCommand(const QString& directory) { installShellCommand(directory, false); }
    void installShellCommand() { installShellCommand(QString(), false); }

signals:
    void betaAccessEnabledChanged();
    void stateChanged();
    void quitRequested();
    // An update is prepared; the shell offers it as a notification.
    void readyToInstall(QString title, QString description, QString actionTitle);

private:
    QString appId_;
    QString appName_;
    QString appVersion_;
    QString appcastUrl_;
    lumora::http::HttpApplicationContext context_;
    std::shared_ptr<lumora::http::HttpRequestsPool> pool_;
    bool betaAccessEnabled_ = false;
    State state_ = NoUpdateState;
    QList<bool> checkRequests_;
    QList<QPair<QString, bool>> installShellCommandRequests_;
    Base::Logger<SoftwareUpdateChannel, Manager> logger_;
};

} // namespace SoftwareUpdate

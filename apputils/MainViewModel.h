#pragma once

#include "feedback/Message.h"
#include "gui/About.h"

#include <QObject>
#include <QSharedPointer>
#include <QString>

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

namespace lumora::http {
class HttpRequestsPool;
}
namespace SoftwareUpdate {
class Manager;
}
namespace Feedback {
class MessageCenter;
}

namespace AppUtils::Qml {

class ApplicationDatabase;

// Base of the main window's view model: answers the window's update, about and
// second-instance commands, turns a ready update into a notification and owns
// the life of the application database. Main thread only.
class MainViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(Gui::About about READ about CONSTANT)
    Q_PROPERTY(bool checkUpdatesAvailable READ checkUpdatesAvailable NOTIFY checkUpdatesAvailableChanged)
    Q_PROPERTY(SoftwareUpdate::Manager* softwareUpdateManager READ softwareUpdateManager CONSTANT)

public:
    // Takes the message centre out of its holder, which is empty afterwards.
    MainViewModel(QSharedPointer<SoftwareUpdate::Manager> updateManager,
        std::shared_ptr<lumora::http::HttpRequestsPool> requestsPool,
        std::unique_ptr<Feedback::MessageCenter>* messageCenter, const QString& stage);
    ~MainViewModel() override;

    // Opens the database, moving a damaged file aside once, and hands its
    // stores to the notification and news centres. Throws std::runtime_error
    // when no database could be had.
    void loadAppDb();
    // Stops the requests pool and lets it go; later calls do nothing.
    void stopRequestsPool();

    Gui::About about() const;
    bool checkUpdatesAvailable() const;
    SoftwareUpdate::Manager* softwareUpdateManager() const;

    QString databasePath() const;
    // "<path without suffix>_<version>_<yyyy-MM-dd>[_n].<suffix>" beside the file.
    static QString backupFileName(const QString& path, int n);

    // Moves the database file to the first free backup name, never replacing
    // nor writing through what is at a name (a dangling link takes it too);
    // true on success.
    virtual bool backupAppDb();
    virtual void createAppDb() = 0;
    virtual void releaseAppDb() = 0;
    virtual boost::shared_ptr<ApplicationDatabase> appDb() const = 0;

signals:
    void checkUpdatesAvailableChanged();
    void alertTriggered();

public slots:
    // A second instance started with the message.
    void receiveAlert(QString message);

protected slots:
    virtual void processAlert(QString message);
    virtual void onMessageReceived(Feedback::Message message);

private slots:
    void sendInstallUpdateMessage(QString title, QString description, QString actionTitle);

public:
    Q_INVOKABLE void checkUpdates();

protected:
    bool tryLoadAppDb();
    // What ApplicationDatabaseSQLite makes of the path, or null after an
    // error line and an analytics event.
    boost::shared_ptr<ApplicationDatabase> createAppDatabase(const QString& where, const QString& operation,
        const std::string& path);
    void setDatabasePath(const QString& path);
    void setCompany(const QString& company);
    // The message centre taken at construction, or null.
    Feedback::MessageCenter* messageCenter() const;

private:
    QSharedPointer<SoftwareUpdate::Manager> updateManager_;
    std::shared_ptr<lumora::http::HttpRequestsPool> requestsPool_;
    std::unique_ptr<Feedback::MessageCenter> messageCenter_;
    Gui::About about_;
    QString databasePath_;
    // Whether the last failed creation found a damaged file, the one reason
    // to move it aside.
    bool lastCreationFoundDamage_ = false;
};

} // namespace AppUtils::Qml

/*
 * Brings up the application database behind the main window and ties the update manager and the
 * message centre to it. Loading makes one attempt, and a second one only after a damaged file has
 * been renamed aside; the stores of the opened database then go to the notification and news
 * centres. createAppDatabase() turns every exception into a null result and leaves its verdict on
 * damage in lastCreationFoundDamage_, which tryLoadAppDb() reads before it lets backupAppDb() move
 * the file.
 */
#include "apputils/MainViewModel.h"

#include "apputils/ApplicationDatabase.h"
#include "apputils/ApplicationDatabaseSQLite.h"
#include "base/AppDbCreationError.h"
#include "feedback/Analytics.h"
#include "feedback/MessageCenter.h"
#include "feedback/NewsCenter.h"
#include "gui/Dialog.h"
#include "lumora/Files.h"
#include "lumora/Log.h"
#include "lumora/http/HttpRequestsPool.h"
#include "lumora/sqlite/SQLiteAPI.h"
#include "notification/Center.h"
#include "softwareupdate/Manager.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QVariantMap>
#include <QWeakPointer>

#include <boost/core/demangle.hpp>
#include <boost/exception/diagnostic_information.hpp>
#include <boost/exception/get_error_info.hpp>

#include <cerrno>
#include <cstring>
#include <exception>
#include <typeinfo>
#include <utility>

namespace AppUtils::Qml {

namespace {

// A short code for analytics: the diagnostic text holds the user's path and SQL.
QString failureCode(const std::exception_ptr& failure)
{
    // Rethrowing lets the catch clauses sort the failure by type. Their order matters: an
    // exception can derive from both boost::exception and std::exception, and only the boost
    // clause can read an attached SQLite code. A code of 14 gives "sqlite 14".
    try {
        std::rethrow_exception(failure);
    } catch (const Base::AppDbCreationError&) {
        return QStringLiteral("AppDbCreationError");
    } catch (const boost::exception& e) {
        if (const int* code = boost::get_error_info<lumora::sqlite::errinfo_sqlite_code>(e))
            return QStringLiteral("sqlite %1").arg(*code);
        // Without an attached code the type name has to do; typeid on the reference yields the
        // type actually thrown, not boost::exception.
        return QString::fromStdString(boost::core::demangle(typeid(e).name()));
    } catch (const std::exception& e) {
        return QString::fromStdString(boost::core::demangle(typeid(e).name()));
    } catch (...) {
    }
    return QStringLiteral("unknown");
}

void sendEvent(const QString& category, const QString& action, const QString& label)
{
    Feedback::Analytics::addEvent(category, action, label, boost::none, QVariantMap(), true);
}

} // namespace

// The message centre is moved out of the caller's pointer, which is left empty. A null
// messageCenter or updateManager is allowed and merely leaves its connections out.
MainViewModel::MainViewModel(QSharedPointer<SoftwareUpdate::Manager> updateManager,
    std::shared_ptr<lumora::http::HttpRequestsPool> requestsPool,
    std::unique_ptr<Feedback::MessageCenter>* messageCenter, const QString& stage)
    : updateManager_(std::move(updateManager)),
      requestsPool_(std::move(requestsPool)),
      messageCenter_(messageCenter ? std::move(*messageCenter) : nullptr)
{
    about_.stageName = stage;
    if (messageCenter_)
        connect(messageCenter_.get(), &Feedback::MessageCenter::messageReceived, this,
            &MainViewModel::onMessageReceived);
    if (updateManager_) {
        SoftwareUpdate::Manager* manager = updateManager_.data();
        connect(manager, &SoftwareUpdate::Manager::stateChanged, this,
            &MainViewModel::checkUpdatesAvailableChanged);
        // The application is the receiver here, so this connection does not depend on the view
        // model's lifetime.
        if (QCoreApplication* application = QCoreApplication::instance())
            connect(manager, &SoftwareUpdate::Manager::quitRequested, application, &QCoreApplication::quit);
        connect(manager, &SoftwareUpdate::Manager::readyToInstall, this, &MainViewModel::sendInstallUpdateMessage);
    }
}

MainViewModel::~MainViewModel()
{
    // The explicit resets fix the order of release, whatever order the members are declared in.
    // The pool and the manager live on if somebody else still shares them.
    messageCenter_.reset();
    requestsPool_.reset();
    updateManager_.reset();
}

void MainViewModel::loadAppDb()
{
    if (!tryLoadAppDb())
        throw std::runtime_error("loadAppDb: Failed to create a backup");
}

void MainViewModel::stopRequestsPool()
{
    // The pointer is empty after the first stop, so a repeated call does nothing.
    if (!requestsPool_)
        return;
    requestsPool_->stop();
    requestsPool_.reset();
}

Gui::About MainViewModel::about() const
{
    return about_;
}

bool MainViewModel::checkUpdatesAvailable() const
{
    if (!updateManager_)
        return false;
    const auto state = updateManager_->state();
    return state == SoftwareUpdate::Manager::NoUpdateState || state == SoftwareUpdate::Manager::UpdateAvailableState;
}

SoftwareUpdate::Manager* MainViewModel::softwareUpdateManager() const
{
    return updateManager_.data();
}

QString MainViewModel::databasePath() const
{
    return databasePath_;
}

QString MainViewModel::backupFileName(const QString& path, int n)
{
    const QString dotSuffix = QLatin1Char('.') + QFileInfo(path).suffix();
    // A path without a suffix leaves just the dot, size 1, and is then kept whole. With version
    // 2.1 and n = 1, data/app.db becomes data/app_2.1_ followed by the ISO date and _1.db; n = 0
    // adds no number.
    const bool keepSuffix = dotSuffix.size() >= 2;
    QStringList parts;
    parts << (keepSuffix ? path.left(path.size() - dotSuffix.size()) : path)
          << QCoreApplication::applicationVersion() << QDate::currentDate().toString(Qt::ISODate);
    if (n > 0)
        parts << QString::number(n);
    QString name = parts.join(QLatin1Char('_'));
    if (keepSuffix)
        name += dotSuffix;
    return name;
}

bool MainViewModel::backupAppDb()
{
    if (databasePath_.isEmpty())
        return false;
    // Must come before the rename: on POSIX systems a connection still open would go on working on
    // the moved file.
    releaseAppDb();
    const std::string from = QFile::encodeName(databasePath_).toStdString();
    // The move itself tells a free name: anything there, a dangling link
    // too, is kept, and nothing is written through it.
    for (int n = 0;; ++n) {
        const QString backup = backupFileName(databasePath_, n);
        if (lumora::renameNoReplace(from, QFile::encodeName(backup).toStdString()) != lumora::Renaming::Failed) {
            lumora::log::warning(
                QStringLiteral("Backing up App Database from %1 to %2").arg(databasePath_, backup).toStdString());
            return true;
        }
        // Only a taken name leads to the next number; any other error would repeat for every n, so
        // it ends the loop.
        if (errno != EEXIST) {
            // Saved first, because building the log text may itself change errno.
            const int failure = errno;
            lumora::log::error(QStringLiteral("Failed to back up App Database from %1 to %2: %3")
                                   .arg(databasePath_, backup, QString::fromLocal8Bit(std::strerror(failure)))
                                   .toStdString());
            return false;
        }
    }
}

void MainViewModel::receiveAlert(QString message)
{
    // Runs before the window is shown and the signal is sent, so listeners of alertTriggered find
    // the alert already processed.
    processAlert(message);
    if (Mvvm::Qml::Dialog* dialog = Mvvm::Qml::Dialog::instance())
        dialog->showMainWindow();
    emit alertTriggered();
}

void MainViewModel::processAlert(QString)
{
}

void MainViewModel::onMessageReceived(Feedback::Message)
{
}

void MainViewModel::sendInstallUpdateMessage(QString title, QString description, QString actionTitle)
{
    Notification::NotificationData data;
    data.type = Notification::Type::Information;
    data.title = title;
    data.description = description;
    data.pin = true;
    data.displayTime = 10;
    data.userNotification = true;
    data.timestamp = QDateTime::currentSecsSinceEpoch();
    // The notification may outlive this view model.
    QWeakPointer<SoftwareUpdate::Manager> manager = updateManager_;
    data.firstAction = std::make_unique<Notification::Action>(
        actionTitle,
        [manager] {
            // The strong reference keeps the manager alive during the call; once the manager has
            // gone, the action does nothing.
            if (QSharedPointer<SoftwareUpdate::Manager> live = manager.toStrongRef())
                live->installShellCommand(QString(), false);
        },
        true);
    // Moved, since the action is held by a unique pointer and the data cannot be copied.
    Notification::Center::instance()->pushNotification(std::move(data), QString(), QPointer<QObject>(), false);
}

void MainViewModel::checkUpdates()
{
    if (updateManager_)
        updateManager_->check(false);
}

bool MainViewModel::tryLoadAppDb()
{
    // Success shows in appDb(), not in a return value. A damaged file takes the path create, back
    // up, create again; a locked one fails after the first create.
    createAppDb();
    // Only a damaged file is moved aside; a locked or unreadable one stays.
    if (!appDb() && lastCreationFoundDamage_ && backupAppDb())
        createAppDb();
    if (boost::shared_ptr<ApplicationDatabase> database = appDb()) {
        Notification::Center* center = Notification::Center::instance();
        center->clearNotifications(false);
        center->setStorage(database->notificationStorage());
        // The news centre may not exist, in which case its store is simply not handed over.
        if (Feedback::NewsCenter* news = Feedback::NewsCenter::weakInstance())
            news->setStorage(database->newsStorage());
        return true;
    }
    lumora::log::fatal("Backup has failed. Can't create application databases");
    sendEvent(QStringLiteral("AppDatabase"), QStringLiteral("BackupFailed"), QStringLiteral("loadAppDb"));
    return false;
}

boost::shared_ptr<ApplicationDatabase> MainViewModel::createAppDatabase(const QString& where,
    const QString& operation, const std::string& path)
{
    // Cleared on each attempt, so that damage found by an earlier one cannot cause another backup.
    lastCreationFoundDamage_ = false;
    try {
        // Thrown inside the try block so that an empty path is logged and reported in the same way
        // as a failed open.
        if (path.empty())
            throw std::runtime_error("no writable application data folder");
        return ApplicationDatabaseSQLite::create(path);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        lastCreationFoundDamage_ = Base::AppDbCreationError::isDamage(failure);
        // Has to be called while the exception is being handled. The full text goes to the log,
        // while analytics gets only the short code.
        const QString diagnostic = QString::fromStdString(boost::current_exception_diagnostic_information(true));
        lumora::log::error(where.toStdString(), QStringLiteral("%1:%2").arg(operation, diagnostic).toStdString());
        sendEvent(QStringLiteral("Database"), QStringLiteral("Open Failed (%1)").arg(operation), failureCode(failure));
    }
    return nullptr;
}

void MainViewModel::setDatabasePath(const QString& path)
{
    databasePath_ = path;
}

void MainViewModel::setCompany(const QString& company)
{
    about_.companyName = company;
}

Feedback::MessageCenter* MainViewModel::messageCenter() const
{
    return messageCenter_.get();
}

} // namespace AppUtils::Qml

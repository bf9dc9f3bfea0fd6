/*
 * Keeps the application database in a file named app.db and holds it for the base class. The
 * constructor gives the path to the base and createAppDb() reads it back through databasePath(),
 * so a later setDatabasePath() decides which file the next creation opens.
 */
#include "apputils/MainViewModelWithDefaultAppDb.h"

#include "apputils/ApplicationDatabase.h"
#include "base/FileSystem.h"

#include <QDir>
#include <QStandardPaths>

#include <utility>

namespace AppUtils::Qml {

namespace {

// Empty when the data folder cannot be made: no database is opened elsewhere.
QString defaultDatabasePath()
{
    const QString folder = Base::FileSystem::location(QStandardPaths::AppLocalDataLocation, true, true);
    if (folder.isEmpty())
        return QString();
    return QStringLiteral("%1%2app.db").arg(QDir::toNativeSeparators(folder), QDir::separator());
}

} // namespace

MainViewModelWithDefaultAppDb::MainViewModelWithDefaultAppDb(QSharedPointer<SoftwareUpdate::Manager> updateManager,
    std::shared_ptr<lumora::http::HttpRequestsPool> requestsPool,
    std::unique_ptr<Feedback::MessageCenter>* messageCenter, const QString& stage)
    : MainViewModel(std::move(updateManager), std::move(requestsPool), messageCenter, stage)
{
    setDatabasePath(defaultDatabasePath());
}

MainViewModelWithDefaultAppDb::~MainViewModelWithDefaultAppDb()
{
    // The base destructor can no longer reach this class's overrides, so the share is dropped
    // here.
    database_.reset();
}

void MainViewModelWithDefaultAppDb::createAppDb()
{
    // The old share goes before the next database is opened, as both may use the same file. A
    // failed creation leaves null, which appDb() then returns.
    database_.reset();
    database_ = createAppDatabase(QStringLiteral("MainViewModelWithDefaultAppDb"), QStringLiteral("createAppDb"),
        databasePath().toStdString());
}

void MainViewModelWithDefaultAppDb::releaseAppDb()
{
    database_.reset();
}

boost::shared_ptr<ApplicationDatabase> MainViewModelWithDefaultAppDb::appDb() const
{
    return database_;
}

} // namespace AppUtils::Qml

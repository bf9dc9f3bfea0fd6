/*
 * Lets the base classes take the path first, then builds both stores on the one inherited
 * connection, so that they share it. The getters return shared pointers, and a copy held elsewhere
 * keeps its store alive after this object has gone.
 */
#include "apputils/ApplicationDatabaseSQLite.h"

#include "feedback/StorageSQLite.h"
#include "notification/StorageSQLite.h"

#include <boost/make_shared.hpp>

namespace AppUtils::Qml {

boost::shared_ptr<ApplicationDatabaseSQLite> ApplicationDatabaseSQLite::create(const std::string& path)
{
    return boost::make_shared<ApplicationDatabaseSQLite>(path);
}

// An exception from either store undoes what was already built and reaches the caller of create().
ApplicationDatabaseSQLite::ApplicationDatabaseSQLite(const std::string& path)
    : ApplicationDatabase(path),
      notificationStorage_(boost::make_shared<Notification::StorageSQLite>(connection_)),
      newsStorage_(boost::make_shared<Feedback::StorageSQLite>(connection_))
{
}

ApplicationDatabaseSQLite::~ApplicationDatabaseSQLite() = default;

boost::shared_ptr<Notification::Storage> ApplicationDatabaseSQLite::notificationStorage() const
{
    return notificationStorage_;
}

boost::shared_ptr<Feedback::NewsStorage> ApplicationDatabaseSQLite::newsStorage() const
{
    return newsStorage_;
}

} // namespace AppUtils::Qml

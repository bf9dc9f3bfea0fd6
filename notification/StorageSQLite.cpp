#include "notification/StorageSQLite.h"

#include "lumora/sqlite/SQLiteConnection.h"
#include "lumora/sqlite/SQLiteDbMetadata.h"
#include "lumora/sqlite/SQLiteTransaction.h"

#include <boost/exception/diagnostic_information.hpp>

namespace Notification {

using lumora::sqlite::Connection;

namespace {

const char* const versionName = "NotificationsStorageVersion";

} // namespace

StorageSQLite::StorageSQLite(boost::shared_ptr<Connection> connection)
    : connection_(std::move(connection))
{
    boost::shared_ptr<lumora::sqlite::Metadata> meta;
    {
        Connection::Lock lock(*connection_);
        meta = connection_->metadata(lock);
        // Raises when the meta table cannot be read. The first layout is the
        // only one, so no stored version asks for a migration.
        meta->get(lock, versionName, -1);
    }
    {
        Connection::Lock lock(*connection_);
        boost::shared_ptr<lumora::sqlite::Transaction> transaction = connection_->transaction(lock);
        try {
            if (!connection_->has_table(lock, "Notifications"))
                connection_->execute(lock,
                                     "CREATE TABLE IF NOT EXISTS Notifications (id BLOB PRIMARY KEY, title TEXT, "
                                     "description INT, type INT, timestamp INT, attributes TEXT) WITHOUT ROWID");
            transaction->commit(lock);
        } catch (...) {
            transaction->rollback(lock);
            logger_.error("Error: ", boost::current_exception_diagnostic_information(true));
        }
    }
    try {
        Connection::Lock lock(*connection_);
        meta->set(lock, versionName, currentVersion);
    } catch (...) {
        logger_.error("Error: ", boost::current_exception_diagnostic_information(true));
    }
}

StorageSQLite::~StorageSQLite() = default;

} // namespace Notification

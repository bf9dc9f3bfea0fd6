#include "feedback/StorageSQLite.h"

#include "lumora/sqlite/SQLiteConnection.h"
#include "lumora/sqlite/SQLiteDbMetadata.h"
#include "lumora/sqlite/SQLiteTransaction.h"

#include <boost/exception/diagnostic_information.hpp>

namespace Feedback {

using lumora::sqlite::Connection;

namespace {

const char* const versionName = "NewsStorageVersion";
const char* const firstLayoutVersionName = "StorageVersion";
const int firstLayoutVersion = 1;

} // namespace

StorageSQLite::StorageSQLite(boost::shared_ptr<Connection> connection)
    : connection_(std::move(connection))
{
    boost::shared_ptr<lumora::sqlite::Metadata> meta;
    int version = -1;
    {
        Connection::Lock lock(*connection_);
        meta = connection_->metadata(lock);
        version = meta->get(lock, versionName, -1);
        if (version == -1)
            version = meta->get(lock, firstLayoutVersionName, -1);
    }
    {
        Connection::Lock lock(*connection_);
        boost::shared_ptr<lumora::sqlite::Transaction> transaction = connection_->transaction(lock);
        try {
            if (!connection_->has_table(lock, "News")) {
                connection_->execute(lock, "CREATE TABLE IF NOT EXISTS News (id BLOB PRIMARY KEY, state INT) WITHOUT ROWID");
                version = currentVersion;
            }
            transaction->commit(lock);
        } catch (...) {
            transaction->rollback(lock);
            logger_.error("Error: ", boost::current_exception_diagnostic_information(true));
        }
    }
    // A table of the first layout keeps its version until it has been migrated.
    if (version == firstLayoutVersion)
        return;
    try {
        Connection::Lock lock(*connection_);
        meta->set(lock, versionName, currentVersion);
    } catch (...) {
        logger_.error("Error: ", boost::current_exception_diagnostic_information(true));
    }
}

StorageSQLite::~StorageSQLite() = default;

} // namespace Feedback

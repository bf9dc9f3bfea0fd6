/*
 * Opens the database file, checks it before any setting is applied, and then serves meta values
 * and SQL over one shared connection. Each operation takes the connection's lock for itself, and
 * the destructor closes the connection explicitly.
 */
#include "base/ApplicationDatabase.h"

#include "base/AppDbCreationError.h"

#include "lumora/sqlite/SQLiteConnection.h"
#include "lumora/sqlite/SQLiteDbMetadata.h"

namespace Base {

using lumora::sqlite::Connection;

namespace {

// Run from top to bottom: with exclusive locking set before a file first switches to WAL, SQLite
// needs no shared-memory index file.
const char* const connectionSettings[] = {
    "PRAGMA locking_mode = EXCLUSIVE",
    "PRAGMA synchronous = NORMAL",
    "PRAGMA journal_mode = WAL",
    "PRAGMA temp_store = MEMORY",
};

} // namespace

ApplicationDatabase::ApplicationDatabase(const std::string& path)
    : connection_(Connection::open(path, lumora::sqlite::ReadWrite | lumora::sqlite::Create))
{
    std::string report;
    std::exception_ptr failure;
    bool sound = false;
    {
        Connection::Lock lock(*connection_);
        sound = connection_->quick_integrity_check(lock, report, -1, failure);
    }
    if (!sound) {
        {
            // Closed, so that the caller can move the file aside.
            Connection::Lock lock(*connection_);
            // A constructor that throws never reaches its own destructor, so the close there would
            // not happen.
            connection_->close(lock);
        }
        // A check that ended early is damage only when its own error says so;
        // a locked or unreadable file raises that error.
        if (failure && !AppDbCreationError::isDamage(failure))
            std::rethrow_exception(failure);
        // Reached when the check finished with a bad result, or when its own error means damage.
        throw AppDbCreationError(report);
    }
    for (const char* sql : connectionSettings) {
        Connection::Lock lock(*connection_);
        connection_->execute(lock, sql);
    }
}

ApplicationDatabase::~ApplicationDatabase()
{
    if (connection_) {
        // An exception leaving a destructor would end the program.
        try {
            Connection::Lock lock(*connection_);
            connection_->close(lock);
        } catch (...) {
            // The connection's destructor tries again.
        }
        // Gives up this object's share only; another holder keeps the connection object, though it
        // has been closed by then.
        connection_.reset();
    }
}

std::string ApplicationDatabase::value(const std::string& name)
{
    // metadata() takes and releases its own lock, so it is called before the lock below and the
    // two never nest.
    boost::shared_ptr<lumora::sqlite::Metadata> meta = metadata();
    Connection::Lock lock(*connection_);
    return meta->get(lock, name, std::string());
}

void ApplicationDatabase::setValue(const std::string& name, const std::string& value)
{
    boost::shared_ptr<lumora::sqlite::Metadata> meta = metadata();
    Connection::Lock lock(*connection_);
    meta->set(lock, name, value);
}

int ApplicationDatabase::execute(const std::string& sql)
{
    Connection::Lock lock(*connection_);
    return connection_->execute(lock, sql);
}

boost::shared_ptr<lumora::sqlite::Metadata> ApplicationDatabase::metadata()
{
    Connection::Lock lock(*connection_);
    return connection_->metadata(lock);
}

bool ApplicationDatabase::quick_integrity_check(std::string& report, int maximum)
{
    Connection::Lock lock(*connection_);
    return connection_->quick_integrity_check(lock, report, maximum);
}

} // namespace Base

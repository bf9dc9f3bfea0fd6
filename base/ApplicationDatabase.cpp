#include "base/ApplicationDatabase.h"

#include "base/AppDbCreationError.h"

#include "lumora/sqlite/SQLiteConnection.h"
#include "lumora/sqlite/SQLiteDbMetadata.h"

namespace Base {

using lumora::sqlite::Connection;

namespace {

const char* const connectionSettings[] = {
    "PRAGMA locking_mode = EXCLUSIVE",
    "PRAGMA synchronous = NORMAL",
    "PRAGMA journal_mode = WAL",
    "PRAGMA temp_store = MEMORY",
};

// The quick check reports any failure as its result. When the file cannot
// even be read for a reason other than damage (locked by another connection,
// unreadable), that SQLite error is the true answer.
std::exception_ptr accessFailure(Connection& connection)
{
    try {
        Connection::Lock lock(connection);
        connection.execute(lock, "PRAGMA schema_version");
    } catch (...) {
        std::exception_ptr failure = std::current_exception();
        if (!AppDbCreationError::isDamage(failure))
            return failure;
    }
    return nullptr;
}

} // namespace

ApplicationDatabase::ApplicationDatabase(const std::string& path)
    : connection_(Connection::open(path, lumora::sqlite::ReadWrite | lumora::sqlite::Create))
{
    std::string report;
    bool sound = false;
    {
        Connection::Lock lock(*connection_);
        sound = connection_->quick_integrity_check(lock, report, -1);
    }
    if (!sound) {
        const std::exception_ptr cause = accessFailure(*connection_);
        {
            // Closed, so that the caller can move the file aside.
            Connection::Lock lock(*connection_);
            connection_->close(lock);
        }
        if (cause)
            std::rethrow_exception(cause);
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
        try {
            Connection::Lock lock(*connection_);
            connection_->close(lock);
        } catch (...) {
            // The connection's destructor tries again.
        }
        connection_.reset();
    }
}

std::string ApplicationDatabase::value(const std::string& name)
{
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

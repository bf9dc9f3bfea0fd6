#include "feedback/StorageSQLite.h"

#include "feedback/NewsFragmentDatabaseEntry.h"

#include "base/LayoutMark.h"

#include "lumora/Text.h"
#include "lumora/sqlite/SQLiteConnection.h"
#include "lumora/sqlite/SQLiteDataReader.h"
#include "lumora/sqlite/SQLiteDbMetadata.h"
#include "lumora/sqlite/SQLiteStatement.h"
#include "lumora/sqlite/SQLiteTransaction.h"

#include <boost/exception/diagnostic_information.hpp>

#include <stdexcept>

namespace Feedback {

using lumora::sqlite::Connection;

namespace {

const char* const versionName = "NewsStorageVersion";
const char* const firstLayoutVersionName = "StorageVersion";

const char* const createSql = "CREATE TABLE IF NOT EXISTS News (id BLOB PRIMARY KEY, state INT) WITHOUT ROWID";
const char* const selectSql = "SELECT id, state FROM News WHERE id = ?";
const char* const selectWatchedSql = "SELECT watched FROM News WHERE id = ?";
const char* const upsertSql = "INSERT INTO News (id,  state)VALUES           (?,   ?)"
                              "ON CONFLICT(id) DO UPDATE SET state=excluded.state";
const char* const renameSql = "ALTER TABLE News RENAME COLUMN watched to state";
// Column names compare as the statements name them: letter case ignored.
const char* const columnsSql = "SELECT count(*), count(CASE WHEN name = 'state' COLLATE NOCASE THEN 1 END), "
                               "count(CASE WHEN name = 'watched' COLLATE NOCASE THEN 1 END) "
                               "FROM pragma_table_info('News')";
const char* const watchedSql = "UPDATE News SET state = ? WHERE state = 1";

// The first layout's watched flag 1 is this state.
constexpr int watchedState = 2;

// Longer keys are cut in the log line.
constexpr std::size_t loggedKeyLength = 60;

// The story's row of a select by its key, or the reader at its end.
boost::shared_ptr<lumora::sqlite::DataReader> rowOf(
    Connection& connection, const Connection::Lock& lock, const char* sql, const std::string& key)
{
    boost::shared_ptr<lumora::sqlite::Statement> select = connection.statement(lock, sql);
    select->bind(lock, 0, key);
    return select->reader(lock);
}

} // namespace

StorageSQLite::StorageSQLite(boost::shared_ptr<Connection> connection)
    : connection_(std::move(connection))
{
    int version = storedVersion();
    if (version > currentVersion) {
        // A newer program's layout: its mark stays, and so does its table or
        // its lack of one; no table of this layout is made.
        logger_.warning("NewsStorageVersion ", version, " is newer than ", currentVersion, "; kept as it is");
        return;
    }
    createTable(version);
    // The table's own columns tell its layout, whatever the mark says: an
    // earlier release could leave a first-layout table marked 0, 2 or not at
    // all, and a migrated one marked only 1 under the first layout's name.
    const TableLayout layout = tableLayout();
    if (layout == TableLayout::Unknown)
        return; // logged; nothing is migrated or marked
    if (layout == TableLayout::First)
        version = 1;
    else if (layout == TableLayout::Current)
        version = currentVersion;
    if (version != currentVersion && !migrateTo(version, currentVersion))
        return; // the next start tries again
    if (layout == TableLayout::Neither) {
        logger_.warning("the News table has neither a state nor a watched column; NewsStorageVersion is not written");
        return;
    }
    writeVersion();
}

StorageSQLite::~StorageSQLite() = default;

int StorageSQLite::storedVersion()
{
    // Raises when the meta table cannot be read.
    Connection::Lock lock(*connection_);
    connection_->metadata(lock);
    Base::LayoutMark mark = Base::LayoutMark::read(*connection_, lock, versionName);
    const char* name = versionName;
    if (mark.absent()) {
        mark = Base::LayoutMark::read(*connection_, lock, firstLayoutVersionName);
        name = firstLayoutVersionName;
    }
    if (mark.unknown()) {
        // Its layout cannot be told: nothing is created, migrated or marked.
        logger_.warning(name, " ", mark.description(), " is no layout version; the database is left as it is");
        throw std::runtime_error(std::string(name) + " " + mark.description() + " is no layout version");
    }
    return mark.valueOr(-1);
}

void StorageSQLite::createTable(int& version)
{
    Connection::Lock lock(*connection_);
    // Raises when no transaction can be begun.
    boost::shared_ptr<lumora::sqlite::Transaction> transaction = connection_->transaction(lock);
    try {
        if (!connection_->has_table(lock, "News")) {
            connection_->execute(lock, createSql);
            version = currentVersion;
        }
        transaction->commit(lock);
    } catch (...) {
        transaction->rollback(lock);
        logCurrentException();
    }
}

StorageSQLite::TableLayout StorageSQLite::tableLayout()
{
    try {
        Connection::Lock lock(*connection_);
        const auto reader = connection_->statement(lock, columnsSql)->reader(lock);
        int columns = 0;
        int state = 0;
        int watched = 0;
        if (!reader->eof()) {
            reader->get(lock, 0, columns);
            reader->get(lock, 1, state);
            reader->get(lock, 2, watched);
        }
        if (columns == 0)
            return TableLayout::Missing;
        if (state > 0 && watched > 0)
            return TableLayout::Both;
        if (state > 0)
            return TableLayout::Current;
        if (watched > 0)
            return TableLayout::First;
        return TableLayout::Neither;
    } catch (...) {
        logCurrentException();
        return TableLayout::Unknown;
    }
}

void StorageSQLite::writeVersion()
{
    try {
        Connection::Lock lock(*connection_);
        connection_->metadata(lock)->set(lock, versionName, currentVersion);
    } catch (...) {
        logCurrentException();
    }
}

void StorageSQLite::migrate(int from, int to)
{
    migrateTo(from, to);
}

bool StorageSQLite::migrateTo(int from, int to)
{
    // Only a known older layout migrates: none stored (-1), 0 and newer ones do not.
    if (from <= 0 || from >= to)
        return true;
    Connection::Lock lock(*connection_);
    try {
        boost::shared_ptr<lumora::sqlite::Transaction> transaction = connection_->transaction(lock);
        try {
            if (from <= 1) {
                // Watched stories (1) become state 2; unwatched ones stay 0.
                connection_->execute(lock, renameSql);
                boost::shared_ptr<lumora::sqlite::Statement> update = connection_->statement(lock, watchedSql);
                update->bind(lock, 0, watchedState);
                update->execute(lock);
            }
            transaction->commit(lock);
        } catch (...) {
            // Nothing of a half-done step is kept: the old layout stays whole.
            transaction->rollback(lock);
            throw;
        }
    } catch (...) {
        logCurrentException("Migration error: ");
        outdatedLayout_ = true;
        return false;
    }
    outdatedLayout_ = false;
    return true;
}

std::optional<int> StorageSQLite::state(const NewsId& id)
{
    const std::string key = id.key();
    // After a failed migration the answer is still in the first layout.
    if (outdatedLayout_)
        return firstLayoutState(key);
    Connection::Lock lock(*connection_);
    const auto reader = rowOf(*connection_, lock, selectSql, key);
    if (reader->eof())
        return std::nullopt;
    // Asked before the row is read, which converts what it finds.
    const boost::optional<int> stored = reader->integer<int>(lock, 1);
    NewsFragmentDatabaseEntry row;
    row.readFrom(*reader, lock);
    if (!stored)
        return unknownStateOf(key);
    return row.state;
}

std::optional<int> StorageSQLite::firstLayoutState(const std::string& key)
{
    Connection::Lock lock(*connection_);
    const auto reader = rowOf(*connection_, lock, selectWatchedSql, key);
    if (reader->eof())
        return std::nullopt;
    const boost::optional<int> watched = reader->integer<int>(lock, 0);
    if (!watched)
        return unknownStateOf(key);
    // 0, not watched: as a story never stored.
    if (*watched == 1)
        return watchedState;
    return std::nullopt;
}

int StorageSQLite::unknownStateOf(const std::string& key)
{
    if (unknownStateKeys_.insert(key).second)
        logger_.warning("the stored state of ", lumora::shortLineForLog(key, loggedKeyLength),
            " is no whole number; it is kept and the story is not counted as new");
    return unknownState;
}

void StorageSQLite::setState(const NewsId& id, int state)
{
    // The first layout has no state column: the write fails and is logged.
    try {
        const NewsFragmentDatabaseEntry row{id.key(), state};
        Connection::Lock lock(*connection_);
        boost::shared_ptr<lumora::sqlite::Statement> upsert = connection_->statement(lock, upsertSql);
        row.bindTo(*upsert, lock, 0);
        upsert->execute(lock);
    } catch (...) {
        logCurrentException();
    }
}

void StorageSQLite::logCurrentException(const char* prefix)
{
    logger_.error(prefix, boost::current_exception_diagnostic_information(true));
}

} // namespace Feedback

#include "notification/StorageSQLite.h"

#include "notification/NotificationDatabaseEntry.h"

#include "base/LayoutMark.h"

#include "lumora/sqlite/SQLiteConnection.h"
#include "lumora/sqlite/SQLiteDataReader.h"
#include "lumora/sqlite/SQLiteDbMetadata.h"
#include "lumora/sqlite/SQLiteStatement.h"
#include "lumora/sqlite/SQLiteTransaction.h"

#include <boost/exception/diagnostic_information.hpp>
#include <boost/uuid/random_generator.hpp>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace Notification {

using lumora::sqlite::Connection;

namespace {

const char* const versionName = "NotificationsStorageVersion";

const char* const createSql = "CREATE TABLE IF NOT EXISTS Notifications (id BLOB PRIMARY KEY, title TEXT, "
                              "description INT, type INT, timestamp INT, attributes TEXT) WITHOUT ROWID";
const char* const insertSql = "INSERT INTO Notifications (id,  title,  description,  type,  timestamp,  attributes)"
                              "VALUES                    (?,   ?,      ?,            ?,     ?,          ?)";
const char* const updateSql =
    "UPDATE Notifications SET title = ?, description = ?, type = ?, timestamp = ?, attributes = ? WHERE id = ?";
const char* const selectSql =
    "SELECT id, title, description, type, timestamp, attributes FROM Notifications ORDER BY title DESC";
const char* const deleteSql = "DELETE FROM Notifications WHERE id = ?";
const char* const deleteAllSql = "DELETE FROM Notifications";
// Only a table of the older layout, with row ids, lets its key be NULL.
const char* const countWithoutIdSql = "SELECT count(*) FROM Notifications WHERE id IS NULL";
const char* const selectWithoutIdSql = "SELECT rowid FROM Notifications WHERE id IS NULL";
const char* const giveIdSql = "UPDATE Notifications SET id = ? WHERE rowid = ? AND id IS NULL";

// Columns of selectSql.
constexpr int idColumn = 0;
constexpr int typeColumn = 3;
constexpr int timestampColumn = 4;

boost::uuids::uuid freshId()
{
    return boost::uuids::random_generator()();
}

// The rowids of the rows whose id is NULL; none for a table without row ids,
// which cannot hold one.
std::vector<std::int64_t> rowsWithoutId(Connection& connection, const Connection::Lock& lock)
{
    std::vector<std::int64_t> rowids;
    std::int64_t count = 0;
    {
        const auto reader = connection.statement(lock, countWithoutIdSql)->reader(lock);
        if (!reader->eof())
            reader->get(lock, 0, count);
    }
    if (count == 0)
        return rowids;
    const auto reader = connection.statement(lock, selectWithoutIdSql)->reader(lock);
    for (; !reader->eof(); reader->next()) {
        std::int64_t rowid = 0;
        reader->get(lock, 0, rowid);
        rowids.push_back(rowid);
    }
    return rowids;
}

void giveFreshId(Connection& connection, const Connection::Lock& lock, std::int64_t rowid)
{
    const boost::uuids::uuid id = freshId();
    boost::shared_ptr<lumora::sqlite::Statement> statement = connection.statement(lock, giveIdSql);
    statement->bind(lock, 0, id);
    statement->bind(lock, 1, rowid);
    statement->execute(lock);
}

} // namespace

StorageSQLite::StorageSQLite(boost::shared_ptr<Connection> connection)
    : connection_(std::move(connection))
{
    int version = -1;
    {
        // Raises when the meta table cannot be read.
        Connection::Lock lock(*connection_);
        connection_->metadata(lock);
        const Base::LayoutMark mark = Base::LayoutMark::read(*connection_, lock, versionName);
        if (mark.unknown()) {
            // Its layout cannot be told: nothing is created, migrated or marked.
            logger_.warning(
                versionName, " ", mark.description(), " is no layout version; the database is left as it is");
            throw std::runtime_error(std::string(versionName) + " " + mark.description() + " is no layout version");
        }
        version = mark.valueOr(-1);
    }
    if (version > currentVersion) {
        // A newer program's layout: its mark stays, so that it does not
        // migrate its table again, and no table of this layout is made where
        // it has none; the columns named here are used where it has one.
        logger_.warning("NotificationsStorageVersion ", version, " is newer than ", currentVersion,
            "; kept as it is");
        return;
    }
    createTable(version);
    if (version != currentVersion)
        migrate(version);
    writeVersion();
}

StorageSQLite::~StorageSQLite() = default;

void StorageSQLite::createTable(int& version)
{
    Connection::Lock lock(*connection_);
    // Raises when no transaction can be begun.
    boost::shared_ptr<lumora::sqlite::Transaction> transaction = connection_->transaction(lock);
    try {
        if (!connection_->has_table(lock, "Notifications")) {
            connection_->execute(lock, createSql);
            // Compiled once while the table is new; the statement itself is not kept.
            connection_->statement(lock, insertSql);
            version = currentVersion;
        }
        transaction->commit(lock);
    } catch (...) {
        transaction->rollback(lock);
        logCurrentException();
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

boost::uuids::uuid StorageSQLite::add(const StorageEntry& entry)
{
    StorageEntry fresh = entry;
    fresh.id = boost::none;
    return insert(fresh);
}

boost::uuids::uuid StorageSQLite::insert(const StorageEntry& entry)
{
    // Taken before any statement, so a failed insert still hands out an id.
    const boost::uuids::uuid id = freshId();
    try {
        NotificationDatabaseEntry row(entry);
        row.id = id;
        Connection::Lock lock(*connection_);
        boost::shared_ptr<lumora::sqlite::Statement> statement = connection_->statement(lock, insertSql);
        statement->bind<0, 1, 2, 3, 4, 5>(lock, row, 0);
        statement->execute(lock);
    } catch (...) {
        logCurrentException();
    }
    return id;
}

boost::uuids::uuid StorageSQLite::save(const StorageEntry& entry)
{
    if (!entry.id)
        return insert(entry);
    try {
        const NotificationDatabaseEntry row(entry);
        Connection::Lock lock(*connection_);
        boost::shared_ptr<lumora::sqlite::Statement> statement = connection_->statement(lock, updateSql);
        // The id first: it checks that all six parameters are there.
        statement->bind<0>(lock, row, 5);
        statement->bind<1, 2, 3, 4, 5>(lock, row, 0);
        statement->execute(lock);
    } catch (...) {
        logCurrentException();
    }
    return *entry.id;
}

std::vector<StorageEntry> StorageSQLite::list()
{
    std::vector<StorageEntry> entries;
    try {
        Connection::Lock lock(*connection_);
        // remove and save would never find a NULL id: such a row gets one of
        // its own. The first failed write leaves the rest as they are.
        const std::vector<std::int64_t> withoutId = rowsWithoutId(*connection_, lock);
        try {
            for (const std::int64_t rowid : withoutId)
                giveFreshId(*connection_, lock, rowid);
        } catch (...) {
            logCurrentException();
        }
        boost::shared_ptr<lumora::sqlite::DataReader> reader = connection_->statement(lock, selectSql)->reader(lock);
        int missingIds = 0;
        int unknownIds = 0;
        int unknownRows = 0;
        for (; !reader->eof(); reader->next()) {
            try {
                // Asked before the record is read, which converts what it finds.
                // remove and save bind the id as a blob, which equals no text,
                // number or NULL: such a row could never be dismissed.
                const bool idMissing = reader->isNull(lock, idColumn);
                const bool idKnown = reader->isBlob(lock, idColumn);
                const bool known = reader->integer<int>(lock, typeColumn)
                    && reader->integer<std::int64_t>(lock, timestampColumn);
                if (idMissing) {
                    ++missingIds;
                    continue;
                }
                if (!idKnown) {
                    ++unknownIds;
                    continue;
                }
                NotificationDatabaseEntry row;
                reader->get(lock, row);
                if (!known) {
                    ++unknownRows;
                    continue;
                }
                entries.push_back(row.toStorageEntry());
            } catch (...) {
                logCurrentException();
            }
        }
        if (missingIds > 0)
            logger_.warning("stored notifications without an id: ", missingIds,
                "; not listed, the table keeps them");
        if (unknownIds > 0)
            logger_.warning("stored notifications whose id is no blob: ", unknownIds,
                "; not listed, the table keeps them");
        if (unknownRows > 0)
            logger_.warning("stored notifications whose type or time is no integer: ", unknownRows,
                "; not listed, the table keeps them");
    } catch (...) {
        logCurrentException();
        entries.clear();
    }
    return entries;
}

void StorageSQLite::remove(const boost::uuids::uuid& id)
{
    try {
        Connection::Lock lock(*connection_);
        boost::shared_ptr<lumora::sqlite::Statement> statement = connection_->statement(lock, deleteSql);
        statement->bind(lock, 0, id);
        statement->execute(lock);
    } catch (...) {
        logCurrentException();
    }
}

void StorageSQLite::removeAll()
{
    try {
        Connection::Lock lock(*connection_);
        connection_->execute(lock, deleteAllSql);
    } catch (...) {
        logCurrentException();
    }
}

void StorageSQLite::migrate(int)
{
}

void StorageSQLite::logCurrentException()
{
    logger_.error("Error: ", boost::current_exception_diagnostic_information(true));
}

} // namespace Notification

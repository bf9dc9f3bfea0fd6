/*
 * Owns one SQLite handle and makes the statements, transactions and metadata that work on it.
 * Callers lock the connection and pass the Lock in; checkLock refuses a lock on another
 * connection, and handle() refuses a closed database. Raw statement handles are also tracked here
 * through weak references, so closing can finalize those still held elsewhere. Internal queries
 * take the same path as outside ones: statement, bind, reader.
 */
#include "lumora/sqlite/SQLiteConnection.h"

#include "lumora/MakeSharedHelper.h"
#include "lumora/sqlite/SQLiteDataReader.h"
#include "lumora/sqlite/SQLiteDbMetadata.h"
#include "lumora/sqlite/SQLiteStatement.h"
#include "lumora/sqlite/SQLiteTransaction.h"

#include <boost/algorithm/string/join.hpp>
#include <boost/exception/diagnostic_information.hpp>
#include <boost/format.hpp>
#include <boost/make_shared.hpp>
#include <boost/thread/lock_guard.hpp>
#include <boost/throw_exception.hpp>

#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>

namespace lumora::sqlite {

Connection::Connection() : api_(SQLiteAPI::instance()) {}

Connection::~Connection()
{
    boost::lock_guard<boost::recursive_mutex> guard(lockable());
    if (db_) {
        // Finalizing comes first, since SQLite does not close a handle with live statements. An
        // exception must not leave a destructor, so errors end in the handler below.
        try {
            finalizeStatements();
            api_->close(db_);
            db_ = nullptr;
        } catch (...) {
            // The handle stays with SQLite.
        }
    }
}

// The object has to be owned by a shared_ptr, because statement(), transaction() and metadata()
// call shared_from_this().
boost::shared_ptr<Connection> Connection::open(const std::string& path, int flags)
{
    boost::shared_ptr<Connection> connection = boost::make_shared<MakeSharedHelper<Connection>>();
    // On failure SQLite may still have returned a handle; the destructor closes it.
    connection->api_->open(path, flags, &connection->db_);
    return connection;
}

// A Lock argument shows that some connection is locked, not that it is this one; with two
// databases open they are easily mixed up.
void Connection::checkLock(const Lock& lock) const
{
    if (!lock.owns_lock(this))
        boost::throw_exception(std::runtime_error("connection: invalid lock"), BOOST_CURRENT_LOCATION);
}

// After close() the handle is null, so later calls raise here and do not pass null to SQLite.
sqlite3* Connection::handle() const
{
    if (!db_)
        boost::throw_exception(std::runtime_error("connection: database is closed"), BOOST_CURRENT_LOCATION);
    return db_;
}

// Entries whose statement is gone are dropped before the new one is added, so the list does not
// grow with the number of statements prepared over time.
void Connection::adopt(const boost::shared_ptr<StatementHandle>& statement)
{
    statements_.erase(std::remove_if(statements_.begin(), statements_.end(),
                                     [](const boost::weak_ptr<StatementHandle>& s) { return s.expired(); }),
                      statements_.end());
    statements_.push_back(statement);
}

void Connection::finalizeStatements()
{
    // Statements still held elsewhere would keep SQLite from closing the file.
    for (const auto& weak : statements_) {
        // The strong reference keeps the handle object in place during the work. Setting stmt to
        // null tells a surviving Statement that there is nothing left to finalize.
        if (auto statement = weak.lock()) {
            if (statement->stmt) {
                api_->finalize(statement->stmt);
                statement->stmt = nullptr;
            }
        }
    }
    statements_.clear();
}

// Closing again is a no-op. If SQLite refuses, the exception leaves before db_ is cleared, and the
// connection still counts as open.
void Connection::close(const Lock& lock)
{
    checkLock(lock);
    if (!db_)
        return;
    finalizeStatements();
    api_->close(db_);
    db_ = nullptr;
}

bool Connection::is_open(const Lock& lock) const
{
    checkLock(lock);
    return db_ != nullptr;
}

bool Connection::is_readonly(const Lock& lock) const
{
    checkLock(lock);
    return api_->db_readonly(handle(), "main");
}

std::string Connection::filename(const Lock& lock) const
{
    checkLock(lock);
    const char* name = api_->db_filename(handle(), "main");
    // SQLite may give null for a temporary or in-memory database, which becomes an empty string
    // here.
    return name ? name : "";
}

std::int64_t Connection::last_insert_rowid(const Lock& lock) const
{
    checkLock(lock);
    return api_->last_insert_rowid(handle());
}

int Connection::changes(const Lock& lock) const
{
    checkLock(lock);
    return api_->changes(handle());
}

// Runs the whole text and discards rows. The result counts the last INSERT, UPDATE or DELETE:
// inserting three rows and then deleting one returns 1. Without such a statement it is the count
// left from earlier.
int Connection::execute(const Lock& lock, const std::string& sql)
{
    checkLock(lock);
    api_->execute(handle(), sql, nullptr, nullptr, nullptr);
    return changes(lock);
}

boost::shared_ptr<Statement> Connection::statement(const Lock& lock, const std::string& sql)
{
    checkLock(lock);
    sqlite3* db = handle();
    boost::shared_ptr<Statement> statement =
        boost::make_shared<MakeSharedHelper<Statement>>(api_, boost::weak_ptr<Connection>(shared_from_this()));
    // Prepare writes straight into the shared handle, and adoption follows success, so SQL that
    // fails to compile leaves no entry in the list.
    api_->prepare(db, sql, &statement->handle_->stmt);
    adopt(statement->handle_);
    return statement;
}

// The outermost transaction is remembered weakly. While it is still referenced, further calls
// return inner transactions tied to it; once it is gone, the next call starts a new outermost one.
// The lifetime of the object decides, not whether its work is finished.
boost::shared_ptr<Transaction> Connection::transaction(const Lock& lock)
{
    checkLock(lock);
    if (boost::shared_ptr<TopmostTransaction> topmost = topmost_.lock())
        return boost::make_shared<MakeSharedHelper<InnerTransaction>>(lock, shared_from_this(), topmost);

    boost::shared_ptr<TopmostTransaction> topmost =
        boost::make_shared<MakeSharedHelper<TopmostTransaction>>(lock, shared_from_this());
    // Recorded after construction, so a constructor that throws leaves no outermost transaction
    // behind.
    topmost_ = topmost;
    return topmost;
}

// The table is made on first use, so this call may write to the file, and it raises on a read-only
// database without the table.
boost::shared_ptr<Metadata> Connection::metadata(const Lock& lock)
{
    checkLock(lock);
    boost::shared_ptr<Metadata> metadata =
        boost::make_shared<MakeSharedHelper<Metadata>>(boost::weak_ptr<Connection>(shared_from_this()));
    if (!metadata->exists(lock))
        metadata->create(lock);
    return metadata;
}

// Both strings are bound in place and stay valid because the caller holds them until this returns.
// A null second means that the SQL has a single placeholder.
int Connection::countOf(const Lock& lock, const std::string& sql, const std::string& first,
                        const std::string* second)
{
    boost::shared_ptr<Statement> query = statement(lock, sql);
    query->bind(lock, 0, first);
    if (second)
        query->bind(lock, 1, *second);
    boost::shared_ptr<DataReader> reader = query->reader(lock);
    int count = 0;
    if (!reader->eof())
        reader->get(lock, 0, count);
    return count;
}

bool Connection::has_table(const Lock& lock, const std::string& table)
{
    checkLock(lock);
    return countOf(lock, "SELECT count(*) FROM pragma_table_info(?)", table, nullptr) > 0;
}

bool Connection::has_column(const Lock& lock, const std::string& table, const std::string& column)
{
    checkLock(lock);
    // A column name occurs once in a table, so the count is 0 or 1. This comparison is
    // case-sensitive, although SQLite matches column names in SQL without regard to case.
    return countOf(lock, "SELECT count(*) FROM pragma_table_info(?) WHERE name = ?", table, &column) == 1;
}

bool Connection::has_index(const Lock& lock, const std::string& table, const std::string& index)
{
    checkLock(lock);
    return countOf(lock, "SELECT count(*) FROM pragma_index_list(?) WHERE name = ?", table, &index) == 1;
}

// The exception object is discarded, but its description is still in report.
bool Connection::quick_integrity_check(const Lock& lock, std::string& report, int maximum)
{
    std::exception_ptr failure;
    return integrityCheck(lock, "quick_check", report, maximum, failure);
}

bool Connection::quick_integrity_check(const Lock& lock, std::string& report, int maximum,
                                       std::exception_ptr& failure)
{
    return integrityCheck(lock, "quick_check", report, maximum, failure);
}

bool Connection::full_integrity_check(const Lock& lock, std::string& report, int maximum)
{
    std::exception_ptr failure;
    return integrityCheck(lock, "integrity_check", report, maximum, failure);
}

bool Connection::full_integrity_check(const Lock& lock, std::string& report, int maximum,
                                      std::exception_ptr& failure)
{
    return integrityCheck(lock, "integrity_check", report, maximum, failure);
}

// There are three outcomes. True leaves report untouched; false with a null failure means the
// check ran and report lists its findings; false with failure set means the check could not be
// completed.
bool Connection::integrityCheck(const Lock& lock, const char* pragma, std::string& report, int maximum,
                                std::exception_ptr& failure)
{
    // Outside the try block, so a wrong lock reaches the caller and is not reported as a failed
    // check.
    checkLock(lock);
    failure = nullptr;
    const std::string sql = maximum < 0
        ? std::string("PRAGMA ") + pragma
        : (boost::format(std::string("PRAGMA ") + pragma + "(%1%)") % maximum).str();
    try {
        std::vector<std::string> lines;
        boost::shared_ptr<Statement> check = statement(lock, sql);
        boost::shared_ptr<DataReader> reader = check->reader(lock);
        // The reader already stands on the first row, so the loop reads before it advances.
        for (; !reader->eof(); reader->next()) {
            std::string line;
            reader->get(lock, 0, line);
            lines.push_back(std::move(line));
        }
        if (lines.size() == 1 && lines.front() == "ok")
            return true;
        report = boost::algorithm::join(lines, "\n");
        return false;
    } catch (...) {
        // Damaged, locked or unreadable: only the error itself tells which.
        failure = std::current_exception();
        report = boost::current_exception_diagnostic_information(true);
        return false;
    }
}

// Replaces the destination's content. With fromFile the path is loaded into this connection,
// otherwise this connection is saved to the path.
void Connection::backup(const Lock& lock, const std::string& path, bool fromFile)
{
    checkLock(lock);
    sqlite3* db = handle();
    // Private to this call and not locked: nobody else can reach it.
    boost::shared_ptr<Connection> file = Connection::open(path, ReadWrite | Create);
    sqlite3* destination = fromFile ? db : file->db_;
    sqlite3* source = fromFile ? file->db_ : db;

    // The copy has to be finished before file goes out of scope, or its connection could not be
    // closed.
    sqlite3_backup* copy = api_->backup_init(destination, source);
    try {
        api_->backup_step(copy, -1);
    } catch (...) {
        // The step's error is the one to report, so an error while finishing is swallowed and the
        // first one is rethrown.
        try {
            api_->backup_finish(copy);
        } catch (...) {
        }
        throw;
    }
    // The step has returned SQLITE_DONE, so the copy is complete; finishing releases the object
    // and its error is dropped.
    try {
        api_->backup_finish(copy);
    } catch (...) {
    }
}

} // namespace lumora::sqlite

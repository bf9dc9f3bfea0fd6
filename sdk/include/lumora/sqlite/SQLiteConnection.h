#pragma once

#include "lumora/sqlite/SQLiteAPI.h"

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/thread/lockable_adapter.hpp>
#include <boost/thread/recursive_mutex.hpp>
#include <boost/thread/strict_lock.hpp>
#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace lumora::sqlite {

class Statement;
class Transaction;
class TopmostTransaction;
class Metadata;
struct StatementHandle;

// One open database file and the unit of locking: every operation but open()
// takes a strict lock on this very connection as proof that the caller holds
// its (recursive) mutex. Objects made from it hold it weakly.
class Connection : public boost::enable_shared_from_this<Connection>,
                   public boost::lockable_adapter<boost::recursive_mutex> {
public:
    using Lock = boost::strict_lock<Connection>;

    static boost::shared_ptr<Connection> open(const std::string& path, int flags);
    virtual ~Connection();

    void close(const Lock& lock);
    bool is_open(const Lock& lock) const;
    bool is_readonly(const Lock& lock) const;
    std::string filename(const Lock& lock) const;
    std::int64_t last_insert_rowid(const Lock& lock) const;
    int changes(const Lock& lock) const;

    // Runs every statement of the text; returns the change count after the last.
    int execute(const Lock& lock, const std::string& sql);
    boost::shared_ptr<Statement> statement(const Lock& lock, const std::string& sql);
    // A transaction, or a savepoint while the last topmost transaction object is still held.
    boost::shared_ptr<Transaction> transaction(const Lock& lock);
    // The meta table's object; creates the table when it is missing.
    boost::shared_ptr<Metadata> metadata(const Lock& lock);

    bool has_table(const Lock& lock, const std::string& table);
    bool has_column(const Lock& lock, const std::string& table, const std::string& column);
    bool has_index(const Lock& lock, const std::string& table, const std::string& index);

    // True when SQLite reports just "ok"; otherwise false with the report set.
    // A negative maximum leaves SQLite's own limit. A check that could not run
    // to its end is reported too; the forms with failure also hand back the
    // error that ended it there (null when the check ran to its end).
    bool quick_integrity_check(const Lock& lock, std::string& report, int maximum);
    bool quick_integrity_check(const Lock& lock, std::string& report, int maximum, std::exception_ptr& failure);
    bool full_integrity_check(const Lock& lock, std::string& report, int maximum);
    bool full_integrity_check(const Lock& lock, std::string& report, int maximum, std::exception_ptr& failure);

    // fromFile true: the file's content replaces this database's; false: this
    // database is copied into the file (created when missing).
    void backup(const Lock& lock, const std::string& path, bool fromFile);

protected:
    Connection();

private:
    void checkLock(const Lock& lock) const;
    sqlite3* handle() const;
    bool integrityCheck(const Lock& lock, const char* pragma, std::string& report, int maximum,
                        std::exception_ptr& failure);
    int countOf(const Lock& lock, const std::string& sql, const std::string& first, const std::string* second);
    void adopt(const boost::shared_ptr<StatementHandle>& statement);
    void finalizeStatements();

    SQLiteAPI* api_;
    sqlite3* db_ = nullptr;
    boost::weak_ptr<TopmostTransaction> topmost_;
    // Statements prepared on the handle; close() finalizes those still alive.
    std::vector<boost::weak_ptr<StatementHandle>> statements_;
};

} // namespace lumora::sqlite

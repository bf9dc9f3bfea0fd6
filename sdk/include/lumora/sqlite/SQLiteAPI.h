#pragma once

#include <boost/exception/info.hpp>

#include <cstdint>
#include <string>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_backup;

namespace lumora::sqlite {

// Error information attached to the wrapper's SQLite failures.
using errinfo_sqlite_code = boost::error_info<struct errinfo_sqlite_code_, int>;
using errinfo_sql_statement = boost::error_info<struct errinfo_sql_statement_, std::string>;
using errinfo_sql_message = boost::error_info<struct errinfo_sql_message_, std::string>;

// Whether an errinfo_sqlite_code (primary or extended) says that the file is
// damaged or is no database at all, rather than locked or out of reach.
bool isDamagedFileCode(int code);

// The wrapper's open flags (an int bit mask), translated by mapOpeningFlags.
enum OpenFlags : int {
    NoMutex = 0x01,
    SharedCache = 0x04,
    PrivateCache = 0x08,
    ReadOnly = 0x10,
    ReadWrite = 0x20,
    Create = 0x40,
};

// SQLite's open flags for the wrapper's mask; raises on contradictory or unknown bits.
int mapOpeningFlags(int flags);

// The one gate to the SQLite library. Created on first use (which initialises
// SQLite); every call that can fail raises an error carrying errinfo_sqlite_code,
// boost::errinfo_api_function and, where there is one, the SQL text and message.
// Parameter indexes are 0-based; column indexes are 0-based as in SQLite.
class SQLiteAPI {
public:
    using ExecCallback = int (*)(void*, int, char**, char**);

    static SQLiteAPI* instance();
    ~SQLiteAPI();
    SQLiteAPI(const SQLiteAPI&) = delete;
    SQLiteAPI& operator=(const SQLiteAPI&) = delete;

    void open(const char* filename, int flags, sqlite3** db) const;
    void open(const std::string& filename, int flags, sqlite3** db) const;
    void close(sqlite3* db) const;
    void execute(sqlite3* db, const char* sql, ExecCallback callback, void* argument, char** errorMessage) const;
    void execute(sqlite3* db, const std::string& sql, ExecCallback callback, void* argument, char** errorMessage) const;
    void prepare(sqlite3* db, const char* sql, int length, sqlite3_stmt** stmt) const;
    void prepare(sqlite3* db, const char* sql, sqlite3_stmt** stmt) const;
    void prepare(sqlite3* db, const std::string& sql, sqlite3_stmt** stmt) const;

    // True when a row is there, false when the statement has run to its end.
    bool step(sqlite3_stmt* stmt) const;
    void reset(sqlite3_stmt* stmt) const;
    void clear_bindings(sqlite3_stmt* stmt) const;

    void bind(sqlite3_stmt* stmt, int index) const;
    void bind(sqlite3_stmt* stmt, int index, int value) const;
    void bind(sqlite3_stmt* stmt, int index, std::int64_t value) const;
    void bind(sqlite3_stmt* stmt, int index, double value) const;
    void bind(sqlite3_stmt* stmt, int index, const char* text, int size, bool transient) const;
    void bind(sqlite3_stmt* stmt, int index, const char* text, std::uint64_t size, unsigned char encoding,
              bool transient) const;
    void bind(sqlite3_stmt* stmt, int index, const void* bytes, int size, bool transient) const;
    void bind(sqlite3_stmt* stmt, int index, const void* bytes, std::uint64_t size, bool transient) const;

    // The same bindings at a named parameter.
    void bind(sqlite3_stmt* stmt, const std::string& name) const;
    void bind(sqlite3_stmt* stmt, const char* name) const;
    void bind(sqlite3_stmt* stmt, const std::string& name, int value) const;
    void bind(sqlite3_stmt* stmt, const char* name, int value) const;
    void bind(sqlite3_stmt* stmt, const std::string& name, std::int64_t value) const;
    void bind(sqlite3_stmt* stmt, const char* name, std::int64_t value) const;
    void bind(sqlite3_stmt* stmt, const std::string& name, double value) const;
    void bind(sqlite3_stmt* stmt, const char* name, double value) const;
    void bind(sqlite3_stmt* stmt, const std::string& name, const char* text, int size, bool transient) const;
    void bind(sqlite3_stmt* stmt, const char* name, const char* text, int size, bool transient) const;
    void bind(sqlite3_stmt* stmt, const std::string& name, const void* bytes, int size, bool transient) const;
    void bind(sqlite3_stmt* stmt, const char* name, const void* bytes, int size, bool transient) const;

    sqlite3_backup* backup_init(sqlite3* destination, sqlite3* source) const;
    void backup_step(sqlite3_backup* backup, int pages) const;
    void backup_finish(sqlite3_backup* backup) const;

    // Plain forwards; they never raise.
    int changes(sqlite3* db) const;
    std::int64_t last_insert_rowid(sqlite3* db) const;
    const char* db_filename(sqlite3* db, const char* schema) const;
    bool db_readonly(sqlite3* db, const char* schema) const;
    int errcode(sqlite3* db) const;
    const char* errmsg(sqlite3* db) const;
    int finalize(sqlite3_stmt* stmt) const;
    int bind_parameter_count(sqlite3_stmt* stmt) const;
    int bind_parameter_index(sqlite3_stmt* stmt, const char* name) const;
    const char* bind_parameter_name(sqlite3_stmt* stmt, int index) const;
    int column_count(sqlite3_stmt* stmt) const;
    const char* column_name(sqlite3_stmt* stmt, int column) const;
    const char* sql(sqlite3_stmt* stmt) const;
    std::string expandedSql(sqlite3_stmt* stmt) const;

    int columnInt(sqlite3_stmt* stmt, int column) const;
    std::int64_t columnInt64(sqlite3_stmt* stmt, int column) const;
    double columnDouble(sqlite3_stmt* stmt, int column) const;
    const unsigned char* columnText(sqlite3_stmt* stmt, int column) const;
    const unsigned char* columnText(sqlite3_stmt* stmt, int column, int& bytes) const;
    const void* columnBlob(sqlite3_stmt* stmt, int column) const;
    const void* columnBlob(sqlite3_stmt* stmt, int column, int& bytes) const;
    int columnBytes(sqlite3_stmt* stmt, int column) const;
    bool isNull(sqlite3_stmt* stmt, int column) const;
    // Whether SQLite holds the value as an integer; meaningful only before
    // another read of the column has converted it.
    bool isInteger(sqlite3_stmt* stmt, int column) const;
    // Whether SQLite holds the value as a blob; the same caveat.
    bool isBlob(sqlite3_stmt* stmt, int column) const;

    // Column readers by name: letter case ignored, first match; no match reads as NULL.
    int columnIndex(sqlite3_stmt* stmt, const std::string& name) const;
    int columnInt(sqlite3_stmt* stmt, const std::string& name) const;
    std::int64_t columnInt64(sqlite3_stmt* stmt, const std::string& name) const;
    double columnDouble(sqlite3_stmt* stmt, const std::string& name) const;
    const unsigned char* columnText(sqlite3_stmt* stmt, const std::string& name, int& bytes) const;
    const void* columnBlob(sqlite3_stmt* stmt, const std::string& name, int& bytes) const;
    int columnBytes(sqlite3_stmt* stmt, const std::string& name) const;
    bool isNull(sqlite3_stmt* stmt, const std::string& name) const;

private:
    SQLiteAPI();
};

} // namespace lumora::sqlite

/*
 * Wraps the SQLite C interface in one process-wide object and turns failing return codes into
 * exceptions that carry the code, the call and, where there is one, the SQL and SQLite's message.
 * Opening, preparing, stepping and binding check their result; finalize and the plain getters hand
 * SQLite's answer straight back. Bind indexes count from zero and are shifted to SQLite's
 * one-based positions at the last moment; binding by name ends in the index forms. The object
 * holds no connection state: handles come from the caller, who also closes and finalizes them.
 */
#include "lumora/sqlite/SQLiteAPI.h"

#include <boost/algorithm/string/predicate.hpp>
#include <boost/exception/errinfo_api_function.hpp>
#include <boost/exception/errinfo_file_name.hpp>
#include <boost/throw_exception.hpp>

#include <sqlite3.h>

#include <cstring>
#include <exception>
#include <stdexcept>

namespace lumora::sqlite {

bool isDamagedFileCode(int code)
{
    // SQLite keeps the primary code in the low byte and the detail above it, so masking lets
    // extended codes match too. SQLITE_CORRUPT_VTAB is 267, and 267 & 0xff is 11, which is
    // SQLITE_CORRUPT.
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

namespace {

// Only the call layer raises it; callers read its attached information.
struct sqlite_error : virtual std::exception, virtual boost::exception {
    const char* what() const noexcept override { return "sqlite error"; }
};

// For calls with no SQL at hand. The location comes in as a parameter so that the exception names
// the calling wrapper and not this helper.
[[noreturn]] void raise(const boost::source_location& where, int code, const char* api)
{
    sqlite_error error;
    error << errinfo_sqlite_code(code) << boost::errinfo_api_function(api);
    boost::throw_exception(error, where);
}

[[noreturn]] void raise(const boost::source_location& where, int code, const char* api, std::string sql,
                        const char* message)
{
    sqlite_error error;
    error << errinfo_sqlite_code(code) << boost::errinfo_api_function(api)
          << errinfo_sql_statement(std::move(sql)) << errinfo_sql_message(message ? message : "");
    boost::throw_exception(error, where);
}

// SQLite allocates the expanded text itself, so it is copied and then released with sqlite3_free.
// A null result, as for a null statement or when memory runs out, gives an empty string.
std::string expanded(sqlite3_stmt* stmt)
{
    std::string result;
    if (char* text = ::sqlite3_expanded_sql(stmt)) {
        result = text;
        ::sqlite3_free(text);
    }
    return result;
}

// The message belongs to the connection, found through the statement. Later calls on that
// connection may replace it, so it has to be read straight after the failure.
const char* messageOf(sqlite3_stmt* stmt)
{
    sqlite3* db = stmt ? ::sqlite3_db_handle(stmt) : nullptr;
    return db ? ::sqlite3_errmsg(db) : "";
}

// Statement calls attach the expanded text, fetched at the moment of failure.
#define LUMORA_SQLITE_STMT_CHECK(call, api)                                                   \
    do {                                                                                      \
        const int rc_ = (call);                                                               \
        if (rc_ != SQLITE_OK)                                                                 \
            raise(BOOST_CURRENT_LOCATION, rc_, api, expanded(stmt), messageOf(stmt));         \
    } while (false)

// SQLITE_TRANSIENT makes SQLite take its own copy during the bind call. SQLITE_STATIC makes it
// keep the caller's pointer, so the bytes must stay in place and unchanged until the parameter is
// bound again or the statement is finalized.
sqlite3_destructor_type destructorFor(bool transient)
{
    return transient ? SQLITE_TRANSIENT : SQLITE_STATIC;
}

} // namespace

// Translates the flag bits one table row at a time. ReadWrite | Create, for example, picks up
// SQLITE_OPEN_READWRITE and then SQLITE_OPEN_CREATE, and both bits are cleared from remaining,
// which ends at 0.
int mapOpeningFlags(int flags)
{
    // Checked up front, because the loop below would simply merge both bits and pass the
    // contradiction on to SQLite.
    if ((flags & SharedCache) && (flags & PrivateCache))
        boost::throw_exception(std::runtime_error("sqlite: contradictory open mode specified"), BOOST_CURRENT_LOCATION);
    if ((flags & ReadOnly) && (flags & ReadWrite))
        boost::throw_exception(std::runtime_error("sqlite: contradictory open mode specified"), BOOST_CURRENT_LOCATION);

    static const struct {
        int own;
        int sqlite;
    } table[] = {
        {NoMutex, SQLITE_OPEN_NOMUTEX},         {SharedCache, SQLITE_OPEN_SHAREDCACHE},
        {PrivateCache, SQLITE_OPEN_PRIVATECACHE}, {ReadOnly, SQLITE_OPEN_READONLY},
        {ReadWrite, SQLITE_OPEN_READWRITE},     {Create, SQLITE_OPEN_CREATE},
    };
    int result = 0;
    int remaining = flags;
    for (const auto& entry : table) {
        if (flags & entry.own) {
            result |= entry.sqlite;
            remaining &= ~entry.own;
        }
    }
    // Bits still set here have no table row. They raise instead of being dropped, so a new flag
    // needs a row before it can be used.
    if (remaining != 0)
        boost::throw_exception(std::runtime_error("sqlite: unhandled opening flag"), BOOST_CURRENT_LOCATION);
    return result;
}

// Raising in the constructor means that instance() hands out no pointer unless sqlite3_initialize
// succeeded.
SQLiteAPI::SQLiteAPI()
{
    const int rc = ::sqlite3_initialize();
    if (rc != SQLITE_OK)
        raise(BOOST_CURRENT_LOCATION, rc, "::sqlite3_initialize()");
}

// Runs during static destruction. SQLite wants connections closed before sqlite3_shutdown, so a
// connection must not outlive this object, for instance inside another static.
SQLiteAPI::~SQLiteAPI()
{
    ::sqlite3_shutdown();
}

// The language lets one thread build the static while others wait, so first calls may come from
// several threads. The object stays owned here; callers do not delete it.
SQLiteAPI* SQLiteAPI::instance()
{
    // A failed initialisation leaves the static unmade; the next call tries again.
    static SQLiteAPI api;
    return &api;
}

// SQLite usually stores a handle in *db even when opening fails, so the caller has to close it
// after an exception as well.
void SQLiteAPI::open(const char* filename, int flags, sqlite3** db) const
{
    try {
        const int rc = ::sqlite3_open_v2(filename, db, mapOpeningFlags(flags), nullptr);
        if (rc != SQLITE_OK)
            raise(BOOST_CURRENT_LOCATION, rc, "::sqlite3_open_v2(filename, db, mapOpeningFlags(flags), nullptr)");
    } catch (boost::exception& e) {
        // The flags are mapped inside the try block and boost::throw_exception adds
        // boost::exception to what it throws, so a bad flag combination gets the file name
        // attached too. The bare throw passes on the same exception object.
        e << boost::errinfo_file_name(filename ? filename : "");
        throw;
    }
}

void SQLiteAPI::open(const std::string& filename, int flags, sqlite3** db) const
{
    open(filename.c_str(), flags, db);
}

void SQLiteAPI::close(sqlite3* db) const
{
    // SQLite refuses with SQLITE_BUSY while statements or backups of the connection are
    // unfinished, and the handle then stays open. A null handle is a no-op.
    const int rc = ::sqlite3_close(db);
    if (rc != SQLITE_OK)
        raise(BOOST_CURRENT_LOCATION, rc, "::sqlite3_close(db)");
}

// The text may hold several statements separated by semicolons. If errorMessage is given, SQLite
// may store allocated text there, which the caller releases with sqlite3_free.
void SQLiteAPI::execute(sqlite3* db, const char* sql, ExecCallback callback, void* argument,
                        char** errorMessage) const
{
    const int rc = ::sqlite3_exec(db, sql, callback, argument, errorMessage);
    // A callback that returns non-zero makes sqlite3_exec stop with SQLITE_ABORT. That is an early
    // end the caller asked for, so it does not raise.
    if (rc != SQLITE_OK && rc != SQLITE_ABORT)
        raise(BOOST_CURRENT_LOCATION, rc, "sqlite3_exec", sql ? sql : "", ::sqlite3_errmsg(db));
}

void SQLiteAPI::execute(sqlite3* db, const std::string& sql, ExecCallback callback, void* argument,
                        char** errorMessage) const
{
    execute(db, sql.c_str(), callback, argument, errorMessage);
}

// The length is in bytes, and a negative one means up to the terminator. The tail pointer is
// passed as null, so just the first statement in the text is compiled and the rest is ignored.
void SQLiteAPI::prepare(sqlite3* db, const char* sql, int length, sqlite3_stmt** stmt) const
{
    const int rc = ::sqlite3_prepare_v2(db, sql, length, stmt, nullptr);
    // The reported text is cut as SQLite saw it: with "SELECT 1", length 6 reports "SELECT" and -1
    // reports the whole text.
    if (rc != SQLITE_OK)
        raise(BOOST_CURRENT_LOCATION, rc, "sqlite3_prepare_v2",
              sql ? std::string(sql, length < 0 ? std::strlen(sql) : static_cast<std::size_t>(length)) : std::string(),
              ::sqlite3_errmsg(db));
}

void SQLiteAPI::prepare(sqlite3* db, const char* sql, sqlite3_stmt** stmt) const
{
    // A null text goes on with length 0, because strlen must not be given a null pointer.
    prepare(db, sql, sql ? static_cast<int>(std::strlen(sql)) : 0, stmt);
}

void SQLiteAPI::prepare(sqlite3* db, const std::string& sql, sqlite3_stmt** stmt) const
{
    prepare(db, sql.c_str(), static_cast<int>(sql.size()), stmt);
}

// True means a row is ready to read, false that the statement has finished. Other codes raise,
// SQLITE_BUSY among them, so a caller that wants to retry has to catch the exception and look at
// its code.
bool SQLiteAPI::step(sqlite3_stmt* stmt) const
{
    const int rc = ::sqlite3_step(stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    raise(BOOST_CURRENT_LOCATION, rc, "sqlite3_step", expanded(stmt), messageOf(stmt));
}

// sqlite3_reset repeats the error of the latest step if that failed. Resetting after a failed step
// therefore raises once more, although the statement has been rewound. Bound values survive.
void SQLiteAPI::reset(sqlite3_stmt* stmt) const
{
    LUMORA_SQLITE_STMT_CHECK(::sqlite3_reset(stmt), "::sqlite3_reset(stmt)");
}

// Sets the parameters back to NULL, which reset() does not do.
void SQLiteAPI::clear_bindings(sqlite3_stmt* stmt) const
{
    LUMORA_SQLITE_STMT_CHECK(::sqlite3_clear_bindings(stmt), "::sqlite3_clear_bindings(stmt)");
}

// Index 0 is the first parameter, which SQLite calls 1. Once a statement has been stepped, SQLite
// answers binds with SQLITE_MISUSE until it is reset; this holds for the other bind forms too.
void SQLiteAPI::bind(sqlite3_stmt* stmt, int index) const
{
    LUMORA_SQLITE_STMT_CHECK(::sqlite3_bind_null(stmt, index + 1), "::sqlite3_bind_null(stmt, index + 1)");
}

void SQLiteAPI::bind(sqlite3_stmt* stmt, int index, int value) const
{
    LUMORA_SQLITE_STMT_CHECK(::sqlite3_bind_int(stmt, index + 1, value), "::sqlite3_bind_int(stmt, index + 1, value)");
}

void SQLiteAPI::bind(sqlite3_stmt* stmt, int index, std::int64_t value) const
{
    LUMORA_SQLITE_STMT_CHECK(::sqlite3_bind_int64(stmt, index + 1, value),
                             "::sqlite3_bind_int64(stmt, index + 1, value)");
}

void SQLiteAPI::bind(sqlite3_stmt* stmt, int index, double value) const
{
    LUMORA_SQLITE_STMT_CHECK(::sqlite3_bind_double(stmt, index + 1, value),
                             "::sqlite3_bind_double(stmt, index + 1, value)");
}

// A negative size makes SQLite read up to the terminator, and a null text binds NULL.
void SQLiteAPI::bind(sqlite3_stmt* stmt, int index, const char* text, int size, bool transient) const
{
    LUMORA_SQLITE_STMT_CHECK(::sqlite3_bind_text(stmt, index + 1, text, size, destructorFor(transient)),
                             "::sqlite3_bind_text(stmt, index + 1, data, size, transient ? "
                             "((sqlite3_destructor_type)-1): ((sqlite3_destructor_type)0))");
}

// The encoding is one of SQLite's text encoding constants and goes through unchanged. The size
// counts bytes, not characters, for UTF-16 as well.
void SQLiteAPI::bind(sqlite3_stmt* stmt, int index, const char* text, std::uint64_t size, unsigned char encoding,
                     bool transient) const
{
    LUMORA_SQLITE_STMT_CHECK(::sqlite3_bind_text64(stmt, index + 1, text, size, destructorFor(transient), encoding),
                             "::sqlite3_bind_text64(stmt, index + 1, data, size, transient ? "
                             "((sqlite3_destructor_type)-1): ((sqlite3_destructor_type)0), encoding)");
}

// A null pointer binds NULL whatever the size, so an empty blob needs a non-null pointer with size
// 0.
void SQLiteAPI::bind(sqlite3_stmt* stmt, int index, const void* bytes, int size, bool transient) const
{
    LUMORA_SQLITE_STMT_CHECK(::sqlite3_bind_blob(stmt, index + 1, bytes, size, destructorFor(transient)),
                             "::sqlite3_bind_blob(stmt, index + 1, data, size, transient ? "
                             "((sqlite3_destructor_type)-1): ((sqlite3_destructor_type)0))");
}

// Selected by a std::uint64_t size, while an int size selects the form above. A length beyond
// SQLite's limit comes back as SQLITE_TOOBIG and raises.
void SQLiteAPI::bind(sqlite3_stmt* stmt, int index, const void* bytes, std::uint64_t size, bool transient) const
{
    LUMORA_SQLITE_STMT_CHECK(::sqlite3_bind_blob64(stmt, index + 1, bytes, size, destructorFor(transient)),
                             "::sqlite3_bind_blob64(stmt, index + 1, data, size, transient ? "
                             "((sqlite3_destructor_type)-1): ((sqlite3_destructor_type)0))");
}

// A named parameter SQLite does not know has position 0, which the index forms
// turn into SQLite's range error.
void SQLiteAPI::bind(sqlite3_stmt* stmt, const std::string& name) const { bind(stmt, name.c_str()); }
void SQLiteAPI::bind(sqlite3_stmt* stmt, const char* name) const
{
    // The lookup gives a one-based position and the index form adds 1 again, hence the - 1: a
    // parameter at position 2 becomes index 1 and reaches SQLite as 2. The name includes its
    // prefix, as in ":id".
    bind(stmt, bind_parameter_index(stmt, name) - 1);
}
void SQLiteAPI::bind(sqlite3_stmt* stmt, const std::string& name, int value) const { bind(stmt, name.c_str(), value); }
void SQLiteAPI::bind(sqlite3_stmt* stmt, const char* name, int value) const
{
    bind(stmt, bind_parameter_index(stmt, name) - 1, value);
}
void SQLiteAPI::bind(sqlite3_stmt* stmt, const std::string& name, std::int64_t value) const
{
    bind(stmt, name.c_str(), value);
}
void SQLiteAPI::bind(sqlite3_stmt* stmt, const char* name, std::int64_t value) const
{
    bind(stmt, bind_parameter_index(stmt, name) - 1, value);
}
void SQLiteAPI::bind(sqlite3_stmt* stmt, const std::string& name, double value) const
{
    bind(stmt, name.c_str(), value);
}
void SQLiteAPI::bind(sqlite3_stmt* stmt, const char* name, double value) const
{
    bind(stmt, bind_parameter_index(stmt, name) - 1, value);
}
void SQLiteAPI::bind(sqlite3_stmt* stmt, const std::string& name, const char* text, int size, bool transient) const
{
    bind(stmt, name.c_str(), text, size, transient);
}
// The name is needed just for the lookup. The text follows the lifetime rule of the index form:
// with transient false it has to stay in place.
void SQLiteAPI::bind(sqlite3_stmt* stmt, const char* name, const char* text, int size, bool transient) const
{
    bind(stmt, bind_parameter_index(stmt, name) - 1, text, size, transient);
}
void SQLiteAPI::bind(sqlite3_stmt* stmt, const std::string& name, const void* bytes, int size, bool transient) const
{
    bind(stmt, name.c_str(), bytes, size, transient);
}
void SQLiteAPI::bind(sqlite3_stmt* stmt, const char* name, const void* bytes, int size, bool transient) const
{
    bind(stmt, bind_parameter_index(stmt, name) - 1, bytes, size, transient);
}

// Starts a copy between the main databases of two connections. The returned object must go through
// backup_finish, after a failed step too, because SQLite does not close a connection with an
// unfinished backup.
sqlite3_backup* SQLiteAPI::backup_init(sqlite3* destination, sqlite3* source) const
{
    sqlite3_backup* backup = ::sqlite3_backup_init(destination, "main", source, "main");
    if (!backup) {
        sqlite_error error;
        error << errinfo_sqlite_code(::sqlite3_errcode(destination))
              << boost::errinfo_api_function("sqlite3_backup_init")
              << errinfo_sql_message(::sqlite3_errmsg(source));
        boost::throw_exception(error, BOOST_CURRENT_LOCATION);
    }
    return backup;
}

// A negative page count copies what is left in one go. SQLITE_DONE is the one accepted result, so
// callers ask for the whole copy at once.
void SQLiteAPI::backup_step(sqlite3_backup* backup, int pages) const
{
    const int rc = ::sqlite3_backup_step(backup, pages);
    if (rc != SQLITE_DONE)
        raise(BOOST_CURRENT_LOCATION, rc, "::sqlite3_backup_step(obj, page)");
}

// The backup object is released even when this raises, so the pointer must not be used again. The
// code can repeat an error of an earlier step.
void SQLiteAPI::backup_finish(sqlite3_backup* backup) const
{
    const int rc = ::sqlite3_backup_finish(backup);
    if (rc != SQLITE_OK)
        raise(BOOST_CURRENT_LOCATION, rc, "::sqlite3_backup_finish(obj)");
}

// Counts the rows of the latest INSERT, UPDATE or DELETE; a statement such as CREATE TABLE leaves
// the number as it was.
int SQLiteAPI::changes(sqlite3* db) const { return ::sqlite3_changes(db); }
std::int64_t SQLiteAPI::last_insert_rowid(sqlite3* db) const { return ::sqlite3_last_insert_rowid(db); }
const char* SQLiteAPI::db_filename(sqlite3* db, const char* schema) const { return ::sqlite3_db_filename(db, schema); }
bool SQLiteAPI::db_readonly(sqlite3* db, const char* schema) const { return ::sqlite3_db_readonly(db, schema) != 0; }
int SQLiteAPI::errcode(sqlite3* db) const { return ::sqlite3_errcode(db); }
const char* SQLiteAPI::errmsg(sqlite3* db) const { return ::sqlite3_errmsg(db); }
// Returns the code instead of raising, since it may merely repeat the last step's failure and the
// statement is freed in either case. Destructors can therefore call it.
int SQLiteAPI::finalize(sqlite3_stmt* stmt) const { return ::sqlite3_finalize(stmt); }
// This is the highest parameter position, so a statement whose sole parameter is ?5 answers 5.
int SQLiteAPI::bind_parameter_count(sqlite3_stmt* stmt) const { return ::sqlite3_bind_parameter_count(stmt); }
int SQLiteAPI::bind_parameter_index(sqlite3_stmt* stmt, const char* name) const
{
    return ::sqlite3_bind_parameter_index(stmt, name);
}
// Takes SQLite's one-based position, unlike the zero-based index of the bind forms.
const char* SQLiteAPI::bind_parameter_name(sqlite3_stmt* stmt, int index) const
{
    return ::sqlite3_bind_parameter_name(stmt, index);
}
int SQLiteAPI::column_count(sqlite3_stmt* stmt) const { return ::sqlite3_column_count(stmt); }
const char* SQLiteAPI::column_name(sqlite3_stmt* stmt, int column) const { return ::sqlite3_column_name(stmt, column); }
const char* SQLiteAPI::sql(sqlite3_stmt* stmt) const { return ::sqlite3_sql(stmt); }
std::string SQLiteAPI::expandedSql(sqlite3_stmt* stmt) const { return expanded(stmt); }

// SQLite converts on reading: NULL gives 0 and the text '12' gives 12. Ask isNull where NULL and 0
// must be told apart.
int SQLiteAPI::columnInt(sqlite3_stmt* stmt, int column) const { return ::sqlite3_column_int(stmt, column); }
std::int64_t SQLiteAPI::columnInt64(sqlite3_stmt* stmt, int column) const
{
    return ::sqlite3_column_int64(stmt, column);
}
double SQLiteAPI::columnDouble(sqlite3_stmt* stmt, int column) const { return ::sqlite3_column_double(stmt, column); }
// The text belongs to the statement and is gone after the next step, reset or finalize, or after a
// conversion of the same column. Copy it before moving on.
const unsigned char* SQLiteAPI::columnText(sqlite3_stmt* stmt, int column) const
{
    return ::sqlite3_column_text(stmt, column);
}
const unsigned char* SQLiteAPI::columnText(sqlite3_stmt* stmt, int column, int& bytes) const
{
    // The pointer first: the byte count is that of the text form.
    const unsigned char* text = ::sqlite3_column_text(stmt, column);
    bytes = ::sqlite3_column_bytes(stmt, column);
    return text;
}
const void* SQLiteAPI::columnBlob(sqlite3_stmt* stmt, int column) const { return ::sqlite3_column_blob(stmt, column); }
const void* SQLiteAPI::columnBlob(sqlite3_stmt* stmt, int column, int& bytes) const
{
    // SQLite returns null for a blob of length zero, so null with 0 bytes can mean an empty blob
    // as well as NULL.
    const void* data = ::sqlite3_column_blob(stmt, column);
    bytes = ::sqlite3_column_bytes(stmt, column);
    return data;
}
int SQLiteAPI::columnBytes(sqlite3_stmt* stmt, int column) const { return ::sqlite3_column_bytes(stmt, column); }
// The type has to be asked before the value is read, because a read that converts the column
// leaves its type undefined. The same goes for the two tests below.
bool SQLiteAPI::isNull(sqlite3_stmt* stmt, int column) const
{
    return ::sqlite3_column_type(stmt, column) == SQLITE_NULL;
}
bool SQLiteAPI::isInteger(sqlite3_stmt* stmt, int column) const
{
    return ::sqlite3_column_type(stmt, column) == SQLITE_INTEGER;
}
bool SQLiteAPI::isBlob(sqlite3_stmt* stmt, int column) const
{
    return ::sqlite3_column_type(stmt, column) == SQLITE_BLOB;
}

// Compares names without regard to case and returns the leftmost match, or -1 if there is none.
// The name forms below pass the result straight on as the column, so the name must be one the
// query yields.
int SQLiteAPI::columnIndex(sqlite3_stmt* stmt, const std::string& name) const
{
    const int count = ::sqlite3_column_count(stmt);
    for (int column = 0; column < count; ++column) {
        const char* columnName = ::sqlite3_column_name(stmt, column);
        if (columnName && boost::algorithm::iequals(name, columnName))
            return column;
    }
    return -1;
}
// The names are searched again on each call, so a loop over many rows is cheaper with the index
// looked up once.
int SQLiteAPI::columnInt(sqlite3_stmt* stmt, const std::string& name) const
{
    return columnInt(stmt, columnIndex(stmt, name));
}
std::int64_t SQLiteAPI::columnInt64(sqlite3_stmt* stmt, const std::string& name) const
{
    return columnInt64(stmt, columnIndex(stmt, name));
}
double SQLiteAPI::columnDouble(sqlite3_stmt* stmt, const std::string& name) const
{
    return columnDouble(stmt, columnIndex(stmt, name));
}
const unsigned char* SQLiteAPI::columnText(sqlite3_stmt* stmt, const std::string& name, int& bytes) const
{
    return columnText(stmt, columnIndex(stmt, name), bytes);
}
const void* SQLiteAPI::columnBlob(sqlite3_stmt* stmt, const std::string& name, int& bytes) const
{
    return columnBlob(stmt, columnIndex(stmt, name), bytes);
}
int SQLiteAPI::columnBytes(sqlite3_stmt* stmt, const std::string& name) const
{
    return columnBytes(stmt, columnIndex(stmt, name));
}
bool SQLiteAPI::isNull(sqlite3_stmt* stmt, const std::string& name) const
{
    return isNull(stmt, columnIndex(stmt, name));
}

} // namespace lumora::sqlite

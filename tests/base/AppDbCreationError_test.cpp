// Which failures to open the application database tell a damaged file: only
// those may move the file aside.
#include "base/AppDbCreationError.h"

#include "lumora/sqlite/SQLiteAPI.h"

#include <boost/exception/info.hpp>
#include <boost/throw_exception.hpp>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <exception>
#include <functional>
#include <stdexcept>

namespace {

// Gives a failure as the SQLite wrapper might raise it: enable_error_info adds to a plain
// std::runtime_error the base that can carry the result code. isDamage can then judge by the code,
// as the message is the same for each one.
std::exception_ptr sqliteFailure(int code)
{
    try {
        throw boost::enable_error_info(std::runtime_error("sqlite call failed"))
            << lumora::sqlite::errinfo_sqlite_code(code);
    } catch (...) {
        return std::current_exception();
    }
}

// Returns null when raise() does not throw. The bare catch also takes values that are not
// exception classes, such as the int in the last case.
std::exception_ptr failureOf(const std::function<void()>& raise)
{
    try {
        raise();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

} // namespace

TEST(AppDbCreationError, OnlyAReportOrADamageCodeIsDamage)
{
    // An extended code keeps its primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and
    // 779 & 0xff is 11, SQLITE_CORRUPT. It must therefore count as damage just like the plain
    // code. A null failure means nothing went wrong.
    const struct {
        const char* name;
        std::exception_ptr failure;
        bool damage;
    } cases[] = {
        {"none", nullptr, false},
        {"integrity report", failureOf([] { throw Base::AppDbCreationError("page 3: btree damaged"); }), true},
        {"corrupt", sqliteFailure(SQLITE_CORRUPT), true},
        {"corrupt, extended", sqliteFailure(SQLITE_CORRUPT_INDEX), true},
        {"not a database", sqliteFailure(SQLITE_NOTADB), true},
        {"busy", sqliteFailure(SQLITE_BUSY), false},
        {"locked", sqliteFailure(SQLITE_LOCKED), false},
        {"read error", sqliteFailure(SQLITE_IOERR_READ), false},
        {"cannot open", sqliteFailure(SQLITE_CANTOPEN), false},
        {"access refused", sqliteFailure(SQLITE_PERM), false},
        // Raised through boost without a SQLite code: the file's state is not known.
        {"boost error without code",
            failureOf([] { boost::throw_exception(std::runtime_error("sqlite metadata: owner is dead")); }), false},
        {"standard error", failureOf([] { throw std::runtime_error("no writable application data folder"); }),
            false},
        {"no exception class", failureOf([] { throw 11; }), false},
    };
    // The name is printed on a mismatch, as the loop gives no other hint which case failed.
    for (const auto& c : cases)
        EXPECT_EQ(Base::AppDbCreationError::isDamage(c.failure), c.damage) << c.name;
}

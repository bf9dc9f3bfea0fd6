/*
 * Checks the SQLite wrapper against real database files in temporary folders. Most tests make a
 * call fail, catch the exception with failureOf and read what is attached to it: the result code,
 * the name or text of the failing call, the file name, the SQL and SQLite's message. Statements go
 * through prepare, bind, step and finalize, and are finalized before the assertions so that a
 * failed one cannot leave them open. The other tests cover flag translation, early stops, lookups
 * and which codes count as file damage.
 */
#include "lumora/sqlite/SQLiteAPI.h"

#include "FailureInfo.h"
#include "TempDir.h"

#include <boost/exception/errinfo_api_function.hpp>
#include <boost/exception/errinfo_file_name.hpp>
#include <boost/exception/get_error_info.hpp>
#include <boost/filesystem/operations.hpp>

#include "ParamName.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

using namespace lumora::sqlite;
using lumora::test::errorInfo;
using lumora::test::failureOf;
using lumora::test::messageOf;

namespace {

struct FlagCase {
    int flags;
    // Not looked at when failure is set; those rows hold 0.
    int expected;          // SQLite's flags when mapped
    const char* failure;   // or the message of the refusal
};

class MapOpeningFlags : public ::testing::TestWithParam<FlagCase> {};

TEST_P(MapOpeningFlags, TranslatesOrRefuses)
{
    const FlagCase& c = GetParam();
    // A null failure marks a row that must translate; the others must throw.
    if (!c.failure) {
        EXPECT_EQ(mapOpeningFlags(c.flags), c.expected);
        return;
    }
    try {
        mapOpeningFlags(c.flags);
        FAIL() << "no refusal";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), c.failure);
    }
}

const char* const contradictory = "sqlite: contradictory open mode specified";
const char* const unhandled = "sqlite: unhandled opening flag";

// Bits translate one by one: 0x21 is 0x20 and 0x01, which give 0x2 and 0x8000, together 0x8002.
// 0x70 adds 0x10 to the valid 0x60 and is contradictory, as are 0x04 and 0x08 together. One
// unknown bit is enough for a refusal, even beside valid ones, as in 0x162.
INSTANTIATE_TEST_SUITE_P(
    Table, MapOpeningFlags,
    ::testing::Values(FlagCase{0x60, 0x6, nullptr}, FlagCase{0x0, 0x0, nullptr}, FlagCase{0x40, 0x4, nullptr},
                      FlagCase{0x01, 0x8000, nullptr}, FlagCase{0x04, 0x20000, nullptr},
                      FlagCase{0x08, 0x40000, nullptr}, FlagCase{0x10, 0x1, nullptr},
                      FlagCase{0x21, 0x8002, nullptr}, FlagCase{0x70, 0, contradictory},
                      FlagCase{0x0C, 0, contradictory}, FlagCase{0x1C, 0, contradictory},
                      FlagCase{0x02, 0, unhandled}, FlagCase{0x80, 0, unhandled}, FlagCase{0x162, 0, unhandled}),
    [](const auto& info) { return lumora::test::paramName("flags", info.param.flags); });

// An open handle for the tests below, closed at the end of the scope.
struct RawDb {
    explicit RawDb(const std::string& path) { SQLiteAPI::instance()->open(path, ReadWrite | Create, &db); }
    // sqlite3_close_v2 accepts a handle that still has open statements and frees it once they are
    // finalized. The tests declare the TempDir first, so the handle closes before the folder
    // object is destroyed.
    ~RawDb() { ::sqlite3_close_v2(db); }
    sqlite3* db = nullptr;
};

} // namespace

TEST(SQLiteAPI, InstanceIsOneObject)
{
    EXPECT_EQ(SQLiteAPI::instance(), SQLiteAPI::instance());
}

TEST(SQLiteAPI, OpenInMissingFolderCarriesCodeCallAndFileName)
{
    lumora::test::TempDir dir;
    // SQLite can create the file but not the folder it should lie in, so the open fails despite
    // Create.
    const std::string path = (dir / "missing" / "x.db").string();
    sqlite3* db = nullptr;
    // SQLite usually gives a handle even when opening fails, and the caller has to close it.
    // Closing a null handle does nothing.
    auto failure = failureOf([&] { SQLiteAPI::instance()->open(path, ReadWrite | Create, &db); });
    ::sqlite3_close_v2(db);
    ASSERT_TRUE(failure);
    ASSERT_TRUE(errorInfo<errinfo_sqlite_code>(failure));
    EXPECT_EQ(*errorInfo<errinfo_sqlite_code>(failure), SQLITE_CANTOPEN);
    ASSERT_TRUE(errorInfo<boost::errinfo_api_function>(failure));
    // The attached text is the call as written in the source, down to its argument names, so
    // rewording that call means changing this string too.
    EXPECT_STREQ(*errorInfo<boost::errinfo_api_function>(failure),
                 "::sqlite3_open_v2(filename, db, mapOpeningFlags(flags), nullptr)");
    ASSERT_TRUE(errorInfo<boost::errinfo_file_name>(failure));
    EXPECT_EQ(*errorInfo<boost::errinfo_file_name>(failure), path);
    EXPECT_EQ(messageOf(failure), "sqlite error");
}

TEST(SQLiteAPI, OpenWithoutReadWriteModeFailsAsMisuse)
{
    lumora::test::TempDir dir;
    // Both values pass mapOpeningFlags, as the table above shows, so the refusal comes from
    // SQLite, which demands a read-only or read-write mode.
    for (int flags : {0x0, 0x40}) {
        sqlite3* db = nullptr;
        auto failure = failureOf([&] { SQLiteAPI::instance()->open((dir / "a.db").string(), flags, &db); });
        ::sqlite3_close_v2(db);
        ASSERT_TRUE(failure) << flags;
        ASSERT_TRUE(errorInfo<errinfo_sqlite_code>(failure));
        EXPECT_EQ(*errorInfo<errinfo_sqlite_code>(failure), SQLITE_MISUSE) << flags;
    }
}

TEST(SQLiteAPI, RefusedFlagsThroughOpenCarryTheFileName)
{
    lumora::test::TempDir dir;
    const std::string path = (dir / "a.db").string();
    sqlite3* db = nullptr;
    // The flags are refused while the arguments of the SQLite call are worked out, so SQLite is
    // not reached, no handle is made and no file appears. The file name must still be attached to
    // this error.
    auto failure = failureOf([&] { SQLiteAPI::instance()->open(path, 0x70, &db); });
    ASSERT_TRUE(failure);
    ASSERT_TRUE(errorInfo<boost::errinfo_file_name>(failure));
    EXPECT_EQ(*errorInfo<boost::errinfo_file_name>(failure), path);
    EXPECT_EQ(messageOf(failure), "sqlite: contradictory open mode specified");
    EXPECT_FALSE(boost::filesystem::exists(path));
}

TEST(SQLiteAPI, ExecuteStoppedByItsCallbackReturnsNormally)
{
    lumora::test::TempDir dir;
    RawDb raw((dir / "a.db").string());
    int rows = 0;
    // Captures nothing, so it converts to the plain function pointer SQLite takes; the counter
    // travels through the void pointer. A nonzero return makes sqlite3_exec stop with
    // SQLITE_ABORT, which execute must not report as a failure.
    auto stopAtFirst = [](void* seen, int, char**, char**) -> int {
        ++*static_cast<int*>(seen);
        return 1;
    };
    EXPECT_NO_THROW(SQLiteAPI::instance()->execute(raw.db, "SELECT 1 UNION ALL SELECT 2", stopAtFirst, &rows, nullptr));
    // A count of 1 shows that the second row was not delivered.
    EXPECT_EQ(rows, 1);
}

TEST(SQLiteAPI, ExecuteFailureCarriesSqlAndMessage)
{
    lumora::test::TempDir dir;
    RawDb raw((dir / "a.db").string());
    const std::string sql = "INSERT INTO nowhere VALUES(1)";
    auto failure = failureOf([&] { SQLiteAPI::instance()->execute(raw.db, sql, nullptr, nullptr, nullptr); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(*errorInfo<errinfo_sqlite_code>(failure), SQLITE_ERROR);
    EXPECT_STREQ(*errorInfo<boost::errinfo_api_function>(failure), "sqlite3_exec");
    EXPECT_EQ(*errorInfo<errinfo_sql_statement>(failure), sql);
    EXPECT_EQ(*errorInfo<errinfo_sql_message>(failure), "no such table: nowhere");
}

TEST(SQLiteAPI, PrepareFailureCarriesSqlAndMessage)
{
    lumora::test::TempDir dir;
    RawDb raw((dir / "a.db").string());
    sqlite3_stmt* stmt = nullptr;
    auto failure = failureOf([&] { SQLiteAPI::instance()->prepare(raw.db, std::string("SELEKT 1"), &stmt); });
    ASSERT_TRUE(failure);
    EXPECT_STREQ(*errorInfo<boost::errinfo_api_function>(failure), "sqlite3_prepare_v2");
    EXPECT_EQ(*errorInfo<errinfo_sql_statement>(failure), "SELEKT 1");
    // Only part of the message is compared, as SQLite also names the offending token in it.
    EXPECT_NE(errorInfo<errinfo_sql_message>(failure)->find("syntax error"), std::string::npos);
}

TEST(SQLiteAPI, StepFailureCarriesTheStatementWithBoundValues)
{
    lumora::test::TempDir dir;
    RawDb raw((dir / "a.db").string());
    auto* api = SQLiteAPI::instance();
    // The row already holds anna, so the later insert breaks the UNIQUE rule on name; its id 7
    // does not clash with 1.
    api->execute(raw.db, "CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT UNIQUE); INSERT INTO t VALUES(1, 'anna')",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    api->prepare(raw.db, std::string("INSERT INTO t(id, name) VALUES(?, ?)"), &stmt);
    // Parameter indexes start at 0 here, while SQLite's own start at 1.
    api->bind(stmt, 0, 7);
    const std::string name = "anna";
    api->bind(stmt, 1, name.data(), static_cast<int>(name.size()), false);
    auto failure = failureOf([&] { api->step(stmt); });
    api->finalize(stmt);
    ASSERT_TRUE(failure);
    EXPECT_EQ(*errorInfo<errinfo_sqlite_code>(failure), SQLITE_CONSTRAINT);
    EXPECT_STREQ(*errorInfo<boost::errinfo_api_function>(failure), "sqlite3_step");
    // The values stand in place of the question marks, so the error shows which row was refused.
    EXPECT_EQ(*errorInfo<errinfo_sql_statement>(failure), "INSERT INTO t(id, name) VALUES(7, 'anna')");
}

TEST(SQLiteAPI, BindOutOfRangeCarriesItsCall)
{
    lumora::test::TempDir dir;
    RawDb raw((dir / "a.db").string());
    auto* api = SQLiteAPI::instance();
    sqlite3_stmt* stmt = nullptr;
    api->prepare(raw.db, "SELECT ?", &stmt);
    // The statement has one parameter, index 0. Index 1 becomes 2 for SQLite and is out of range.
    auto failure = failureOf([&] { api->bind(stmt, 1, 5); });
    api->finalize(stmt);
    ASSERT_TRUE(failure);
    EXPECT_EQ(*errorInfo<errinfo_sqlite_code>(failure), SQLITE_RANGE);
    EXPECT_STREQ(*errorInfo<boost::errinfo_api_function>(failure), "::sqlite3_bind_int(stmt, index + 1, value)");
    // A parameter with no value bound is written as NULL.
    EXPECT_EQ(*errorInfo<errinfo_sql_statement>(failure), "SELECT NULL");
}

TEST(SQLiteAPI, NamedBindingAndColumnLookupIgnoreLetterCase)
{
    lumora::test::TempDir dir;
    RawDb raw((dir / "a.db").string());
    auto* api = SQLiteAPI::instance();
    sqlite3_stmt* stmt = nullptr;
    api->prepare(raw.db, "SELECT :value AS Result, NULL AS Empty", &stmt);
    // The name includes its colon, as SQLite counts the prefix as part of it.
    api->bind(stmt, ":value", 42);
    ASSERT_TRUE(api->step(stmt));
    EXPECT_EQ(api->columnInt(stmt, std::string("result")), 42);
    EXPECT_TRUE(api->isNull(stmt, std::string("EMPTY")));
    // An unknown column gives -1 instead of an exception.
    EXPECT_EQ(api->columnIndex(stmt, "absent"), -1);
    // The query has a single row, so the second step reports the end with false.
    EXPECT_FALSE(api->step(stmt));
    api->finalize(stmt);
}

TEST(SQLiteAPI, BackupStepWithPagesLeftIsAFailure)
{
    lumora::test::TempDir dir;
    RawDb source((dir / "source.db").string());
    RawDb destination((dir / "destination.db").string());
    auto* api = SQLiteAPI::instance();
    // 500 blobs of 100 bytes make at least 50000 bytes, far more than one page of SQLite's default
    // size, so copying one page cannot finish the backup.
    api->execute(source.db,
                 "CREATE TABLE t(v); WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 500) "
                 "INSERT INTO t SELECT randomblob(100) FROM c",
                 nullptr, nullptr, nullptr);
    sqlite3_backup* backup = api->backup_init(destination.db, source.db);
    auto failure = failureOf([&] { api->backup_step(backup, 1); });
    // The backup has to be finished after a failed step too, and before its two databases close.
    EXPECT_NO_THROW(api->backup_finish(backup));
    ASSERT_TRUE(failure);
    // SQLite returns SQLITE_OK when a step went well but pages remain, and SQLITE_DONE only at the
    // end. The wrapper throws for both OK and real errors, so the code in a failure can be
    // SQLITE_OK.
    EXPECT_EQ(*errorInfo<errinfo_sqlite_code>(failure), SQLITE_OK);
    EXPECT_STREQ(*errorInfo<boost::errinfo_api_function>(failure), "::sqlite3_backup_step(obj, page)");
}

TEST(SQLiteAPI, ExpandedSqlFillsInBoundText)
{
    lumora::test::TempDir dir;
    RawDb raw((dir / "a.db").string());
    auto* api = SQLiteAPI::instance();
    sqlite3_stmt* stmt = nullptr;
    api->prepare(raw.db, "SELECT ?, ?", &stmt);
    // The 4 is the length in bytes of it's; the quote is doubled only in the expanded text.
    api->bind(stmt, 0, "it's", 4, true);
    // 2 to the power 40 is 1099511627776, too large for 32 bits, so this needs the 64-bit binding.
    api->bind(stmt, 1, std::int64_t{1} << 40);
    EXPECT_EQ(api->expandedSql(stmt), "SELECT 'it''s', 1099511627776");
    api->finalize(stmt);
}

// Only content SQLite read and found malformed, or found to be no database at
// all, is damage; a file it could not read, lock, open or write to tells
// nothing of its content. Extended codes count by their primary code.
TEST(SQLiteAPI, OnlyMalformedOrForeignContentIsDamage)
{
    // An extended code keeps its primary code in the low eight bits: SQLITE_CORRUPT_VTAB is 267,
    // and 267 & 0xff is 11, SQLITE_CORRUPT.
    const struct {
        int code;
        bool damaged;
    } cases[] = {
        {SQLITE_CORRUPT, true},
        {SQLITE_CORRUPT_VTAB, true},
        {SQLITE_CORRUPT_SEQUENCE, true},
        {SQLITE_NOTADB, true},
        {SQLITE_OK, false},
        {SQLITE_IOERR, false},
        {SQLITE_IOERR_READ, false},
        {SQLITE_IOERR_SHORT_READ, false},
        {SQLITE_BUSY, false},
        {SQLITE_BUSY_SNAPSHOT, false},
        {SQLITE_LOCKED, false},
        {SQLITE_CANTOPEN, false},
        {SQLITE_PERM, false},
        {SQLITE_READONLY, false},
        {SQLITE_FULL, false},
        {SQLITE_NOMEM, false},
        {SQLITE_ERROR, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isDamagedFileCode(c.code), c.damaged) << ::sqlite3_errstr(c.code) << " (" << c.code << ")";

    // A text file under a database's name, as SQLite reports it.
    lumora::test::TempDir dir;
    const std::string path = (dir / "notes.db").string();
    std::FILE* text = std::fopen(path.c_str(), "wb");
    ASSERT_NE(text, nullptr);
    std::fputs(std::string(4096, 'x').c_str(), text);
    std::fclose(text);
    // Opening succeeds although the file is no database, because SQLite reads the header only when
    // a statement first needs it. The query below is what fails.
    RawDb raw(path);
    auto failure = failureOf([&] {
        SQLiteAPI::instance()->execute(raw.db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    });
    ASSERT_TRUE(failure);
    const auto code = errorInfo<errinfo_sqlite_code>(failure);
    ASSERT_TRUE(code);
    EXPECT_TRUE(isDamagedFileCode(*code)) << *code;
}

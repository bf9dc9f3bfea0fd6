/*
 * Runs a SQLite connection against real database files and checks its answers, its failures and
 * the state it leaves on disk. A test usually makes a TestDatabase, takes a Connection::Lock on
 * its db and hands that lock to the connection's methods. Failures are caught by failureOf as an
 * exception_ptr, from which messageOf and errorInfo pull the text and the attached details. Where
 * the result has to be seen from outside, sqliteShell opens the same file separately, so the
 * connection must first have let go of any lock that stands in its way.
 */
#include "lumora/sqlite/SQLiteConnection.h"

#include "lumora/sqlite/SQLiteDataReader.h"
#include "lumora/sqlite/SQLiteDbMetadata.h"
#include "lumora/sqlite/SQLiteStatement.h"
#include "lumora/sqlite/SQLiteTransaction.h"

#include "FailureInfo.h"
#include "SQLiteTestDatabase.h"
#include "SqliteShell.h"

#include <boost/exception/errinfo_file_name.hpp>
#include <boost/filesystem/operations.hpp>

#include "ParamName.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>

using namespace lumora::sqlite;
using lumora::test::errorInfo;
using lumora::test::failureOf;
using lumora::test::messageOf;
using lumora::test::sqliteShell;
using lumora::test::TestDatabase;

namespace {

// Takes its own lock, so the caller need not hold one. The count starts at -1, which count(*)
// can't return, so a read that left it alone would not pass for an empty table.
int countRows(Connection& db, const std::string& table)
{
    Connection::Lock lock(db);
    auto reader = db.statement(lock, "SELECT count(*) FROM " + table)->reader(lock);
    int count = -1;
    reader->get(lock, 0, count);
    return count;
}

} // namespace

// The folder "no" is not created, so SQLite has nowhere to put the file. The exception has to
// carry the path exactly as it was passed to open.
TEST(SQLiteConnection, OpenOfMissingFolderFailsWithCantOpenAndFileName)
{
    lumora::test::TempDir dir;
    const std::string path = (dir / "no" / "app.db").string();
    auto failure = failureOf([&] { Connection::open(path, 0x60); });
    EXPECT_EQ(errorInfo<errinfo_sqlite_code>(failure), SQLITE_CANTOPEN);
    EXPECT_EQ(errorInfo<boost::errinfo_file_name>(failure), path);
}

// A lock is tied to the connection it was made from. Here the operations on a get a lock on b, and
// each must fail with the same message before it touches a's database.
TEST(SQLiteConnection, LockOnAnotherConnectionFailsBeforeAnySqlRuns)
{
    TestDatabase a;
    TestDatabase b;
    Connection::Lock wrong(*b.db);
    // Each entry would leave a trace or close the database if its lock check came too late. A new
    // method that takes a lock can be covered by adding a line here.
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"execute", [&] { a.db->execute(wrong, "CREATE TABLE x(y)"); }},
        {"statement", [&] { a.db->statement(wrong, "CREATE TABLE x(y)"); }},
        {"transaction", [&] { a.db->transaction(wrong); }},
        {"metadata", [&] { a.db->metadata(wrong); }},
        {"has_table", [&] { a.db->has_table(wrong, "x"); }},
        {"quick_integrity_check", [&] { std::string r; a.db->quick_integrity_check(wrong, r, -1); }},
        {"full_integrity_check", [&] { std::string r; a.db->full_integrity_check(wrong, r, -1); }},
        {"backup", [&] { a.db->backup(wrong, (a.dir / "copy.db").string(), false); }},
        {"changes", [&] { a.db->changes(wrong); }},
        {"close", [&] { a.db->close(wrong); }},
    };
    for (const auto& [name, operation] : operations)
        EXPECT_EQ(messageOf(failureOf(operation)), "connection: invalid lock") << name;

    // With the proper lock, look for side effects of the refused calls: close would show in
    // is_open, execute in table x, metadata in table meta and backup in copy.db.
    Connection::Lock right(*a.db);
    EXPECT_TRUE(a.db->is_open(right));
    EXPECT_FALSE(a.db->has_table(right, "x"));
    EXPECT_FALSE(a.db->has_table(right, "meta"));
    EXPECT_FALSE(boost::filesystem::exists(a.dir / "copy.db"));
}

// Both locks are taken by one thread, so a mutex that isn't recursive would hang at the second
// one. Either lock object then serves as proof for a call.
TEST(SQLiteConnection, RecursiveLockAllowsNestedStrictLocks)
{
    TestDatabase t;
    Connection::Lock outer(*t.db);
    Connection::Lock inner(*t.db);
    // CREATE TABLE changes no rows, so the change count of this fresh connection is still 0.
    EXPECT_EQ(t.db->execute(inner, "CREATE TABLE x(y)"), 0);
    EXPECT_TRUE(t.db->has_table(outer, "x"));
}

// One schema question and its answer. The question picks the method to call; name stays empty for
// "table", which doesn't use it.
struct SchemaCase {
    const char* question;
    const char* table;
    const char* name;
    bool expected;
};

class SQLiteConnectionSchema : public ::testing::TestWithParam<SchemaCase> {};

TEST_P(SQLiteConnectionSchema, Answers)
{
    const SchemaCase& c = GetParam();
    TestDatabase t;
    t.execute("CREATE TABLE Items(id INTEGER PRIMARY KEY, title TEXT); CREATE INDEX byTitle ON Items(title)");
    Connection::Lock lock(*t.db);
    const std::string question = c.question;
    bool answer = false;
    // Whatever is neither "table" nor "column" is asked as an index, so a new kind of question
    // needs a branch of its own.
    if (question == "table")
        answer = t.db->has_table(lock, c.table);
    else if (question == "column")
        answer = t.db->has_column(lock, c.table, c.name);
    else
        answer = t.db->has_index(lock, c.table, c.name);
    EXPECT_EQ(answer, c.expected);
}

// Table names match without regard to case ("items" finds Items), while column and index names
// must match exactly: "TITLE" and "bytitle" are not found. An absent table gives false for its
// columns and indexes, not an exception. The generated names must differ from each other, because
// GoogleTest rejects duplicates.
INSTANTIATE_TEST_SUITE_P(
    Table, SQLiteConnectionSchema,
    ::testing::Values(SchemaCase{"table", "Items", "", true}, SchemaCase{"table", "items", "", true},
                      SchemaCase{"table", "Absent", "", false}, SchemaCase{"column", "Items", "title", true},
                      SchemaCase{"column", "Items", "TITLE", false}, SchemaCase{"column", "Items", "other", false},
                      SchemaCase{"column", "Absent", "title", false}, SchemaCase{"index", "Items", "byTitle", true},
                      SchemaCase{"index", "Items", "bytitle", false}, SchemaCase{"index", "Absent", "byTitle", false}),
    [](const auto& info) { return lumora::test::paramName(info.param.question, info.param.table, info.param.name); });

TEST(SQLiteConnection, ExecuteRunsEveryStatementAndReturnsTheLastChangeCount)
{
    TestDatabase t;
    t.execute("CREATE TABLE t(v INT)");
    // The INSERT changes three rows and the UPDATE two (v = 2 and v = 3). The result is 2, the
    // count of the last statement, not the sum 5; the three rows counted below show that the first
    // one ran too.
    EXPECT_EQ(t.execute("INSERT INTO t VALUES(1), (2), (3); UPDATE t SET v = 0 WHERE v > 1"), 2);
    EXPECT_EQ(countRows(*t.db, "t"), 3);
}

TEST(SQLiteConnection, ReportsFileNameRowIdAndReadOnly)
{
    TestDatabase t;
    Connection::Lock lock(*t.db);
    t.db->execute(lock, "CREATE TABLE t(v INT); INSERT INTO t VALUES(5); INSERT INTO t VALUES(6)");
    // The table has no INTEGER PRIMARY KEY, so SQLite numbers the rows itself: 5 gets rowid 1 and
    // 6 gets rowid 2.
    EXPECT_EQ(t.db->last_insert_rowid(lock), 2);
    // Both sides are made canonical because SQLite may spell the path differently, for instance
    // with symbolic links resolved.
    EXPECT_EQ(boost::filesystem::canonical(t.db->filename(lock)), boost::filesystem::canonical(t.path));
    EXPECT_FALSE(t.db->is_readonly(lock));

    // A second connection to the same file, with a lock of its own. The first connection stays
    // open and locked meanwhile, since the locks belong to different connection objects.
    auto readOnly = Connection::open(t.path, 0x10);
    Connection::Lock readLock(*readOnly);
    EXPECT_TRUE(readOnly->is_readonly(readLock));
}

// The lock stays valid after close: later calls complain about the closed database, not about the
// lock. is_open still answers, and a second close does nothing.
TEST(SQLiteConnection, ClosedConnectionRefusesWorkAndClosesOnlyOnce)
{
    TestDatabase t;
    Connection::Lock lock(*t.db);
    t.db->close(lock);
    EXPECT_FALSE(t.db->is_open(lock));
    EXPECT_NO_THROW(t.db->close(lock));
    EXPECT_EQ(messageOf(failureOf([&] { t.db->execute(lock, "SELECT 1"); })), "connection: database is closed");
    EXPECT_EQ(messageOf(failureOf([&] { t.db->changes(lock); })), "connection: database is closed");
}

// A report is written only when there is something to report, so the caller's text must survive
// the quick and full checks, with a limit (5) or without one (-1).
TEST(SQLiteConnection, QuickCheckOfSoundFileLeavesReportUntouched)
{
    TestDatabase t;
    t.execute("CREATE TABLE t(v INT); INSERT INTO t VALUES(1)");
    Connection::Lock lock(*t.db);
    std::string report = "untouched";
    EXPECT_TRUE(t.db->quick_integrity_check(lock, report, -1));
    EXPECT_TRUE(t.db->full_integrity_check(lock, report, -1));
    EXPECT_TRUE(t.db->quick_integrity_check(lock, report, 5));
    // An old exception is passed in to prove that a successful check clears it. Otherwise a caller
    // that reuses the variable would take it for a new failure.
    std::exception_ptr failure = std::make_exception_ptr(std::runtime_error("stale"));
    EXPECT_TRUE(t.db->quick_integrity_check(lock, report, -1, failure));
    EXPECT_FALSE(failure);
    EXPECT_EQ(report, "untouched");
}

// Parameter: true for the full integrity check, false for the quick one.
class SQLiteConnectionDamaged : public ::testing::TestWithParam<bool> {
protected:
    bool check(std::string& report, int maximum)
    {
        std::exception_ptr failure;
        return check(report, maximum, failure);
    }
    // Writes a new damaged file for each call and runs the check chosen by the test parameter. The
    // lock is declared after db, so it is released before the connection goes away.
    bool check(std::string& report, int maximum, std::exception_ptr& failure)
    {
        const std::string path = (dir / "damaged.db").string();
        lumora::test::writeDamagedDatabase(path);
        auto db = Connection::open(path, 0x60);
        Connection::Lock lock(*db);
        return GetParam() ? db->full_integrity_check(lock, report, maximum, failure)
                          : db->quick_integrity_check(lock, report, maximum, failure);
    }
    lumora::test::TempDir dir;
};

// With a limit of 1 the report is a heading line and one problem line, joined by a newline with
// none at the end. The 11 in it is SQLITE_CORRUPT. The return value is false although the check
// itself didn't fail, so the stale exception has to be cleared here as well.
TEST_P(SQLiteConnectionDamaged, LimitedCheckReportsOneLinePerProblem)
{
    std::string report;
    std::exception_ptr failure = std::make_exception_ptr(std::runtime_error("stale"));
    EXPECT_FALSE(check(report, 1, failure));
    EXPECT_EQ(report, "*** in database main ***\nPage 2: btreeInitPage() returns error code 11");
    // It ran to its end: no error to hand back.
    EXPECT_FALSE(failure);
}

TEST_P(SQLiteConnectionDamaged, UnlimitedCheckReportsTheFailureThatEndedIt)
{
    // SQLite ends an unlimited check of this damage with SQLITE_CORRUPT.
    std::string report;
    std::exception_ptr failure;
    // The error is not thrown to the caller. It comes back as text in the report and as an
    // exception in failure, next to the false result.
    EXPECT_FALSE(check(report, -1, failure));
    EXPECT_NE(report.find("database disk image is malformed"), std::string::npos) << report;
    EXPECT_NE(report.find(GetParam() ? "PRAGMA integrity_check" : "PRAGMA quick_check"), std::string::npos);
    EXPECT_EQ(errorInfo<errinfo_sqlite_code>(failure), SQLITE_CORRUPT);
}

INSTANTIATE_TEST_SUITE_P(Checks, SQLiteConnectionDamaged, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Full" : "Quick"; });

TEST(SQLiteConnection, CheckOfATextFileReportsNotADatabase)
{
    lumora::test::TempDir dir;
    const std::string path = (dir / "text.db").string();
    // The stream is a temporary that closes at the end of this statement, so the text is in the
    // file before open. The 200 x's alone exceed SQLite's 100-byte file header.
    std::ofstream(path) << "This is a plain text file, long enough to fill the header of a database.\n"
                        << std::string(200, 'x') << "\n";
    // Opening succeeds even for such a file; the bad header comes to light only when the check
    // reads it.
    auto db = Connection::open(path, 0x60);
    Connection::Lock lock(*db);
    std::string report;
    std::exception_ptr failure;
    EXPECT_FALSE(db->quick_integrity_check(lock, report, -1, failure));
    EXPECT_NE(report.find("file is not a database"), std::string::npos) << report;
    EXPECT_EQ(errorInfo<errinfo_sqlite_code>(failure), SQLITE_NOTADB);
}

// With false as its last argument, backup writes this database out to the named file. The copy is
// then read from outside, while the source connection stays open.
TEST(SQLiteConnection, BackupToANewFileCopiesThisDatabase)
{
    TestDatabase t;
    t.execute("CREATE TABLE t(name TEXT); INSERT INTO t VALUES('first'), ('second')");
    const std::string copy = (t.dir / "sub-copy.db").string();
    {
        Connection::Lock lock(*t.db);
        t.db->backup(lock, copy, false);
    }
    auto shell = sqliteShell(copy, "SELECT group_concat(name, ',') FROM t");
    EXPECT_EQ(shell.exitCode, 0);
    EXPECT_EQ(shell.output, "first,second");
}

// With true as its last argument the copy runs the other way, from the file into the open
// connection. It replaces the content and doesn't merge it: table old is gone afterwards.
TEST(SQLiteConnection, BackupFromAFileReplacesThisDatabase)
{
    TestDatabase t;
    t.execute("CREATE TABLE old(v INT)");
    const std::string other = (t.dir / "other.db").string();
    ASSERT_EQ(sqliteShell(other, "CREATE TABLE t(name TEXT); INSERT INTO t VALUES('from file')").exitCode, 0);
    {
        Connection::Lock lock(*t.db);
        t.db->backup(lock, other, true);
        EXPECT_FALSE(t.db->has_table(lock, "old"));
        EXPECT_TRUE(t.db->has_table(lock, "t"));
    }
    // Drop the connection before looking at the file, so that the shell sees what really reached
    // the disk.
    t.db.reset();
    auto shell = sqliteShell(t.path, "SELECT name FROM t; SELECT count(*) FROM sqlite_master WHERE name = 'old'");
    EXPECT_EQ(shell.exitCode, 0);
    EXPECT_EQ(shell.output, "from file\n0");
}

// Statement and reader are declared outside the block and so outlive both the lock and the close.
// sqlite3_close refuses to close while statements are unfinalized, so close has to deal with them
// itself.
TEST(SQLiteConnection, ClosingWithStatementAndReaderHeldReleasesTheFile)
{
    TestDatabase t;
    t.execute("CREATE TABLE t(v INT); INSERT INTO t VALUES(1), (2)");
    boost::shared_ptr<Statement> statement;
    boost::shared_ptr<DataReader> reader;
    {
        Connection::Lock lock(*t.db);
        statement = t.db->statement(lock, "SELECT v FROM t");
        reader = statement->reader(lock);
        ASSERT_FALSE(reader->eof());
        // A reader in the middle of its rows holds a read lock on the file.
        EXPECT_NE(sqliteShell(t.path, "INSERT INTO t VALUES(3)").exitCode, 0);
        EXPECT_NO_THROW(t.db->close(lock));
        EXPECT_FALSE(t.db->is_open(lock));
    }
    // Two rows from the start plus this one make 3: the insert refused earlier left nothing
    // behind, and the read lock is gone.
    EXPECT_EQ(sqliteShell(t.path, "INSERT INTO t VALUES(3); SELECT count(*) FROM t").output, "3");
    EXPECT_ANY_THROW(reader->next());
    // Letting go of both after the close must also go without trouble, the reader before the
    // statement it came from.
    reader.reset();
    statement.reset();
}

// Here nobody calls close: the connection is simply dropped while a reader is still on its first
// row. The lock's block ends first, because a lock must not outlast its connection.
TEST(SQLiteConnection, DroppingTheConnectionWithStatementHeldReleasesTheFile)
{
    TestDatabase t;
    t.execute("CREATE TABLE t(v INT); INSERT INTO t VALUES(1), (2)");
    boost::shared_ptr<DataReader> reader;
    {
        Connection::Lock lock(*t.db);
        reader = t.db->statement(lock, "SELECT v FROM t")->reader(lock);
    }
    t.db.reset();
    EXPECT_EQ(sqliteShell(t.path, "INSERT INTO t VALUES(3); SELECT count(*) FROM t").output, "3");
    EXPECT_ANY_THROW(reader->next());
}

// The two calls give separate objects over one table. The value set through the first is read
// through the second, so the second call did not create the table anew.
TEST(SQLiteConnection, MetadataCreatesTheTableOnlyWhenMissing)
{
    TestDatabase t;
    {
        Connection::Lock lock(*t.db);
        auto first = t.db->metadata(lock);
        first->set(lock, "kept", 1);
        auto second = t.db->metadata(lock);
        EXPECT_NE(first, second);
        EXPECT_EQ(second->get(lock, "kept", 0), 1);
    }
    t.db.reset();
    // sqlite_master keeps the column list as it was written, so a change of wording or spacing in
    // the CREATE statement makes this comparison fail.
    EXPECT_EQ(sqliteShell(t.path, "SELECT sql FROM sqlite_master WHERE name = 'meta'").output,
              "CREATE TABLE meta (name TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID");
}

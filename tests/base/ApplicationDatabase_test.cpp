/*
 * Opens real database files and checks how ApplicationDatabase sets up, guards and closes its
 * connection, and which error each kind of bad file raises. The expected state is confirmed from
 * outside through the sqlite shell, which can read the file once the exclusive connection is gone,
 * hence the inner scopes around many objects. After failures the tests also count open
 * descriptors, because a file still held open could not be moved aside cleanly. The last suite
 * injects read errors to keep an unreachable file apart from a damaged one.
 */
#include "base/ApplicationDatabase.h"

#include "base/AppDbCreationError.h"

#include "lumora/sqlite/SQLiteConnection.h"
#include "lumora/sqlite/SQLiteDataReader.h"
#include "lumora/sqlite/SQLiteDbMetadata.h"
#include "lumora/sqlite/SQLiteStatement.h"

#include "FailureInfo.h"
#include "OpenFiles.h"
#include "ParamName.h"
#include "ReadFaults.h"
#include "SqliteShell.h"
#include "TempDir.h"

#include <boost/exception/errinfo_file_name.hpp>
#include <boost/filesystem/operations.hpp>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <fstream>
#include <limits>
#include <string>

using lumora::sqlite::Connection;
using lumora::test::errorInfo;
using lumora::test::failureOf;
using lumora::test::messageOf;
using lumora::test::openDescriptorsOf;
using lumora::test::sqliteShell;

namespace {

// Reaches the shared connection as the stores do.
struct ProbedDatabase : Base::ApplicationDatabase {
    using Base::ApplicationDatabase::ApplicationDatabase;

    // Reads the setting on the database's own connection, since locking_mode, synchronous and
    // temp_store belong to a connection and another one would report its own values. The lock is
    // held until the value has been read.
    std::string pragma(const std::string& name)
    {
        Connection::Lock lock(*connection_);
        auto reader = connection_->statement(lock, "PRAGMA " + name)->reader(lock);
        std::string value;
        reader->get(lock, 0, value);
        return value;
    }

    boost::shared_ptr<Connection> connection() const { return connection_; }
};

// A sound file of several pages: the schema on the first, the rows after it.
void writeDatabase(const std::string& path)
{
    // Each value is 80 hex digits, so 200 rows take at least 16,000 bytes. That leaves plenty of
    // data beyond offset 4096, where the damage and the read faults of the tests begin.
    ASSERT_EQ(sqliteShell(path, "CREATE TABLE t(id INTEGER PRIMARY KEY, v TEXT);"
                                "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 200) "
                                "INSERT INTO t SELECT x, hex(randomblob(40)) FROM c")
                  .exitCode,
              0);
}

void writeDamagedDatabase(const std::string& path)
{
    writeDatabase(path);
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    // Overwrites 1 + 4095 bytes, offsets 4096 to 8191. The first 4096 bytes with the SQLite header
    // stay intact, so the file still looks like a database and the damage shows up only when the
    // content is checked.
    file.seekp(4096);
    file.put(static_cast<char>(0x0d));
    for (int i = 1; i < 4096; ++i)
        file.put(static_cast<char>(0xff));
}

class ApplicationDatabaseTest : public ::testing::Test {
protected:
    lumora::test::TempDir dir;
    std::string path = (dir / "app.db").string();
};

} // namespace

TEST_F(ApplicationDatabaseTest, NewFileRunsInExclusiveWalMode)
{
    ProbedDatabase db(path);
    EXPECT_TRUE(boost::filesystem::exists(path));
    EXPECT_EQ(db.pragma("journal_mode"), "wal");
    EXPECT_EQ(db.pragma("locking_mode"), "exclusive");
    // SQLite reports these settings as numbers: synchronous 1 is NORMAL and temp_store 2 is
    // MEMORY.
    EXPECT_EQ(db.pragma("synchronous"), "1");
    EXPECT_EQ(db.pragma("temp_store"), "2");
    // Nobody else may read the file while it is open.
    EXPECT_NE(sqliteShell(path, "SELECT count(*) FROM sqlite_master").exitCode, 0);
}

TEST_F(ApplicationDatabaseTest, WalModeStaysInTheFileAfterClosing)
{
    {
        Base::ApplicationDatabase db(path);
    }
    // The journal mode is stored in the database file, so another process sees it. The exclusive
    // lock ended with the connection, or this command would fail.
    EXPECT_EQ(sqliteShell(path, "PRAGMA journal_mode").output, "wal");
    EXPECT_EQ(openDescriptorsOf(path), 0);
}

TEST_F(ApplicationDatabaseTest, ValuesGoIntoTheMetaTable)
{
    {
        Base::ApplicationDatabase db(path);
        // A name without a row reads as an empty string and not as an error.
        EXPECT_EQ(db.value("absent"), "");
        db.setValue("Name", "first");
        db.setValue("Name", "second");
        EXPECT_EQ(db.value("Name"), "second");
    }
    // One row in the output shows that the second setValue replaced the first instead of adding a
    // row beside it.
    EXPECT_EQ(sqliteShell(path, "SELECT name || '=' || value FROM meta").output, "Name=second");
}

TEST_F(ApplicationDatabaseTest, DamagedFileIsRefusedWithTheReportAndLeftClosed)
{
    writeDamagedDatabase(path);
    auto failure = failureOf([&] { Base::ApplicationDatabase db(path); });
    ASSERT_TRUE(failure);
    EXPECT_THROW(std::rethrow_exception(failure), Base::AppDbCreationError);
    EXPECT_NE(messageOf(failure).find("database disk image is malformed"), std::string::npos) << messageOf(failure);
    // The constructor threw, so no destructor of ApplicationDatabase runs; the connection has to
    // be closed while the exception unwinds.
    EXPECT_EQ(openDescriptorsOf(path), 0);

    const std::string aside = path + ".bak";
    // With the damaged file renamed, the same path must give a new, working database. This is the
    // recovery that the closed descriptor makes possible.
    boost::filesystem::rename(path, aside);
    EXPECT_FALSE(failureOf([&] { Base::ApplicationDatabase db(path); }));
}

TEST_F(ApplicationDatabaseTest, TextFileIsRefusedAsNotADatabase)
{
    // 334 bytes of text without a SQLite header. The refusal has the same exception type as a
    // damaged database, so a caller can treat both alike.
    std::ofstream(path) << "These are notes, not a database.\n" << std::string(300, '-') << "\n";
    auto failure = failureOf([&] { Base::ApplicationDatabase db(path); });
    ASSERT_TRUE(failure);
    EXPECT_THROW(std::rethrow_exception(failure), Base::AppDbCreationError);
    EXPECT_NE(messageOf(failure).find("file is not a database"), std::string::npos) << messageOf(failure);
    EXPECT_EQ(openDescriptorsOf(path), 0);
}

TEST_F(ApplicationDatabaseTest, UnopenableFileRaisesTheSQLiteError)
{
    const std::string missing = (dir / "no-such-folder" / "app.db").string();
    auto failure = failureOf([&] { Base::ApplicationDatabase db(missing); });
    ASSERT_TRUE(failure);
    // The message is general; the code and the path travel as boost error info. A missing folder
    // says nothing about damage, so the error is not turned into an integrity report.
    EXPECT_EQ(messageOf(failure), "sqlite error");
    EXPECT_EQ(errorInfo<lumora::sqlite::errinfo_sqlite_code>(failure), SQLITE_CANTOPEN);
    EXPECT_EQ(errorInfo<boost::errinfo_file_name>(failure), missing);
}

TEST_F(ApplicationDatabaseTest, DestructionClosesTheSharedConnection)
{
    // This second owner keeps the Connection object alive after the database is gone. Dropping the
    // last reference therefore cannot be what closes it: the destructor has to close it
    // explicitly.
    boost::shared_ptr<Connection> shared;
    {
        ProbedDatabase db(path);
        shared = db.connection();
    }
    Connection::Lock lock(*shared);
    EXPECT_FALSE(shared->is_open(lock));
    EXPECT_EQ(openDescriptorsOf(path), 0);
}

TEST_F(ApplicationDatabaseTest, QuickCheckAndExecuteTakeTheirOwnLock)
{
    Base::ApplicationDatabase db(path);
    std::string report = "untouched";
    // The caller holds no lock here. A passing check leaves the report string as it was, so its
    // content means something only after a false result.
    EXPECT_TRUE(db.quick_integrity_check(report, -1));
    EXPECT_EQ(report, "untouched");
    // The result is the number of rows changed: the INSERT adds two and CREATE TABLE none.
    EXPECT_EQ(db.execute("CREATE TABLE t(v); INSERT INTO t VALUES(1), (2)"), 2);
    EXPECT_TRUE(db.metadata()->exists());
}

// The errno of reads past the first page, as on a network share or under an
// access control that changed: none of them is damage.
struct ReadErrorCase {
    const char* name;
    int error;
};

class UnreadableApplicationDatabase : public ApplicationDatabaseTest,
                                      public ::testing::WithParamInterface<ReadErrorCase> {
protected:
    // Also clears the faults when an ASSERT left the test early, so they cannot reach the next
    // test.
    void TearDown() override { lumora::test::ReadFaults::clear(); }
};

TEST_P(UnreadableApplicationDatabase, RaisesTheReadErrorAndLeavesTheFileAsItWas)
{
    writeDatabase(path);
    // Row count and total length, taken before the faults, serve as a fingerprint to compare with
    // afterwards.
    const std::string before = sqliteShell(path, "SELECT count(*), sum(length(v)) FROM t").output;
    // Reads below offset 4096 still work, so the header can be read and the error strikes later,
    // while the content is being checked.
    lumora::test::ReadFaults::failPositionedReads(path, 4096, std::numeric_limits<off64_t>::max(), GetParam().error);

    auto failure = failureOf([&] { Base::ApplicationDatabase db(path); });
    ASSERT_TRUE(failure);
    EXPECT_FALSE(Base::AppDbCreationError::isDamage(failure)) << messageOf(failure);
    const auto code = errorInfo<lumora::sqlite::errinfo_sqlite_code>(failure);
    ASSERT_TRUE(code) << messageOf(failure);
    // The low byte is the primary code. SQLITE_IOERR_READ, for one, is 266, and 266 & 0xff gives
    // 10, SQLITE_IOERR. The comparison thus accepts whichever kind of I/O error was met.
    EXPECT_EQ(*code & 0xff, SQLITE_IOERR);
    EXPECT_EQ(openDescriptorsOf(path), 0);

    lumora::test::ReadFaults::clear();
    EXPECT_EQ(sqliteShell(path, "SELECT count(*), sum(length(v)) FROM t").output, before);
    // Once reads work again, the untouched file opens normally; setting it aside would have lost
    // good data.
    EXPECT_FALSE(failureOf([&] { Base::ApplicationDatabase db(path); }));
}

INSTANTIATE_TEST_SUITE_P(Errors, UnreadableApplicationDatabase,
    ::testing::Values(ReadErrorCase{"EACCES", EACCES}, ReadErrorCase{"ESTALE", ESTALE},
        ReadErrorCase{"ENOMEM", ENOMEM}),
    [](const auto& info) { return lumora::test::paramName(info.param.name); });

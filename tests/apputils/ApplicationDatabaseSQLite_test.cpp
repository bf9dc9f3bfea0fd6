/*
 * Checks the SQLite application database against real files: what a new file holds, what survives
 * a reopening, and how a file that cannot be used is reported. Tests that look into a finished
 * file do so with the sqlite shell, a separate connection, so they release the database under test
 * first. Failures are caught as exception pointers and sorted into damage, after which the file
 * can be moved aside and replaced, and other errors such as a lock.
 */
#include "apputils/ApplicationDatabaseSQLite.h"

#include "base/AppDbCreationError.h"
#include "lumora/sqlite/SQLiteAPI.h"
#include "feedback/NewsStorage.h"
#include "notification/Storage.h"

#include "FailureInfo.h"
#include "OpenFiles.h"
#include "SqliteShell.h"
#include "TempDir.h"

#include <boost/filesystem/operations.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using lumora::test::failureOf;
using lumora::test::messageOf;
using lumora::test::openDescriptorsOf;
using lumora::test::sqliteShell;

namespace {

// dir is declared before path, whose initialiser reads it. No file exists at path until a test
// makes one.
class ApplicationDatabaseSQLiteTest : public ::testing::Test {
protected:
    lumora::test::TempDir dir;
    std::string path = (dir / "app.db").string();
};

// The plain database, with a notification store of its own.
struct PlainDatabase : AppUtils::Qml::ApplicationDatabase {
    using AppUtils::Qml::ApplicationDatabase::ApplicationDatabase;
    boost::shared_ptr<Notification::Storage> notificationStorage() const override { return {}; }
};

} // namespace

TEST_F(ApplicationDatabaseSQLiteTest, NewFileGetsWalModeMetaTableAndStoreVersions)
{
    auto db = AppUtils::Qml::ApplicationDatabaseSQLite::create(path);
    ASSERT_TRUE(db);
    db.reset();
    EXPECT_EQ(sqliteShell(path, "PRAGMA journal_mode").output, "wal");
    EXPECT_EQ(sqliteShell(path, "SELECT sql FROM sqlite_master WHERE name = 'meta'").output,
              "CREATE TABLE meta (name TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID");
    EXPECT_EQ(sqliteShell(path, "SELECT name || '=' || value FROM meta ORDER BY name").output,
              "NewsStorageVersion=2\nNotificationsStorageVersion=1");
    EXPECT_EQ(sqliteShell(path, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name").output,
              "News\nNotifications\nmeta");
    EXPECT_EQ(sqliteShell(path, "SELECT sql FROM sqlite_master WHERE name = 'News'").output,
              "CREATE TABLE News (id BLOB PRIMARY KEY, state INT) WITHOUT ROWID");
}

TEST_F(ApplicationDatabaseSQLiteTest, ReopeningKeepsTablesAndVersions)
{
    AppUtils::Qml::ApplicationDatabaseSQLite::create(path).reset();
    // The row is the witness: a reopening that made the table anew would lose it, and one that
    // added marks would raise the meta count above 2.
    ASSERT_EQ(sqliteShell(path, "INSERT INTO News VALUES('{a}', 1)").exitCode, 0);
    AppUtils::Qml::ApplicationDatabaseSQLite::create(path).reset();
    EXPECT_EQ(sqliteShell(path, "SELECT count(*) FROM News").output, "1");
    EXPECT_EQ(sqliteShell(path, "SELECT count(*) FROM meta").output, "2");
}

TEST_F(ApplicationDatabaseSQLiteTest, StoresAreHandedOutUnchanged)
{
    auto db = AppUtils::Qml::ApplicationDatabaseSQLite::create(path);
    ASSERT_TRUE(db->notificationStorage());
    ASSERT_TRUE(db->newsStorage());
    EXPECT_EQ(db->notificationStorage(), db->notificationStorage());
    EXPECT_EQ(db->newsStorage(), db->newsStorage());
}

TEST_F(ApplicationDatabaseSQLiteTest, PlainDatabaseHasNoNewsStore)
{
    PlainDatabase db(path);
    EXPECT_FALSE(db.newsStorage());
}

TEST_F(ApplicationDatabaseSQLiteTest, DamagedFileCanBeMovedAsideAndReplaced)
{
    // 200 rows of 80 hex digits make about 16000 bytes, more than one 4096-byte page holds, so the
    // file has pages past the first to damage.
    ASSERT_EQ(sqliteShell(path, "CREATE TABLE t(id INTEGER PRIMARY KEY, v TEXT);"
                                "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 200) "
                                "INSERT INTO t SELECT x, hex(randomblob(40)) FROM c")
                  .exitCode,
              0);
    {
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        // The first 4096 bytes with the file header stay intact, so the file still passes for a
        // database and the damage shows only when a later page is read. The block closes the
        // stream, so the bytes are written before create() opens the file.
        file.seekp(4096);
        file.put(static_cast<char>(0x0d));
        for (int i = 1; i < 4096; ++i)
            file.put(static_cast<char>(0xff));
    }
    auto failure = failureOf([&] { AppUtils::Qml::ApplicationDatabaseSQLite::create(path); });
    EXPECT_THROW(std::rethrow_exception(failure), Base::AppDbCreationError);
    EXPECT_NE(messageOf(failure).find("database disk image is malformed"), std::string::npos);
    // A failed create() must not leave the file open, or the rename below would move a file still
    // in use.
    EXPECT_EQ(openDescriptorsOf(path), 0);

    boost::filesystem::rename(path, path + ".bak");
    auto db = AppUtils::Qml::ApplicationDatabaseSQLite::create(path);
    EXPECT_TRUE(db->newsStorage());
}

TEST_F(ApplicationDatabaseSQLiteTest, TextFileIsRefusedAsNotADatabase)
{
    // The text is longer than the 100-byte header SQLite expects, so the refusal comes from the
    // content and not from a short file.
    std::ofstream(path) << "Not a database at all.\n" << std::string(300, '*') << "\n";
    auto failure = failureOf([&] { AppUtils::Qml::ApplicationDatabaseSQLite::create(path); });
    EXPECT_THROW(std::rethrow_exception(failure), Base::AppDbCreationError);
    EXPECT_NE(messageOf(failure).find("file is not a database"), std::string::npos);
    EXPECT_EQ(openDescriptorsOf(path), 0);
}

TEST_F(ApplicationDatabaseSQLiteTest, FileHeldByAnotherConnectionIsReportedAsLockedNotDamaged)
{
    // Stays open and has written before the second create(), which therefore meets a file in use.
    // After that failure the holder still answers.
    auto holder = AppUtils::Qml::ApplicationDatabaseSQLite::create(path);
    holder->execute("CREATE TABLE held(x)");
    auto failure = failureOf([&] { AppUtils::Qml::ApplicationDatabaseSQLite::create(path); });
    ASSERT_TRUE(failure);
    EXPECT_FALSE(Base::AppDbCreationError::isDamage(failure));
    const auto code = lumora::test::errorInfo<lumora::sqlite::errinfo_sqlite_code>(failure);
    ASSERT_TRUE(code);
    // SQLite keeps the primary code in the low byte of an extended one: 261 & 0xff is 5.
    EXPECT_EQ(*code & 0xff, 5); // SQLITE_BUSY
    EXPECT_EQ(holder->value("missing"), "");
}

TEST_F(ApplicationDatabaseSQLiteTest, DamageIsToldApartFromOtherFailures)
{
    struct SqliteError : virtual std::exception, virtual boost::exception {};
    auto sqliteError = [](int code) {
        SqliteError error;
        error << lumora::sqlite::errinfo_sqlite_code(code);
        return std::make_exception_ptr(error);
    };
    // This error carries no SQLite code, so its type alone makes it damage; the runtime_error
    // below, also without one, is not.
    EXPECT_TRUE(Base::AppDbCreationError::isDamage(std::make_exception_ptr(Base::AppDbCreationError("bad"))));
    EXPECT_TRUE(Base::AppDbCreationError::isDamage(sqliteError(11)));        // SQLITE_CORRUPT
    EXPECT_TRUE(Base::AppDbCreationError::isDamage(sqliteError(26)));        // SQLITE_NOTADB
    // 11 | 256 is 267, whose low byte is again 11, so the extended code counts as damage like its
    // primary; 10 | 256 below stays outside for the same reason.
    EXPECT_TRUE(Base::AppDbCreationError::isDamage(sqliteError(11 | 256)));  // SQLITE_CORRUPT_VTAB
    EXPECT_FALSE(Base::AppDbCreationError::isDamage(sqliteError(5)));        // SQLITE_BUSY
    EXPECT_FALSE(Base::AppDbCreationError::isDamage(sqliteError(14)));       // SQLITE_CANTOPEN
    EXPECT_FALSE(Base::AppDbCreationError::isDamage(sqliteError(10 | 256))); // SQLITE_IOERR_READ
    EXPECT_FALSE(Base::AppDbCreationError::isDamage(std::make_exception_ptr(std::runtime_error("x"))));
    EXPECT_FALSE(Base::AppDbCreationError::isDamage(nullptr));
}

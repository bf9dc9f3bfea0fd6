#include "feedback/StorageSQLite.h"

#include "lumora/sqlite/SQLiteConnection.h"

#include "FailureInfo.h"
#include "LogCapture.h"
#include "SqliteShell.h"
#include "TempDir.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

using lumora::sqlite::Connection;
using lumora::test::failureOf;
using lumora::test::sqliteShell;

namespace {

class NewsStorageTest : public ::testing::Test {
protected:
    lumora::test::TempDir dir;
    std::string path = (dir / "app.db").string();

    void makeStore(int flags = 0x60)
    {
        auto connection = Connection::open(path, flags);
        boost::make_shared<Feedback::StorageSQLite>(connection);
    }

    std::string meta() { return sqliteShell(path, "SELECT name || '=' || value FROM meta ORDER BY name").output; }
};

} // namespace

TEST_F(NewsStorageTest, FreshDatabaseGetsTableAndVersion)
{
    makeStore();
    EXPECT_EQ(sqliteShell(path, "SELECT sql FROM sqlite_master WHERE name = 'News'").output,
              "CREATE TABLE News (id BLOB PRIMARY KEY, state INT) WITHOUT ROWID");
    EXPECT_EQ(meta(), "NewsStorageVersion=2");
}

TEST_F(NewsStorageTest, TableWithoutStoredVersionGetsTheVersion)
{
    ASSERT_EQ(sqliteShell(path, "CREATE TABLE News (id BLOB PRIMARY KEY, state INT) WITHOUT ROWID;"
                                "INSERT INTO News VALUES('a', 1)").exitCode, 0);
    makeStore();
    EXPECT_EQ(meta(), "NewsStorageVersion=2");
    EXPECT_EQ(sqliteShell(path, "SELECT state FROM News").output, "1");
}

TEST_F(NewsStorageTest, FirstLayoutKeepsItsVersionUntilMigrated)
{
    ASSERT_EQ(sqliteShell(path, "CREATE TABLE meta (name TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID;"
                                "INSERT INTO meta VALUES('StorageVersion', '1');"
                                "CREATE TABLE News (id BLOB PRIMARY KEY, watched INT) WITHOUT ROWID;"
                                "INSERT INTO News VALUES('a', 1)").exitCode, 0);
    makeStore();
    EXPECT_EQ(meta(), "StorageVersion=1");
    EXPECT_EQ(sqliteShell(path, "SELECT watched FROM News").output, "1");
}

TEST_F(NewsStorageTest, FailedTableCreationIsLoggedNotRaised)
{
    ASSERT_EQ(sqliteShell(path, "CREATE TABLE meta (name TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID").exitCode, 0);
    lumora::test::LogCapture log;
    EXPECT_FALSE(failureOf([&] { makeStore(0x10); }));
    auto errors = log.containing("attempt to write a readonly database");
    ASSERT_EQ(errors.size(), 2u); // the table, then the version
    for (const auto& record : errors) {
        EXPECT_EQ(record.message.rfind("Error: ", 0), 0u);
        EXPECT_EQ(record.severity, lumora::severity_level::error);
        EXPECT_EQ(record.channel, "Feedback");
        EXPECT_EQ(record.className, "StorageSQLite");
    }
}

TEST_F(NewsStorageTest, UnreadableMetaTableRaises)
{
    ASSERT_EQ(sqliteShell(path, "CREATE TABLE other(v)").exitCode, 0);
    EXPECT_TRUE(failureOf([&] { makeStore(0x10); }));
}

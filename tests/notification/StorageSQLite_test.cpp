#include "notification/StorageSQLite.h"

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

class NotificationStorageTest : public ::testing::Test {
protected:
    lumora::test::TempDir dir;
    std::string path = (dir / "app.db").string();

    void makeStore(int flags = 0x60)
    {
        auto connection = Connection::open(path, flags);
        boost::make_shared<Notification::StorageSQLite>(connection);
    }
};

} // namespace

TEST_F(NotificationStorageTest, FreshDatabaseGetsTableAndVersion)
{
    makeStore();
    EXPECT_EQ(sqliteShell(path, "SELECT sql FROM sqlite_master WHERE name = 'Notifications'").output,
              "CREATE TABLE Notifications (id BLOB PRIMARY KEY, title TEXT, description INT, type INT, "
              "timestamp INT, attributes TEXT) WITHOUT ROWID");
    EXPECT_EQ(sqliteShell(path, "SELECT value FROM meta WHERE name = 'NotificationsStorageVersion'").output, "1");
}

TEST_F(NotificationStorageTest, ExistingTableAndRowsAreKept)
{
    makeStore();
    ASSERT_EQ(sqliteShell(path, "INSERT INTO Notifications(id, title) VALUES(x'01', 'kept')").exitCode, 0);
    makeStore();
    EXPECT_EQ(sqliteShell(path, "SELECT title FROM Notifications").output, "kept");
    EXPECT_EQ(sqliteShell(path, "SELECT count(*) FROM meta").output, "1");
}

TEST_F(NotificationStorageTest, FailedTableCreationIsLoggedNotRaised)
{
    ASSERT_EQ(sqliteShell(path, "CREATE TABLE meta (name TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID").exitCode, 0);
    lumora::test::LogCapture log;
    EXPECT_FALSE(failureOf([&] { makeStore(0x10); }));
    auto errors = log.containing("attempt to write a readonly database");
    ASSERT_EQ(errors.size(), 2u); // the table, then the version
    for (const auto& record : errors) {
        EXPECT_EQ(record.message.rfind("Error: ", 0), 0u);
        EXPECT_EQ(record.severity, lumora::severity_level::error);
        EXPECT_EQ(record.channel, "app_Vexa");
        EXPECT_EQ(record.className, "StorageSQLite");
    }
    EXPECT_EQ(sqliteShell(path, "SELECT count(*) FROM sqlite_master WHERE name = 'Notifications'").output, "0");
}

TEST_F(NotificationStorageTest, UnreadableMetaTableRaises)
{
    ASSERT_EQ(sqliteShell(path, "CREATE TABLE other(v)").exitCode, 0);
    EXPECT_TRUE(failureOf([&] { makeStore(0x10); }));
}

/*
 * Checks a store of named values that lives in the database's meta table, with each value held as
 * text. The fixture gets a Metadata object from a connection, and the tests then call it without a
 * lock, or with an explicit one where the lock matters. To see the stored rows themselves, onDisk
 * drops the connection and queries the file through sqliteShell, so it has to be a test's last
 * step.
 */
#include "lumora/sqlite/SQLiteDbMetadata.h"

#include "FailureInfo.h"
#include "SQLiteTestDatabase.h"
#include "SqliteShell.h"

#include "ParamName.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

using namespace lumora::sqlite;
using lumora::test::errorInfo;
using lumora::test::failureOf;
using lumora::test::messageOf;
using lumora::test::sqliteShell;
using lumora::test::TestDatabase;

namespace {

class SQLiteMetadataTest : public ::testing::Test {
protected:
    // The lock lasts only for the constructor. Asking for the metadata is enough to create the
    // table in the new database.
    SQLiteMetadataTest()
    {
        Connection::Lock lock(*t.db);
        meta = t.db->metadata(lock);
    }

    // Ends the connection, after which neither t.db nor meta can be used in the test.
    std::string onDisk(const std::string& sql)
    {
        t.db.reset();
        return sqliteShell(t.path, sql).output;
    }

    // Declared before meta, so the database is there when the constructor asks for the metadata
    // and is destroyed after it.
    TestDatabase t;
    boost::shared_ptr<Metadata> meta;
};

} // namespace

TEST_F(SQLiteMetadataTest, NewDatabaseGetsTheMetaTable)
{
    EXPECT_TRUE(meta->exists());
    EXPECT_EQ(onDisk("SELECT sql FROM sqlite_master WHERE name = 'meta'"),
              "CREATE TABLE meta (name TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID");
}

// A row holding NULL counts as no value. The type of the fallback picks the overload: -1 reads a
// number, a std::string reads text.
TEST_F(SQLiteMetadataTest, AbsentOrNullValueGivesTheFallback)
{
    t.execute("INSERT INTO meta VALUES('empty', NULL)");
    EXPECT_EQ(meta->get("absent", -1), -1);
    EXPECT_EQ(meta->get("empty", -1), -1);
    EXPECT_EQ(meta->get("absent", std::string("fallback")), "fallback");
    EXPECT_EQ(meta->get("empty", std::string("fallback")), "fallback");
}

// Four calls leave two rows, since a repeated name replaces its value. Names are accepted as
// literals and as std::string.
TEST_F(SQLiteMetadataTest, SetInsertsThenUpdatesOneRow)
{
    meta->set("Version", 1);
    meta->set("Version", 2);
    meta->set(std::string("Label"), std::string("first"));
    meta->set(std::string("Label"), std::string("second"));
    EXPECT_EQ(meta->get("Version", -1), 2);
    EXPECT_EQ(meta->get("Label", std::string()), "second");
    EXPECT_EQ(onDisk("SELECT name || '=' || value FROM meta ORDER BY name"), "Label=second\nVersion=2");
}

TEST_F(SQLiteMetadataTest, IntegerIsStoredAsItsDecimalText)
{
    meta->set("Version", 3);
    EXPECT_EQ(meta->get("Version", std::string()), "3");
    EXPECT_EQ(onDisk("SELECT typeof(value) || ':' || value FROM meta WHERE name = 'Version'"), "text:3");
}

struct NumberCase {
    const char* stored;
    int expected;
};

class SQLiteMetadataNumber : public ::testing::TestWithParam<NumberCase> {};

// The fallback is -1, so a result of 0 proves that the row was found and converted.
TEST_P(SQLiteMetadataNumber, ReadsAsSQLiteConvertsIt)
{
    TestDatabase t;
    Connection::Lock lock(*t.db);
    auto meta = t.db->metadata(lock);
    meta->set(lock, "n", std::string(GetParam().stored));
    EXPECT_EQ(meta->get(lock, "n", -1), GetParam().expected);
}

// SQLite converts the longest numeric prefix: "12abc" gives 12, while "abc" and "" have none and
// give 0. Text that isn't a number therefore doesn't lead to the fallback.
INSTANTIATE_TEST_SUITE_P(Table, SQLiteMetadataNumber,
                         ::testing::Values(NumberCase{"42", 42}, NumberCase{"-7", -7}, NumberCase{"12abc", 12},
                                           NumberCase{"abc", 0}, NumberCase{"", 0}),
    [](const auto& info) { return lumora::test::paramName("stored", info.param.stored, "reads", info.param.expected); });

// remove returns the number of deleted rows, so removing an absent name gives 0 and is no error.
TEST_F(SQLiteMetadataTest, ContainsAndRemoveFollowTheRows)
{
    meta->set("kept", 1);
    EXPECT_TRUE(meta->contains("kept"));
    EXPECT_FALSE(meta->contains("absent"));
    EXPECT_EQ(meta->remove("kept"), 1);
    EXPECT_EQ(meta->remove("kept"), 0);
    EXPECT_FALSE(meta->contains("kept"));
}

// get doesn't bring back a missing table; it fails with a general message and attaches SQLite's
// own text. The same object works again after create.
TEST_F(SQLiteMetadataTest, MissingTableFailsWithSQLiteError)
{
    t.execute("DROP TABLE meta");
    auto failure = failureOf([&] { meta->get("x", 0); });
    EXPECT_EQ(messageOf(failure), "sqlite error");
    EXPECT_EQ(errorInfo<errinfo_sql_message>(failure), "no such table: meta");
    EXPECT_FALSE(meta->exists());
    meta->create();
    EXPECT_TRUE(meta->exists());
}

// If the value were pasted into the SQL, its quote would end the literal and the DROP would run.
// Reading it back unchanged and finding the table still there rules that out.
TEST_F(SQLiteMetadataTest, ValuesWithQuotesAreStoredAsGiven)
{
    const std::string value = "it's'; DROP TABLE meta; --";
    meta->set(std::string("quoted"), value);
    EXPECT_EQ(meta->get("quoted", std::string()), value);
    EXPECT_TRUE(meta->exists());
}

// Metadata doesn't keep its connection alive. Once the block has ended, a call reports the missing
// owner.
TEST(SQLiteMetadata, OwnerGoneIsReported)
{
    boost::shared_ptr<Metadata> meta;
    {
        TestDatabase t;
        Connection::Lock lock(*t.db);
        meta = t.db->metadata(lock);
    }
    EXPECT_EQ(messageOf(failureOf([&] { meta->get("x", 0); })), "sqlite metadata: owner is dead");
    EXPECT_EQ(messageOf(failureOf([&] { meta->owner(); })), "sqlite metadata: owner is dead");
}

// The refusal carries the connection's message, and the row must not have been written.
TEST_F(SQLiteMetadataTest, LockOnAnotherConnectionIsRefused)
{
    TestDatabase other;
    Connection::Lock wrong(*other.db);
    EXPECT_EQ(messageOf(failureOf([&] { meta->set(wrong, "x", 1); })), "connection: invalid lock");
    EXPECT_FALSE(meta->contains("x"));
}

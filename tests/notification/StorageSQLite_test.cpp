/*
 * Drives the notification store against real database files and checks the outcome from two sides:
 * the entries the store returns, and the file as sqliteShell reads it. Many tests plant older,
 * newer or unusual contents through the shell, open a store on them, then compare rows, schema,
 * the version mark in meta and the captured log. Opening raises when the mark is unreadable or no
 * layout version; calls on an opened store log their failures instead. A LogCapture is made only
 * once the setup it must not count is done.
 */
#include "notification/StorageSQLite.h"

#include "lumora/sqlite/SQLiteAPI.h"
#include "lumora/sqlite/SQLiteConnection.h"

#include "FailureInfo.h"
#include "LogCapture.h"
#include "SqliteShell.h"
#include "TempDir.h"

#include <boost/make_shared.hpp>
#include <boost/optional/optional_io.hpp>
#include <boost/uuid/string_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

using lumora::sqlite::Connection;
using lumora::test::failureOf;
using lumora::test::sqliteShell;
using Notification::StorageEntry;

namespace {

const int readWrite = lumora::sqlite::ReadWrite | lumora::sqlite::Create;

// Leaves the id unset, which makes save insert a new row. Tests that want an update or a known id
// set it afterwards.
StorageEntry entry(const std::string& title, const std::string& description = "text", int type = 1,
    std::int64_t timestamp = 1000)
{
    StorageEntry e;
    e.title = title;
    e.description = description;
    e.type = type;
    e.timestamp = timestamp;
    return e;
}

// The id as the hex digits of an SQL blob literal.
std::string hexOf(const boost::uuids::uuid& id)
{
    std::string hex = boost::uuids::to_string(id);
    hex.erase(std::remove(hex.begin(), hex.end(), '-'), hex.end());
    return hex;
}

std::vector<std::string> titlesOf(const std::vector<StorageEntry>& entries)
{
    std::vector<std::string> titles;
    for (const auto& e : entries)
        titles.push_back(e.title);
    return titles;
}

// Each test gets its own temporary directory, and with it its own database file. The store and the
// shell meet only through that path.
class NotificationStorageTest : public ::testing::Test {
protected:
    lumora::test::TempDir dir;
    // Built from dir, so dir has to be declared first.
    std::string path = (dir / "app.db").string();

    // Opens a new connection on each call, so a second call in a test stands for the next start of
    // the program on the same file. Tests that discard the result only want what opening does to
    // the file.
    boost::shared_ptr<Notification::StorageSQLite> makeStore(int flags = readWrite)
    {
        auto connection = Connection::open(path, flags);
        return boost::make_shared<Notification::StorageSQLite>(connection);
    }

    // Gives back the output alone and does not check the exit code; statements that must succeed
    // go through plant.
    std::string sql(const std::string& statement) { return sqliteShell(path, statement).output; }

    // The assertion ends only this helper: a failed plant marks the test as failed, but the test
    // body runs on.
    void plant(const std::string& statement) { ASSERT_EQ(sqliteShell(path, statement).exitCode, 0) << statement; }

    // "Error: " lines of the store, all at error severity on its channel.
    static std::size_t storeErrors(const lumora::test::LogCapture& log)
    {
        // Counts the records of StorageSQLite and also checks each of them, so a warning from that
        // class fails the test. Use it only where errors are all the store may have logged.
        std::size_t count = 0;
        for (const auto& record : log.records()) {
            if (record.className != std::string("StorageSQLite"))
                continue;
            // With position 0, rfind can match only at the start of the message, so this is a
            // prefix test.
            EXPECT_EQ(record.message.rfind("Error: ", 0), 0u) << record.message;
            EXPECT_EQ(record.severity, lumora::severity_level::error);
            EXPECT_EQ(record.channel, "app_Vexa");
            ++count;
        }
        return count;
    }
};

} // namespace

TEST_F(NotificationStorageTest, FreshDatabaseGetsTableAndVersion)
{
    makeStore();
    // The whole statement is compared, so a change to any column, type or table option shows up
    // here. The INT on description matters: it converts number-like text, which the description
    // tests further down rely on.
    EXPECT_EQ(sql("SELECT sql FROM sqlite_master WHERE name = 'Notifications'"),
              "CREATE TABLE Notifications (id BLOB PRIMARY KEY, title TEXT, description INT, type INT, "
              "timestamp INT, attributes TEXT) WITHOUT ROWID");
    EXPECT_EQ(sql("SELECT value FROM meta WHERE name = 'NotificationsStorageVersion'"), "1");
}

TEST_F(NotificationStorageTest, ExistingTableAndRowsAreKept)
{
    makeStore();
    // Names only two columns and a one-byte id. That is enough here, since the row is read back
    // through the shell and not through the store.
    plant("INSERT INTO Notifications(id, title) VALUES(x'01', 'kept')");
    makeStore();
    EXPECT_EQ(sql("SELECT title FROM Notifications"), "kept");
    // Still one row after the second opening: the version is not written a second time beside the
    // first.
    EXPECT_EQ(sql("SELECT count(*) FROM meta"), "1");
}

TEST_F(NotificationStorageTest, TableWithoutStoredVersionKeepsItsRowsAndGetsVersionOne)
{
    plant("CREATE TABLE Notifications (id BLOB PRIMARY KEY, title TEXT, description INT, type INT, timestamp INT, "
          "attributes TEXT) WITHOUT ROWID;"
          "INSERT INTO Notifications VALUES(randomblob(16), 'old', 'd', 1, 5, '')");
    makeStore();
    EXPECT_EQ(sql("SELECT title FROM Notifications"), "old");
    EXPECT_EQ(sql("SELECT value FROM meta WHERE name = 'NotificationsStorageVersion'"), "1");
}

// A newer program's mark stays as it is, its rows too, and the store still
// lists and adds through the columns it knows; older marks become 1.
TEST_F(NotificationStorageTest, OnlyAnOlderMarkIsRaisedToOne)
{
    // Pairs of the mark before and after opening. Below 1 it is raised to 1, and from 1 upwards it
    // keeps its value.
    const struct {
        const char* stored;
        const char* after;
    } cases[] = {{"-1", "1"}, {"0", "1"}, {"1", "1"}, {"2", "2"}, {"7", "7"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // A failed assertion ends this row alone.
        [&] {
            // Each row starts from a new file. The store of the row before is gone by now, because
            // it lived inside the lambda.
            std::remove(path.c_str());
            // The extra column "later" stands in for a newer layout. An INSERT without column
            // names would fail on these seven columns when given six values, so add has to name
            // the ones it fills.
            plant(std::string("CREATE TABLE meta (name TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID;"
                              "INSERT INTO meta VALUES('NotificationsStorageVersion', ")
                + c.stored
                + ");"
                  "CREATE TABLE Notifications (id BLOB PRIMARY KEY, title TEXT, description INT, type INT, "
                  "timestamp INT, attributes TEXT, later TEXT) WITHOUT ROWID;"
                  "INSERT INTO Notifications VALUES(randomblob(16), 'old', 'd', 1, 5, '', 'x')");
            lumora::test::LogCapture log;
            auto store = makeStore();
            EXPECT_EQ(sql("SELECT value FROM meta WHERE name = 'NotificationsStorageVersion'"), c.after);
            // The notice is expected once for the marks 2 and 7 and not at all where the mark ends
            // up as 1.
            EXPECT_EQ(log.count(std::string("NotificationsStorageVersion ") + c.stored + " is newer than 1; kept as it is"),
                std::string(c.after) == "1" ? 0u : 1u);
            ASSERT_EQ(store->list().size(), 1u);
            store->add(entry("new"));
            EXPECT_EQ(sql("SELECT title FROM Notifications ORDER BY title"), "new\nold");
        }();
    }
}

// A newer program may keep its notifications elsewhere: where its file has no
// table, none of this layout is made and its mark is not lowered to 1. The
// store then works as on any table it cannot use: each call is logged and
// nothing raises. A file with the table keeps its rows (control rows).
TEST_F(NotificationStorageTest, NewerMarkLeavesTheFileAsItIs)
{
    // 2147483647 is the largest value of a 32-bit int and still counts as a valid, newer mark.
    const struct {
        const char* stored;
        bool withTable;
    } cases[] = {{"2", false}, {"2147483647", false}, {"2", true}, {"7", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + (c.withTable ? " with the table" : " without the table"));
        // A failed assertion ends this row alone.
        [&] {
            std::remove(path.c_str());
            plant(std::string("CREATE TABLE meta (name TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID;"
                              "INSERT INTO meta VALUES('NotificationsStorageVersion', '")
                + c.stored + "');CREATE TABLE Elsewhere (id BLOB PRIMARY KEY, title TEXT)"
                + (c.withTable ? ";CREATE TABLE Notifications (id BLOB PRIMARY KEY, title TEXT, description INT, type INT, "
                                 "timestamp INT, attributes TEXT) WITHOUT ROWID;"
                                 "INSERT INTO Notifications VALUES(randomblob(16), 'old', 'd', 1, 5, '')"
                               : ""));
            // Covers the meta rows and the names in the schema, so both a changed mark and a newly
            // made table would alter the output.
            const std::string dump = "SELECT name || '=' || quote(value) FROM meta;"
                                     "SELECT name FROM sqlite_master ORDER BY name";
            // Taken before the store opens the file, as the reference for both comparisons below.
            const std::string before = sqliteShell(path, dump).output;
            lumora::test::LogCapture log;
            boost::shared_ptr<Notification::StorageSQLite> store;
            ASSERT_FALSE(failureOf([&] { store = makeStore(); }));
            EXPECT_EQ(sqliteShell(path, dump).output, before);
            const auto warnings
                = log.containing(std::string("NotificationsStorageVersion ") + c.stored + " is newer than 1; kept as it is");
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_EQ(warnings.front().severity, lumora::severity_level::warning);
            if (c.withTable) {
                EXPECT_EQ(titlesOf(store->list()), std::vector<std::string>{"old"});
                // Leaves the lambda only; the loop goes on with the next row.
                return;
            }
            // Drops the warning from opening, so the counts below belong to the five calls alone.
            log.clear();
            StorageEntry saved = entry("saved");
            // A nil id is still an id: save takes the path that updates a row, and remove below
            // has a value to pass.
            saved.id = boost::uuids::uuid{};
            EXPECT_FALSE(failureOf([&] {
                EXPECT_TRUE(store->list().empty());
                store->add(entry("new"));
                store->save(saved);
                store->remove(*saved.id);
                store->removeAll();
            }));
            // One error for each of list, add, save, remove and removeAll. The equal count from
            // storeErrors shows that the store logged no other error beside them.
            EXPECT_EQ(log.count("no such table: Notifications"), 5u);
            EXPECT_EQ(storeErrors(log), 5u);
            EXPECT_EQ(sqliteShell(path, dump).output, before);
        }();
    }
}

// A mark that is no whole number tells no layout: the store is not made, as
// when the meta table cannot be read, and the file is left as it was.
TEST_F(NotificationStorageTest, MarkThatIsNoWholeNumberRaisesAndLeavesTheFileAlone)
{
    // Several of these would pass as 1 in a lenient conversion: '1.0', '1 ', '+1' and the blob
    // x'31', whose byte is the character 1. 2147483648 is one more than an int can hold. The
    // number 1.5 is logged in quotes because the TEXT column has turned it into text.
    const struct {
        const char* stored; // an SQL value
        const char* logged;
        bool withTable;
    } cases[] = {{"'one'", "\"one\"", true}, {"'1.0'", "\"1.0\"", true}, {"1.5", "\"1.5\"", true},
        {"'1 '", "\"1 \"", true}, {"'+1'", "\"+1\"", true}, {"''", "\"\"", false},
        {"'2147483648'", "\"2147483648\"", true}, {"x'31'", "a blob of 1 bytes", true}, {"NULL", "NULL", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // A failed assertion ends this row alone.
        [&] {
            std::remove(path.c_str());
            plant(std::string("CREATE TABLE meta (name TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID;"
                              "INSERT INTO meta VALUES('NotificationsStorageVersion', ")
                + c.stored + ")"
                + (c.withTable ? ";CREATE TABLE Notifications (id BLOB PRIMARY KEY, title TEXT, description INT, type INT, "
                                 "timestamp INT, attributes TEXT) WITHOUT ROWID;"
                                 "INSERT INTO Notifications VALUES(randomblob(16), 'old', 'd', 1, 5, '')"
                               : ""));
            // Adds the titles, so the planted row is compared as well. In the cases without the
            // table the last SELECT fails before and after alike.
            const std::string dump = "SELECT name || '=' || quote(value) FROM meta;"
                                     "SELECT name FROM sqlite_master ORDER BY name;"
                                     "SELECT title FROM Notifications";
            const std::string before = sqliteShell(path, dump).output;
            lumora::test::LogCapture log;
            const auto failure = failureOf([&] { makeStore(); });
            ASSERT_TRUE(failure);
            // The exception carries exactly this line; the log has the same line with a further
            // clause, so both are checked from one string.
            const std::string line = std::string("NotificationsStorageVersion ") + c.logged + " is no layout version";
            EXPECT_EQ(lumora::test::messageOf(failure), line);
            const auto warnings = log.containing(line + "; the database is left as it is");
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_EQ(warnings.front().severity, lumora::severity_level::warning);
            EXPECT_EQ(sqliteShell(path, dump).output, before);
        }();
    }
}

// A meta table without the text column keeps numbers as integers: one
// within int is the mark, a larger one is no mark at all.
TEST_F(NotificationStorageTest, MarkStoredAsAnIntegerIsReadByItsRange)
{
    // The value column has no declared type, so SQLite keeps the number as an integer instead of
    // turning it into text as the usual meta table does.
    plant("CREATE TABLE meta (name TEXT PRIMARY KEY, value) WITHOUT ROWID;"
          "INSERT INTO meta VALUES('NotificationsStorageVersion', 2);"
          "CREATE TABLE Notifications (id BLOB PRIMARY KEY, title TEXT, description INT, type INT, timestamp INT, "
          "attributes TEXT) WITHOUT ROWID");
    EXPECT_FALSE(failureOf([&] { makeStore(); }));
    EXPECT_EQ(sql("SELECT typeof(value) || ':' || value FROM meta"), "integer:2");
    // 4294967297 is 2^32 + 1. Cut down to 32 bits it would read as 1, the known layout, so the
    // range has to be checked on the full 64-bit value.
    plant("UPDATE meta SET value = 4294967297");
    EXPECT_EQ(lumora::test::messageOf(failureOf([&] { makeStore(); })),
        "NotificationsStorageVersion 4294967297 is no layout version");
    EXPECT_EQ(sql("SELECT typeof(value) || ':' || value FROM meta"), "integer:4294967297");
}

TEST_F(NotificationStorageTest, FailedTableCreationIsLoggedNotRaised)
{
    // With meta already there, the mark can be looked up on a read-only connection, and only the
    // later writes fail.
    plant("CREATE TABLE meta (name TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID");
    lumora::test::LogCapture log;
    EXPECT_FALSE(failureOf([&] { makeStore(lumora::sqlite::ReadOnly); }));
    auto errors = log.containing("attempt to write a readonly database");
    ASSERT_EQ(errors.size(), 2u); // the table, then the version
    EXPECT_EQ(storeErrors(log), 2u);
    EXPECT_EQ(sql("SELECT count(*) FROM sqlite_master WHERE name = 'Notifications'"), "0");
}

TEST_F(NotificationStorageTest, UnreadableMetaTableRaises)
{
    // Gives the read-only connection an existing file to open, but one without a meta table.
    // Compare the test above, where meta exists and the same flags raise nothing.
    plant("CREATE TABLE other(v)");
    EXPECT_TRUE(failureOf([&] { makeStore(lumora::sqlite::ReadOnly); }));
}

TEST_F(NotificationStorageTest, EachAddGetsAFreshSixteenByteId)
{
    auto store = makeStore();
    // The two entries are equal in every field, so the ids cannot have been derived from the
    // contents.
    const boost::uuids::uuid first = store->add(entry("same"));
    const boost::uuids::uuid second = store->add(entry("same"));
    EXPECT_NE(first, second);
    for (const auto& id : {first, second}) {
        const std::string text = boost::uuids::to_string(id);
        // 36 characters are 32 hex digits and 4 hyphens.
        EXPECT_EQ(text.size(), 36u);
        EXPECT_TRUE(std::none_of(text.begin(), text.end(), [](char c) { return std::isupper(c); })) << text;
        EXPECT_EQ(id.version(), boost::uuids::uuid::version_random_number_based);
    }
    EXPECT_EQ(sql("SELECT count(*), min(length(id)), max(length(id)) FROM Notifications"), "2|16|16");
    // Finds the row by the digits of the returned id, which shows that the sixteen bytes are
    // stored in the same order as they are printed.
    EXPECT_EQ(sql("SELECT count(*) FROM Notifications WHERE id = x'" +
                  [&] {
                      std::string hex = boost::uuids::to_string(first);
                      hex.erase(std::remove(hex.begin(), hex.end(), '-'), hex.end());
                      return hex;
                  }() + "'"),
        "1");
}

TEST_F(NotificationStorageTest, AddIgnoresTheIdTheEntryCarries)
{
    auto store = makeStore();
    StorageEntry e = entry("x");
    e.id = boost::uuids::string_generator()("00000000-0000-4000-8000-000000000001");
    EXPECT_NE(store->add(e), *e.id);
    // The carried id written as a blob literal: no row may have been stored under it, besides add
    // returning another one.
    EXPECT_EQ(sql("SELECT count(*) FROM Notifications WHERE id = x'00000000000040008000000000000001'"), "0");
}

TEST_F(NotificationStorageTest, ListIsOrderedByTitleDescendingWithAllFields)
{
    auto store = makeStore();
    store->add(entry("b", "second", 5, 20));
    // 2^40 does not fit in 32 bits, so the time has to be both written and read as a 64-bit value
    // to pass the check below.
    const auto id = store->add(entry("c", "third", 6, std::int64_t{1} << 40));
    store->add(entry("a", "first", 0, 10));
    const auto entries = store->list();
    // The rows went in as b, c, a, so the expected order cannot come from the order of insertion.
    EXPECT_EQ(titlesOf(entries), (std::vector<std::string>{"c", "b", "a"}));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].id, id);
    EXPECT_EQ(entries[0].description, "third");
    EXPECT_EQ(entries[0].type, 6);
    EXPECT_EQ(entries[0].timestamp, std::int64_t{1} << 40);
    EXPECT_EQ(sql("SELECT DISTINCT attributes FROM Notifications"), "");
}

TEST_F(NotificationStorageTest, SaveWithAnIdReplacesThatRow)
{
    auto store = makeStore();
    StorageEntry e = entry("old", "old text", 1, 100);
    e.id = store->add(e);
    store->add(entry("other"));
    StorageEntry changed = entry("new", "new text", 6, 200);
    // Only the id ties this entry to the stored row; title, text, type and time all differ, so
    // each column has to be overwritten.
    changed.id = e.id;
    EXPECT_EQ(store->save(changed), *e.id);
    const auto entries = store->list();
    ASSERT_EQ(entries.size(), 2u);
    // "other" sorts after "new", so in descending order the untouched row comes first and the
    // replaced one second.
    EXPECT_EQ(entries[0].title, "other");
    EXPECT_EQ(entries[1].id, e.id);
    EXPECT_EQ(entries[1].title, "new");
    EXPECT_EQ(entries[1].description, "new text");
    EXPECT_EQ(entries[1].type, 6);
    EXPECT_EQ(entries[1].timestamp, 200);
}

TEST_F(NotificationStorageTest, SaveWithoutAnIdInserts)
{
    auto store = makeStore();
    const auto id = store->save(entry("fresh"));
    const auto entries = store->list();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].id, id);
}

TEST_F(NotificationStorageTest, SaveOfAnUnknownIdChangesNothing)
{
    auto store = makeStore();
    store->add(entry("kept"));
    StorageEntry e = entry("ghost");
    e.id = boost::uuids::string_generator()("00000000-0000-4000-8000-000000000002");
    lumora::test::LogCapture log;
    // An UPDATE that matches no row is no error in SQLite, so nothing is logged and the id comes
    // back all the same. The return value of save is therefore no proof that a row was written.
    EXPECT_EQ(store->save(e), *e.id);
    EXPECT_EQ(titlesOf(store->list()), std::vector<std::string>{"kept"});
    EXPECT_EQ(storeErrors(log), 0u);
}

TEST_F(NotificationStorageTest, RemoveDeletesOnlyThatRow)
{
    auto store = makeStore();
    const auto gone = store->add(entry("gone"));
    store->add(entry("kept"));
    store->remove(gone);
    EXPECT_EQ(titlesOf(store->list()), std::vector<std::string>{"kept"});
    store->removeAll();
    EXPECT_EQ(sql("SELECT count(*) FROM Notifications"), "0");
}

TEST_F(NotificationStorageTest, RemovingWhatIsNotThereIsSilent)
{
    auto store = makeStore();
    lumora::test::LogCapture log;
    store->remove(boost::uuids::string_generator()("00000000-0000-4000-8000-000000000003"));
    store->removeAll();
    // Stricter than counting errors: a record of any class or severity would fail here. Deleting
    // nothing is an ordinary success.
    EXPECT_TRUE(log.records().empty());
}

// Only a table of the older layout, with row ids, lets its key be NULL.
const char* const rowidTableSql =
    "CREATE TABLE Notifications (id BLOB PRIMARY KEY, title TEXT, description INT, type INT, timestamp INT, "
    "attributes TEXT);";

// remove and save bind the id as a blob, which never equals NULL: listed
// without an id, such a row could be neither dismissed nor saved. Listing
// gives it a fresh id of its own in the table, the layout staying as it is.
TEST_F(NotificationStorageTest, RowWithNullIdIsGivenAFreshIdWhenListed)
{
    // Two rows without an id, to show that each gets its own, and one with a valid sixteen-byte
    // id, which has to stay as it is.
    plant(std::string(rowidTableSql)
        + "INSERT INTO Notifications VALUES(NULL, 'no id', 'd', 1, 5, '');"
          "INSERT INTO Notifications VALUES(NULL, 'no id either', 'd', 1, 5, '');"
          "INSERT INTO Notifications VALUES(x'30313233343536373839616263646566', 'blob id', 'd', 1, 5, '')");
    // Kept to show later that handing out ids does not rebuild the table in the newer form without
    // row ids.
    const std::string layout = sql("SELECT sql FROM sqlite_master WHERE name = 'Notifications'");
    auto store = makeStore();
    lumora::test::LogCapture log;
    const auto entries = store->list();
    EXPECT_TRUE(log.records().empty());
    // The longer title comes first because the order is descending and "no id" is a prefix of "no
    // id either".
    ASSERT_EQ(titlesOf(entries), (std::vector<std::string>{"no id either", "no id", "blob id"}));
    for (const auto& e : entries) {
        SCOPED_TRACE(e.title);
        // A failed assertion ends this row alone.
        [&] {
            ASSERT_TRUE(e.id);
            // Looks the row up by the listed id as a blob literal, so an id made up for the list
            // but not written to the table would be noticed.
            EXPECT_EQ(sql("SELECT title FROM Notifications WHERE id = x'" + hexOf(*e.id) + "'"), e.title);
        }();
    }
    // The bytes 30 to 39 and 61 to 66 print in their stored order, so this id went through listing
    // unchanged.
    EXPECT_EQ(boost::uuids::to_string(*entries[2].id), "30313233-3435-3637-3839-616263646566");
    EXPECT_NE(*entries[0].id, *entries[1].id);
    EXPECT_EQ(entries[0].id->version(), boost::uuids::uuid::version_random_number_based);
    EXPECT_EQ(entries[1].id->version(), boost::uuids::uuid::version_random_number_based);
    EXPECT_EQ(sql("SELECT count(*), min(length(id)), max(length(id)) FROM Notifications"), "3|16|16");
    EXPECT_EQ(sql("SELECT sql FROM sqlite_master WHERE name = 'Notifications'"), layout);

    // Kept: the next start lists the same ids.
    const auto again = makeStore()->list();
    ASSERT_EQ(again.size(), 3u);
    for (std::size_t k = 0; k < again.size(); ++k)
        EXPECT_EQ(again[k].id, entries[k].id) << again[k].title;
}

// What the centre does with a listed row: dismiss it, or save its state.
TEST_F(NotificationStorageTest, RowThatHadNoIdIsSavedAndRemovedByItsListedId)
{
    plant(std::string(rowidTableSql)
        + "INSERT INTO Notifications VALUES(NULL, 'saved', 'd', 1, 5, '');"
          "INSERT INTO Notifications VALUES(NULL, 'removed', 'd', 1, 5, '');"
          "INSERT INTO Notifications VALUES(randomblob(16), 'other', 'd', 1, 5, '')");
    auto store = makeStore();
    const auto entries = store->list();
    ASSERT_EQ(titlesOf(entries), (std::vector<std::string>{"saved", "removed", "other"}));
    // The ids are dereferenced below, so the test stops here if either is missing.
    ASSERT_TRUE(entries[0].id);
    ASSERT_TRUE(entries[1].id);

    StorageEntry changed = entry("saved again", "new text", 6, 200);
    changed.id = entries[0].id;
    EXPECT_EQ(store->save(changed), *entries[0].id);
    // Removes by an id the store itself handed out during the listing above, not one the test
    // planted.
    store->remove(*entries[1].id);

    // Read through a new store, so the update and the removal have to be in the file itself.
    const auto after = makeStore()->list();
    ASSERT_EQ(titlesOf(after), (std::vector<std::string>{"saved again", "other"}));
    EXPECT_EQ(after[0].id, entries[0].id);
    EXPECT_EQ(after[0].description, "new text");
    EXPECT_EQ(after[0].type, 6);
    EXPECT_EQ(after[0].timestamp, 200);
    EXPECT_EQ(sql("SELECT count(*) FROM Notifications"), "2");
}

// Without a write the row could still be neither dismissed nor saved: it is
// not listed and stays in the table, as a row whose id is no blob.
TEST_F(NotificationStorageTest, RowWithNullIdThatCannotBeGivenAnIdIsKeptButNotListed)
{
    plant(std::string(rowidTableSql)
        + "INSERT INTO Notifications VALUES(NULL, 'no id', 'd', 1, 5, '');"
          "INSERT INTO Notifications VALUES(NULL, 'no id either', 'd', 1, 5, '');"
          "INSERT INTO Notifications VALUES(randomblob(16), 'listed', 'd', 1, 5, '')");
    // A writable opening first, so meta and the version exist before the read-only one. It does
    // not list, so the two NULL ids are still there afterwards.
    makeStore();
    auto store = makeStore(lumora::sqlite::ReadOnly);
    lumora::test::LogCapture log;
    EXPECT_EQ(titlesOf(store->list()), std::vector<std::string>{"listed"});
    const auto errors = log.containing("Error: ");
    // One error for two rows: the failed write is reported once, and the number of rows left out
    // appears in the warning checked below.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front().severity, lumora::severity_level::error);
    EXPECT_NE(errors.front().message.find("readonly"), std::string::npos) << errors.front().message;
    const auto lines =
        log.containing("stored notifications without an id: 2; not listed, the table keeps them");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front().severity, lumora::severity_level::warning);
    // count(id) skips NULL while count(*) does not, so 3|1 means that all three rows remain and
    // two still have no id.
    EXPECT_EQ(sql("SELECT count(*), count(id) FROM Notifications"), "3|1");
}

TEST_F(NotificationStorageTest, UnreadableRowIsSkippedAndKept)
{
    makeStore();
    // Ids of 15 and 10 bytes: they are blobs, but too short for a uuid. Their titles sort between
    // the two good ones added below, so the listing has to carry on after a bad row to reach "a
    // good".
    plant("INSERT INTO Notifications VALUES(x'000102030405060708090a0b0c0d0e', 'short id', 'd', 1, 5, '');"
          "INSERT INTO Notifications VALUES(x'00010203040506070809', 'ten bytes', 'd', 1, 5, '')");
    auto store = makeStore();
    store->add(entry("z good"));
    store->add(entry("a good"));
    lumora::test::LogCapture log;
    EXPECT_EQ(titlesOf(store->list()), (std::vector<std::string>{"z good", "a good"}));
    // One error per unreadable row, unlike the single summed-up warning for ids of the wrong type
    // in the next test.
    EXPECT_EQ(storeErrors(log), 2u);
    EXPECT_EQ(log.count("sqlite: invalid object size"), 2u);
    EXPECT_EQ(sql("SELECT count(*) FROM Notifications"), "4");
}

// remove and save bind the id as a blob, which equals no text or number of
// the same bytes: listed, such a row could never be dismissed and came back
// at every start. It is left out and kept; a blob id lists and removes.
TEST_F(NotificationStorageTest, RowsWhoseIdIsNoBlobAreKeptButNotListed)
{
    // The first two ids hold the same sixteen characters, once as a blob and once as text, so only
    // the storage type decides. The BLOB column converts none of these values.
    const struct {
        const char* id; // an SQL value
        bool listed;
    } cases[] = {
        {"x'30313233343536373839616263646566'", true},
        {"'0123456789abcdef'", false},
        {"1234567890123456", false},
        {"1234567890.12345", false},
        {"'{00000000-0000-4000-8000-000000000001}'", false},
    };
    makeStore();
    // Numbering the titles from 10 keeps them all at two digits, so sorting them as text is the
    // same as sorting by number.
    int n = 0;
    for (const auto& c : cases)
        plant("INSERT INTO Notifications VALUES(" + std::string(c.id) + ", 'row " + std::to_string(10 + n++)
            + "', 'd', 1, 1765000000, '')");
    auto store = makeStore();
    lumora::test::LogCapture log;
    const auto entries = store->list();
    ASSERT_EQ(titlesOf(entries), std::vector<std::string>{"row 10"});
    EXPECT_TRUE(log.containing("Error: ").empty());
    const auto lines = log.containing("stored notifications whose id is no blob: 4; not listed, the table keeps them");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front().severity, lumora::severity_level::warning);
    // The four rows left out share one record; nothing else may be logged while listing.
    EXPECT_EQ(log.records().size(), 1u);
    EXPECT_EQ(sql("SELECT count(*) FROM Notifications"), std::to_string(std::size(cases)));

    ASSERT_TRUE(entries[0].id);
    EXPECT_EQ(boost::uuids::to_string(*entries[0].id), "30313233-3435-3637-3839-616263646566");
    StorageEntry changed = entry("row 10 changed");
    changed.id = entries[0].id;
    // Shows that the listed id reaches its row for an update; the remove below does the same for
    // deletion.
    store->save(changed);
    EXPECT_EQ(sql("SELECT title FROM Notifications WHERE typeof(id) = 'blob'"), "row 10 changed");
    store->remove(*entries[0].id);
    EXPECT_TRUE(store->list().empty());
    // Rows 11 to 14 in title order, each still with the type it was planted with: listing, saving
    // and removing have not converted their ids.
    EXPECT_EQ(sql("SELECT typeof(id) FROM Notifications ORDER BY title"), "text\ninteger\nreal\ntext");
}

// Read as numbers, a NULL or date text time is 1970 or the year 2024 and the
// centre's sweep deletes the row; such rows are left out and kept.
TEST_F(NotificationStorageTest, RowsWhoseTypeOrTimeIsNoIntegerAreKeptButNotListed)
{
    // What counts is the value after the INT columns have converted it: the text '1717236000' and
    // the real 2.0 become integers, while 1717236000.5 stays a real and 'web' stays text.
    // 4294967297 is an integer in the table but too large for an int type, where it would be cut
    // to 1. Three rows are listed and nine are not.
    const struct {
        const char* type;
        const char* timestamp;
        bool listed;
    } cases[] = {
        {"1", "5", true},
        {"1", "'1717236000'", true}, // the numeric column stored it as an integer
        {"1", "2.0", true},
        {"1", "NULL", false},
        {"1", "'2024-06-01T10:00:00'", false},
        {"1", "1717236000.5", false},
        {"1", "x'0102'", false},
        {"NULL", "5", false},
        {"'web'", "5", false},
        {"4.5", "5", false},
        {"x'01'", "5", false},
        {"4294967297", "5", false},
    };
    makeStore();
    std::vector<std::string> listed;
    int n = 0;
    for (const auto& c : cases) {
        const std::string title = "row " + std::to_string(10 + n++);
        plant("INSERT INTO Notifications VALUES(randomblob(16), '" + title + "', 'd', " + c.type + ", " +
              c.timestamp + ", '')");
        // Put in front because the store lists titles in descending order: row 12, row 11, row 10.
        if (c.listed)
            listed.insert(listed.begin(), title);
    }
    auto store = makeStore();
    lumora::test::LogCapture log;
    // The whole list is compared, so a row listed by mistake fails as surely as one left out.
    EXPECT_EQ(titlesOf(store->list()), listed);
    EXPECT_TRUE(log.containing("Error: ").empty());
    const auto lines =
        log.containing("stored notifications whose type or time is no integer: 9; not listed, the table keeps them");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front().severity, lumora::severity_level::warning);
    EXPECT_EQ(sql("SELECT count(*) FROM Notifications"), std::to_string(std::size(cases)));
}

TEST_F(NotificationStorageTest, FailingQueryLogsAndListsNothing)
{
    auto store = makeStore();
    store->add(entry("a"));
    // The table goes while the store is open, so the failure comes from the query in list and not
    // from opening.
    plant("DROP TABLE Notifications");
    lumora::test::LogCapture log;
    EXPECT_TRUE(store->list().empty());
    EXPECT_EQ(storeErrors(log), 1u);
    EXPECT_EQ(log.count("no such table"), 1u);
}

TEST_F(NotificationStorageTest, DescriptionsComeBackAsWritten)
{
    // Texts that an INT column would rewrite if they were bound as text: "007" would become 7,
    // "1.50" would become 1.5 and "1e3" would become 1000.
    const char* const descriptions[] = {"007", "1.50", "1e3", "12345", "<b>x</b>", "", " 42 ", "-0"};
    auto store = makeStore();
    // One-digit suffixes keep the titles in index order. With more than ten descriptions "t10"
    // would sort between "t1" and "t2" and the reversed index below would no longer match.
    int n = 0;
    for (const char* description : descriptions)
        store->add(entry("t" + std::to_string(n++), description));
    const auto entries = store->list();
    ASSERT_EQ(entries.size(), std::size(descriptions));
    // Title descending: t7 ... t0.
    for (std::size_t k = 0; k < entries.size(); ++k)
        EXPECT_EQ(entries[k].description, descriptions[entries.size() - 1 - k]) << entries[k].title;
    // This is how the texts survive: SQLite applies no numeric conversion to a blob, whatever type
    // the column declares.
    EXPECT_EQ(sql("SELECT DISTINCT typeof(description) FROM Notifications"), "blob");
}

TEST_F(NotificationStorageTest, DescriptionStoredAsANumberListsAsItsText)
{
    makeStore();
    // Both descriptions end up as integers in the table, the number 7 and the text '0012' alike.
    // Listing has to turn them into text, and the leading zeros are already lost by then.
    plant("INSERT INTO Notifications VALUES(randomblob(16), 'old', 7, 1, 5, '');"
          "INSERT INTO Notifications VALUES(randomblob(16), 'older', '0012', 1, 5, '')");
    const auto entries = makeStore()->list();
    ASSERT_EQ(entries.size(), 2u);
    // "older" sorts after "old", so it comes first in descending order.
    EXPECT_EQ(entries[0].description, "12"); // what the numeric column made of the earlier text
    EXPECT_EQ(entries[1].description, "7");
}

TEST_F(NotificationStorageTest, ReadOnlyDatabaseLogsEveryWriteAndNeverThrows)
{
    auto writable = makeStore();
    const auto id = writable->add(entry("kept"));
    // Closes the writable store, leaving the read-only one as the only store on the file.
    writable.reset();

    boost::shared_ptr<Notification::StorageSQLite> store;
    ASSERT_FALSE(failureOf([&] { store = makeStore(lumora::sqlite::ReadOnly); }));
    lumora::test::LogCapture log;
    // Starts as nil, so the check below can tell that add returned a real id even though its row
    // was not written.
    boost::uuids::uuid added{};
    StorageEntry changed = entry("changed");
    changed.id = id;
    ASSERT_FALSE(failureOf([&] {
        added = store->add(entry("new"));
        store->save(changed);
        store->remove(id);
        store->removeAll();
    }));
    // One error each for add, save, remove and removeAll; all four name the read-only database as
    // the cause.
    EXPECT_EQ(storeErrors(log), 4u);
    EXPECT_EQ(log.count("readonly"), 4u);
    EXPECT_NE(added, id);
    EXPECT_FALSE(added.is_nil());
    // Reading still works on this connection, and the old title shows that neither the save nor
    // the two removals took effect.
    EXPECT_EQ(titlesOf(store->list()), std::vector<std::string>{"kept"});
}

/*
 * Checks how the news store prepares a SQLite file when it is opened and how it then reads and
 * writes the state of a story. The tests put a file into a given layout through the SQLite shell,
 * open a store on it, and compare the tables, the marks in meta and the log with what is expected.
 * The table's columns decide whether a file is migrated, while an unreadable or newer mark leaves
 * it alone. The store's two calls fail differently: reading raises, writing logs and returns. The
 * last test goes below the store and binds and reads one database entry directly.
 */
#include "feedback/NewsFragmentDatabaseEntry.h"
#include "feedback/StorageSQLite.h"

#include "lumora/sqlite/SQLiteConnection.h"
#include "lumora/sqlite/SQLiteDataReader.h"
#include "lumora/sqlite/SQLiteStatement.h"

#include "FailureInfo.h"
#include "LogCapture.h"
#include "SqliteShell.h"
#include "TempDir.h"

#include <boost/make_shared.hpp>

#include <QUuid>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

using Feedback::NewsId;
using lumora::sqlite::Connection;
using lumora::test::failureOf;
using lumora::test::sqliteShell;

namespace {

class NewsStorageTest : public ::testing::Test {
protected:
    lumora::test::TempDir dir;
    // Built from dir, which must therefore be declared before it. Each test gets a folder of its
    // own, so no file is carried over between tests.
    std::string path = (dir / "app.db").string();

    // The flags go to Connection::open unchanged; two tests pass a different value to get a
    // connection on which writes fail.
    void makeStore(int flags = 0x60)
    {
        auto connection = Connection::open(path, flags);
        // The store is made for what its constructor does to the file and is dropped at once. The
        // connection goes when the function returns, before the shell looks at the file.
        boost::make_shared<Feedback::StorageSQLite>(connection);
    }
    boost::shared_ptr<Feedback::StorageSQLite> openStore()
    {
        return boost::make_shared<Feedback::StorageSQLite>(Connection::open(path, 0x60));
    }

    // Sorted by name, so NewsStorageVersion comes before StorageVersion when both are present; the
    // expected strings rely on that order.
    std::string meta() { return sqliteShell(path, "SELECT name || '=' || value FROM meta ORDER BY name").output; }
};

} // namespace

TEST_F(NewsStorageTest, FreshDatabaseGetsTableAndVersion)
{
    makeStore();
    // SQLite keeps the text of the CREATE statement, so this fixes the column types and WITHOUT
    // ROWID along with the names.
    EXPECT_EQ(sqliteShell(path, "SELECT sql FROM sqlite_master WHERE name = 'News'").output,
              "CREATE TABLE News (id BLOB PRIMARY KEY, state INT) WITHOUT ROWID");
    EXPECT_EQ(meta(), "NewsStorageVersion=2");
}

TEST_F(NewsStorageTest, TableWithoutStoredVersionGetsTheVersion)
{
    // There is a News table with a row but no meta table. The store has to add the mark and must
    // not make the table anew, which the row still present at the end shows.
    ASSERT_EQ(sqliteShell(path, "CREATE TABLE News (id BLOB PRIMARY KEY, state INT) WITHOUT ROWID;"
                                "INSERT INTO News VALUES('a', 1)").exitCode, 0);
    makeStore();
    EXPECT_EQ(meta(), "NewsStorageVersion=2");
    EXPECT_EQ(sqliteShell(path, "SELECT state FROM News").output, "1");
}

namespace {

// This layout has a watched flag in place of state and its mark under the name StorageVersion.
// Story a is watched and story b is not. There is no semicolon at the end, so whatever is appended
// has to begin with one.
const char* const firstLayout = "CREATE TABLE meta (name TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID;"
                                "INSERT INTO meta VALUES('StorageVersion', '1');"
                                "CREATE TABLE News (id BLOB PRIMARY KEY, watched INT) WITHOUT ROWID;"
                                "INSERT INTO News VALUES('{00000000-0000-0000-0000-00000000000a}', 1);"
                                "INSERT INTO News VALUES('{00000000-0000-0000-0000-00000000000b}', 0)";

// The two ids match the rows in firstLayout, so a state read through them comes from those rows.
const NewsId storyA(QStringLiteral("{00000000-0000-0000-0000-00000000000a}"));
const NewsId storyB(QStringLiteral("{00000000-0000-0000-0000-00000000000b}"));

} // namespace

TEST_F(NewsStorageTest, FirstLayoutIsMigratedWatchedRowsBecomeStateTwo)
{
    ASSERT_EQ(sqliteShell(path, firstLayout).exitCode, 0);
    auto store = openStore();
    EXPECT_EQ(sqliteShell(path, "SELECT group_concat(name, ',') FROM pragma_table_info('News')").output, "id,state");
    // The flag 1 becomes state 2, not 1, and the flag 0 becomes state 0.
    EXPECT_EQ(sqliteShell(path, "SELECT id || '=' || state FROM News ORDER BY id").output,
        "{00000000-0000-0000-0000-00000000000a}=2\n{00000000-0000-0000-0000-00000000000b}=0");
    // The old mark stays beside the new one; the migration adds its own name and does not touch
    // StorageVersion.
    EXPECT_EQ(meta(), "NewsStorageVersion=2\nStorageVersion=1");
    EXPECT_EQ(store->state(storyA), 2);
    EXPECT_EQ(store->state(storyB), 0);
}

// An earlier release could leave a first-layout table marked 0, 2 or not at
// all. Marked 2 unmigrated, no state could be read or written again; the
// table's columns decide, whatever the mark says.
TEST_F(NewsStorageTest, FirstLayoutTableIsMigratedWhateverTheMarkSays)
{
    // The rows give marks that are missing, too low, negative or already 2, all over a table that
    // still has the old column. The last row spells the column "Watched", since SQLite does not
    // distinguish case in column names.
    const struct {
        const char* marks; // SQL after the first-layout rows
        const char* column;
        const char* metaAfter;
    } cases[] = {
        {"DELETE FROM meta", "watched", "NewsStorageVersion=2"},
        {"UPDATE meta SET value = '0'", "watched", "NewsStorageVersion=2\nStorageVersion=0"},
        {"DELETE FROM meta; INSERT INTO meta VALUES('NewsStorageVersion', '0')", "watched", "NewsStorageVersion=2"},
        {"DELETE FROM meta; INSERT INTO meta VALUES('NewsStorageVersion', '-1')", "watched", "NewsStorageVersion=2"},
        {"INSERT INTO meta VALUES('NewsStorageVersion', '2')", "watched", "NewsStorageVersion=2\nStorageVersion=1"},
        {"DELETE FROM meta", "Watched", "NewsStorageVersion=2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.marks) + " " + c.column);
        // A failed assertion ends this row alone.
        [&] {
            // Removes the file of the row before. In the first row there is none yet, and the
            // failure of remove does not matter.
            std::remove(path.c_str());
            std::string layout = firstLayout;
            // The first "watched" in the text is the column name in the CREATE statement, and 7 is
            // its length, so nothing else in the layout changes.
            layout.replace(layout.find("watched"), 7, c.column);
            ASSERT_EQ(sqliteShell(path, layout + ";" + c.marks).exitCode, 0);
            lumora::test::LogCapture log;
            auto store = openStore();
            EXPECT_EQ(sqliteShell(path, "SELECT group_concat(name, ',') FROM pragma_table_info('News')").output, "id,state");
            EXPECT_EQ(sqliteShell(path, "SELECT id || '=' || state FROM News ORDER BY id").output,
                "{00000000-0000-0000-0000-00000000000a}=2\n{00000000-0000-0000-0000-00000000000b}=0");
            EXPECT_EQ(meta(), c.metaAfter);
            // Run inside failureOf so that an exception from the read is reported as a failed
            // check and the remaining checks of the row still run.
            EXPECT_FALSE(failureOf([&] { EXPECT_EQ(store->state(storyA), 2); }));
            EXPECT_EQ(store->state(storyB), 0);
            // A write goes through the state column as well, so this shows that the migrated table
            // can be used and not only read.
            store->setState(storyB, 1);
            EXPECT_EQ(store->state(storyB), 1);
            EXPECT_TRUE(log.containing("Error").empty());
        }();
    }
}

// A migrated table whose new mark was never written keeps only the first
// layout's 1: it is not migrated again, its states read as stored.
TEST_F(NewsStorageTest, MigratedTableMarkedOnlyOneIsReadAsItIs)
{
    // The table already has the state column but carries the old mark. Were the mark believed, the
    // store would look for a watched column that is gone.
    ASSERT_EQ(sqliteShell(path, "CREATE TABLE meta (name TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID;"
                                "INSERT INTO meta VALUES('StorageVersion', '1');"
                                "CREATE TABLE News (id BLOB PRIMARY KEY, state INT) WITHOUT ROWID;"
                                "INSERT INTO News VALUES('{00000000-0000-0000-0000-00000000000a}', 1)")
                  .exitCode,
        0);
    lumora::test::LogCapture log;
    auto store = openStore();
    EXPECT_TRUE(log.containing("Migration error").empty());
    EXPECT_EQ(meta(), "NewsStorageVersion=2\nStorageVersion=1");
    EXPECT_FALSE(failureOf([&] { EXPECT_EQ(store->state(storyA), 1); }));
    // The state is still 1. Treated as a watched flag once more, it would have become 2.
    EXPECT_EQ(sqliteShell(path, "SELECT id || '=' || state FROM News").output,
        "{00000000-0000-0000-0000-00000000000a}=1");
}

// A table with no state column is never marked as one that has it. A mark of
// 0 names no older layout: nothing is migrated.
TEST_F(NewsStorageTest, TableWithoutAStateColumnIsNotMarked)
{
    // "SELECT 1" changes nothing and so stands for a file without a meta table. The second row has
    // a mark of 0, which must come out unchanged and not be raised to 2.
    const struct {
        const char* marks; // SQL after the table
        const char* metaAfter;
    } cases[] = {
        {"SELECT 1", ""},
        {"CREATE TABLE meta (name TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID;"
         "INSERT INTO meta VALUES('NewsStorageVersion', '0')",
            "NewsStorageVersion=0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.marks);
        // A failed assertion ends this row alone.
        [&] {
            std::remove(path.c_str());
            ASSERT_EQ(sqliteShell(path, std::string("CREATE TABLE News (id BLOB PRIMARY KEY, seen INT) WITHOUT ROWID;")
                                      + c.marks)
                          .exitCode,
                0);
            lumora::test::LogCapture log;
            openStore();
            EXPECT_EQ(meta(), c.metaAfter);
            // Exactly one line is expected: the missing column is reported once, and not as a
            // failed migration, which the next check rules out.
            EXPECT_EQ(
                log.count("the News table has neither a state nor a watched column; NewsStorageVersion is not written"),
                1u);
            EXPECT_TRUE(log.containing("Migration error").empty());
            EXPECT_EQ(sqliteShell(path, "SELECT group_concat(name, ',') FROM pragma_table_info('News')").output, "id,seen");
        }();
    }
}

// A News table whose columns cannot be read tells no layout: nothing is
// migrated or marked, and why is logged.
TEST_F(NewsStorageTest, TableWhoseColumnsCannotBeReadIsNotMarked)
{
    // A view on a table that does not exist: News is there by name, but asking for its columns
    // fails.
    ASSERT_EQ(sqliteShell(path, "CREATE VIEW News AS SELECT * FROM gone").exitCode, 0);
    lumora::test::LogCapture log;
    // The failure is logged and the store is still made, so the constructor must not throw here.
    EXPECT_FALSE(failureOf([&] { makeStore(); }));
    EXPECT_EQ(meta(), "");
    EXPECT_FALSE(log.containing("no such table: main.gone").empty());
    EXPECT_EQ(sqliteShell(path, "SELECT type FROM sqlite_master WHERE name = 'News'").output, "view");
}

// A migration that fails half-way keeps nothing of it: the file stays in the
// first layout, unmarked, and the next start tries again.
TEST_F(NewsStorageTest, FailedMigrationIsRolledBackAndTriedAgainAtTheNextStart)
{
    // The trigger aborts an UPDATE on News, so the migration fails when it converts the flags.
    // Anything it did to the table before that has to be undone, which the column names below
    // show.
    ASSERT_EQ(sqliteShell(path, std::string(firstLayout)
                                    + ";CREATE TRIGGER refuse BEFORE UPDATE ON News BEGIN SELECT RAISE(ABORT, 'refused'); END")
                  .exitCode,
        0);
    {
        lumora::test::LogCapture log;
        auto store = openStore();
        EXPECT_EQ(sqliteShell(path, "SELECT group_concat(name, ',') FROM pragma_table_info('News')").output,
            "id,watched");
        EXPECT_EQ(sqliteShell(path, "SELECT id || '=' || watched FROM News ORDER BY id").output,
            "{00000000-0000-0000-0000-00000000000a}=1\n{00000000-0000-0000-0000-00000000000b}=0");
        EXPECT_EQ(meta(), "StorageVersion=1");
        const auto errors = log.containing("Migration error: ");
        ASSERT_EQ(errors.size(), 1u);
        // rfind with position 0 can match at the very start only, so this checks that the message
        // begins with the prefix.
        EXPECT_EQ(errors.front().message.rfind("Migration error: ", 0), 0u);
        EXPECT_NE(errors.front().message.find("refused"), std::string::npos) << errors.front().message;
        EXPECT_EQ(errors.front().severity, lumora::severity_level::error);
        EXPECT_EQ(errors.front().channel, "Feedback");
        EXPECT_EQ(errors.front().className, "StorageSQLite");
        // Until migrated the states are read from the watched flags, as the
        // migration turns them into states; writes are refused.
        EXPECT_FALSE(failureOf([&] { EXPECT_EQ(store->state(storyA), 2); }));
        // The same id in upper case and without braces finds the same row: the id is brought to
        // one form before it is looked up.
        EXPECT_EQ(store->state(NewsId(QStringLiteral("00000000-0000-0000-0000-00000000000A"))), 2);
        // While the file is unmigrated a flag of 0 reads as no state at all, whereas the same
        // story reads as 0 once it is migrated.
        EXPECT_EQ(store->state(storyB), std::nullopt);
        EXPECT_EQ(store->state(NewsId(QUuid::createUuid())), std::nullopt);
        // Drops the migration's messages so that the count below sees those of the refused write
        // alone.
        log.clear();
        store->setState(storyB, 2);
        EXPECT_EQ(log.containing("Error: ").size(), 1u);
        EXPECT_EQ(store->state(storyB), std::nullopt);
        EXPECT_EQ(sqliteShell(path, "SELECT id || '=' || watched FROM News ORDER BY id").output,
            "{00000000-0000-0000-0000-00000000000a}=1\n{00000000-0000-0000-0000-00000000000b}=0");
    }
    // The first store is gone with its block, so the shell can change the file, and the store
    // opened next stands for the next start.
    ASSERT_EQ(sqliteShell(path, "DROP TRIGGER refuse").exitCode, 0);
    auto store = openStore();
    EXPECT_EQ(meta(), "NewsStorageVersion=2\nStorageVersion=1");
    EXPECT_EQ(store->state(storyA), 2);
}

// A mark that is no whole number tells no layout: read as 0, a first-layout
// file was marked 2 unmigrated and its states could no longer be read or
// written. The store is not made, as when the meta table cannot be read, and
// the file is left as it was.
TEST_F(NewsStorageTest, MarkThatIsNoWholeNumberRaisesAndLeavesTheFileAlone)
{
    const struct {
        const char* name;
        // An SQL literal, so that a row can choose the type as well as the value. The value column
        // is TEXT and keeps 1.5 as the text "1.5", while a blob and NULL stay what they are.
        const char* stored; // an SQL value
        const char* logged;
    } cases[] = {{"StorageVersion", "'one'", "\"one\""}, {"StorageVersion", "'1.0'", "\"1.0\""},
        {"StorageVersion", "x'31'", "a blob of 1 bytes"}, {"NewsStorageVersion", "'two'", "\"two\""},
        {"NewsStorageVersion", "1.5", "\"1.5\""}, {"NewsStorageVersion", "NULL", "NULL"},
        {"NewsStorageVersion", "'99999999999'", "\"99999999999\""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.stored);
        // A failed assertion ends this row alone.
        [&] {
            std::remove(path.c_str());
            ASSERT_EQ(sqliteShell(path, std::string(firstLayout) + ";DELETE FROM meta;INSERT INTO meta VALUES('" + c.name
                                            + "', " + c.stored + ")")
                          .exitCode,
                0);
            // quote() writes NULL and blobs out as text. Joined directly, a NULL value would make
            // the whole row NULL and hide what is stored.
            const std::string dump = "SELECT name || '=' || quote(value) FROM meta ORDER BY name;"
                                     "SELECT group_concat(name, ',') FROM pragma_table_info('News');"
                                     "SELECT id || '=' || watched FROM News ORDER BY id";
            const std::string before = sqliteShell(path, dump).output;
            lumora::test::LogCapture log;
            // The exception comes from the store's constructor, so no store exists afterwards that
            // could go on to write to the file.
            const auto failure = failureOf([&] { openStore(); });
            ASSERT_TRUE(failure);
            const std::string line = std::string(c.name) + " " + c.logged + " is no layout version";
            EXPECT_EQ(lumora::test::messageOf(failure), line);
            // The warning repeats the text of the exception and adds what becomes of the file, so
            // both are checked from the same line.
            const auto warnings = log.containing(line + "; the database is left as it is");
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_EQ(warnings.front().severity, lumora::severity_level::warning);
            EXPECT_EQ(warnings.front().className, "StorageSQLite");
            // The dump covers the marks, the column names and the rows, so a change to any of them
            // would show.
            EXPECT_EQ(sqliteShell(path, dump).output, before);
        }();
    }
}

TEST_F(NewsStorageTest, NewerVersionIsKeptAndTheStoreStillWorks)
{
    ASSERT_EQ(sqliteShell(path, "CREATE TABLE meta (name TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID;"
                                "INSERT INTO meta VALUES('NewsStorageVersion', '3');"
                                "CREATE TABLE News (id BLOB PRIMARY KEY, state INT) WITHOUT ROWID")
                  .exitCode,
        0);
    lumora::test::LogCapture log;
    auto store = openStore();
    EXPECT_EQ(meta(), "NewsStorageVersion=3");
    EXPECT_EQ(log.count("NewsStorageVersion 3 is newer than 2; kept as it is"), 1u);
    // The newer mark does not make the store read-only: with the state column in place, writing
    // and reading work as usual.
    store->setState(storyA, 1);
    EXPECT_EQ(store->state(storyA), 1);
}

// A newer program may keep its news states elsewhere: where its file has no
// News table, none of this layout is made and its mark is not lowered to 2.
// Reads then raise and writes are logged, as on a file without the table. A
// file with the table keeps its rows (control rows).
TEST_F(NewsStorageTest, NewerMarkLeavesTheFileAsItIs)
{
    // The rows without the table check that none is added; those with it check that its row is
    // still read. 2147483647 is the largest int and must still count as a newer mark, not as an
    // unreadable one.
    const struct {
        const char* stored;
        bool withTable;
    } cases[] = {{"3", false}, {"2147483647", false}, {"3", true}, {"9", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + (c.withTable ? " with the table" : " without the table"));
        // A failed assertion ends this row alone.
        [&] {
            std::remove(path.c_str());
            ASSERT_EQ(sqliteShell(path, std::string("CREATE TABLE meta (name TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID;"
                                                    "INSERT INTO meta VALUES('NewsStorageVersion', '")
                                            + c.stored + "');CREATE TABLE Stories (id BLOB PRIMARY KEY, seen INT)"
                                            + (c.withTable ? ";CREATE TABLE News (id BLOB PRIMARY KEY, state INT) WITHOUT "
                                                             "ROWID;INSERT INTO News VALUES('"
                                                                 + storyA.key() + "', 1)"
                                                           : std::string()))
                          .exitCode,
                0);
            // The names from sqlite_master are included so that a News table made by mistake would
            // show up, not only a changed mark.
            const std::string dump = "SELECT name || '=' || quote(value) FROM meta ORDER BY name;"
                                     "SELECT name FROM sqlite_master ORDER BY name";
            const std::string before = sqliteShell(path, dump).output;
            lumora::test::LogCapture log;
            boost::shared_ptr<Feedback::StorageSQLite> store;
            ASSERT_FALSE(failureOf([&] { store = openStore(); }));
            EXPECT_EQ(sqliteShell(path, dump).output, before);
            const auto warnings
                = log.containing(std::string("NewsStorageVersion ") + c.stored + " is newer than 2; kept as it is");
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_EQ(warnings.front().severity, lumora::severity_level::warning);
            if (c.withTable) {
                EXPECT_EQ(store->state(storyA), 1);
                // Leaves the lambda, not the test; what follows applies to files without the
                // table.
                return;
            }
            log.clear();
            // The read must raise and not answer with an empty state, which would pass for a story
            // never seen.
            EXPECT_TRUE(failureOf([&] { store->state(storyA); }));
            EXPECT_FALSE(failureOf([&] { store->setState(storyA, 2); }));
            const auto errors = log.containing("no such table: News");
            // Two calls failed but one line is expected: the read raises without logging, and the
            // write logs without raising.
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors.front().message.rfind("Error: ", 0), 0u);
            EXPECT_EQ(sqliteShell(path, dump).output, before);
        }();
    }
}

TEST_F(NewsStorageTest, StateIsWrittenOnceAndReadBack)
{
    auto store = openStore();
    const NewsId id(QUuid::createUuid());
    EXPECT_EQ(store->state(id), std::nullopt);
    store->setState(id, 1);
    EXPECT_EQ(store->state(id), 1);
    store->setState(id, 2);
    EXPECT_EQ(store->state(id), 2);
    // An id that was never written gives an empty optional and not 0, since 0 is a state that can
    // be stored.
    EXPECT_EQ(store->state(NewsId(QUuid::createUuid())), std::nullopt);
    // One row shows that the second setState replaced the first. The length of 38 is the 36
    // characters of a UUID and its two braces. The id is held as text although the column is
    // declared BLOB, because such a column does not convert what it is given.
    EXPECT_EQ(sqliteShell(path, "SELECT count(*), typeof(id), length(id) FROM News").output, "1|text|38");
    EXPECT_EQ(sqliteShell(path, "SELECT id FROM News").output, id.uuid().toString().toStdString());
}

// Ids that are not UUIDs were all kept under the null UUID; each now has a row
// of its own, and such an old row answers none of them.
TEST_F(NewsStorageTest, AnIdThatIsNotAUuidIsKeptUnderItsOwnText)
{
    auto store = openStore();
    // A row as it was left when ids that are no UUIDs shared the null one. The promo id read below
    // must not pick up its state 2.
    ASSERT_EQ(sqliteShell(path, "INSERT INTO News VALUES('{00000000-0000-0000-0000-000000000000}', 2)").exitCode, 0);
    const NewsId promo(QStringLiteral("promo-2024"));
    const NewsId autumn(QStringLiteral("autumn-sale"));
    EXPECT_EQ(store->state(promo), std::nullopt);
    store->setState(promo, 1);
    EXPECT_EQ(store->state(promo), 1);
    EXPECT_EQ(store->state(autumn), std::nullopt);
    // The null UUID is still an id of its own and keeps finding the old row.
    EXPECT_EQ(store->state(NewsId(QUuid())), 2);
    // The "text:" prefix keeps such ids apart from the UUID keys in braces. It sorts first because
    // "t" comes before "{".
    EXPECT_EQ(sqliteShell(path, "SELECT id || '=' || state FROM News ORDER BY id").output,
        "text:promo-2024=1\n{00000000-0000-0000-0000-000000000000}=2");
}

// A state SQLite holds as anything but an integer is unknown: read as a
// number, NULL or a text would be 0, a story never seen.
TEST_F(NewsStorageTest, StateThatIsNoIntegerIsUnknownAndLoggedOnceAStory)
{
    // 4294967296 is two to the power of 32: cut down to 32 bits it would be 0, so it must be
    // caught as out of range. 0.5 cannot be held as an integer and stays a real number in the
    // column.
    const struct {
        const char* stored;
        std::optional<int> state;
    } cases[] = {
        {"2", 2},
        {"'1'", 1}, // the numeric column stored it as an integer
        {"NULL", Feedback::NewsStorage::unknownState},
        {"'watched'", Feedback::NewsStorage::unknownState},
        {"0.5", Feedback::NewsStorage::unknownState},
        {"x'00'", Feedback::NewsStorage::unknownState},
        {"4294967296", Feedback::NewsStorage::unknownState},
    };
    auto store = openStore();
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // A failed assertion ends this row alone.
        [&] {
            // Each row gets a story of its own, because the store is shared by all rows and
            // reports an unreadable state once for each story.
            const NewsId story(QStringLiteral("story-%1").arg(n++));
            ASSERT_EQ(sqliteShell(path, "INSERT INTO News VALUES('" + story.key() + "', " + c.stored + ")").exitCode, 0);
            lumora::test::LogCapture log;
            EXPECT_EQ(store->state(story), c.state);
            // Read a second time on purpose: the answer must stay the same while the log line
            // counted below appears once.
            EXPECT_EQ(store->state(story), c.state);
            const bool unknown = c.state == Feedback::NewsStorage::unknownState;
            EXPECT_EQ(log.count("the stored state of " + story.key()
                          + " is no whole number; it is kept and the story is not counted as new"),
                unknown ? 1u : 0u);
        }();
    }
}

// After a failed migration the first layout's flag is read the same way.
TEST_F(NewsStorageTest, FirstLayoutFlagThatIsNoIntegerIsUnknown)
{
    // A text that is no number stays text in an INT column, so both rows reach the store as
    // something other than an integer.
    const std::string unreadableFlags = ";INSERT INTO News VALUES('{00000000-0000-0000-0000-00000000000c}', 'yes')"
                                        ";INSERT INTO News VALUES('{00000000-0000-0000-0000-00000000000d}', NULL)";
    // Makes the migration fail so that the flags are read from the first layout and not from
    // converted states.
    const std::string refuse = ";CREATE TRIGGER refuse BEFORE UPDATE ON News BEGIN SELECT RAISE(ABORT, 'no'); END";
    ASSERT_EQ(sqliteShell(path, firstLayout + unreadableFlags + refuse).exitCode, 0);
    auto store = openStore();
    EXPECT_EQ(store->state(storyA), 2);
    // A plain 0 is a readable flag and means no state, in contrast to the two rows below, whose
    // flags cannot be read.
    EXPECT_EQ(store->state(storyB), std::nullopt);
    EXPECT_EQ(store->state(NewsId(QStringLiteral("{00000000-0000-0000-0000-00000000000c}"))),
        Feedback::NewsStorage::unknownState);
    EXPECT_EQ(store->state(NewsId(QStringLiteral("{00000000-0000-0000-0000-00000000000d}"))),
        Feedback::NewsStorage::unknownState);
}

TEST_F(NewsStorageTest, SetStateOnAReadOnlyDatabaseLogsAndDoesNotThrow)
{
    // Makes the table over a connection that can write. Without it the write below would fail for
    // want of a table and not because the database is read-only.
    openStore();
    auto store = boost::make_shared<Feedback::StorageSQLite>(Connection::open(path, 0x10));
    lumora::test::LogCapture log;
    EXPECT_FALSE(failureOf([&] { store->setState(NewsId(QUuid::createUuid()), 1); }));
    const auto errors = log.containing("attempt to write a readonly database");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front().message.rfind("Error: ", 0), 0u);
    EXPECT_EQ(errors.front().severity, lumora::severity_level::error);
}

TEST_F(NewsStorageTest, StateOnAFileWithoutTheTableRaises)
{
    auto store = openStore();
    // The table is dropped behind the back of an open store, since a store opened afterwards would
    // create it again.
    ASSERT_EQ(sqliteShell(path, "DROP TABLE News").exitCode, 0);
    EXPECT_TRUE(failureOf([&] { store->state(NewsId(QUuid::createUuid())); }));
}

TEST_F(NewsStorageTest, FailedTableCreationIsLoggedNotRaised)
{
    // With the meta table already there, the mark can be looked up, so what fails on this
    // connection is the two writes and not the reading.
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
    // The file exists but has no meta table, and this connection cannot add one. Without a mark to
    // go by the constructor raises, unlike the failed writes in the test above.
    ASSERT_EQ(sqliteShell(path, "CREATE TABLE other(v)").exitCode, 0);
    EXPECT_TRUE(failureOf([&] { makeStore(0x10); }));
}

TEST_F(NewsStorageTest, EntryBindingAndReadingRules)
{
    // Opened for its effect on the file alone; the test then works on a connection of its own.
    openStore();
    auto connection = Connection::open(path, 0x60);
    // Held for the whole test, because each statement, bind and read below is handed this lock.
    Connection::Lock lock(*connection);
    const Feedback::NewsFragmentDatabaseEntry entry{"{x}", 1};
    // Turns a caught failure into its text. The pointer must not be null, since rethrowing a null
    // one is undefined, so every call passes a failure that is expected to exist.
    const auto what = [](const std::exception_ptr& failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
    };
    // An entry has two fields, id and state. One statement has room for both, the other for one
    // only.
    auto two = connection->statement(lock, "SELECT ?, ?");
    auto one = connection->statement(lock, "SELECT ?");
    EXPECT_EQ(what(failureOf([&] { entry.bindTo(*two, lock, -1); })), "sqlite: invalid bind index");
    EXPECT_EQ(what(failureOf([&] { entry.bindTo(*one, lock, 0); })), "sqlite: too many fields expected");
    // The index counts from 0, so starting at 1 leaves a single place for two fields in a
    // statement that would be large enough from 0.
    EXPECT_EQ(what(failureOf([&] { entry.bindTo(*two, lock, 1); })), "sqlite: too many fields expected");
    entry.bindTo(*two, lock, 0);
    Feedback::NewsFragmentDatabaseEntry read;
    // The statement returns its own parameters, so reading its row gives back exactly what bindTo
    // stored, without going through the News table.
    read.readFrom(*two->reader(lock), lock);
    EXPECT_EQ(read.id, "{x}");
    EXPECT_EQ(read.state, 1);
    auto narrow = connection->statement(lock, "SELECT 'only'");
    // A row with one column is too narrow for the two fields and is refused with the same text as
    // binding.
    EXPECT_EQ(what(failureOf([&] { read.readFrom(*narrow->reader(lock), lock); })), "sqlite: too many fields expected");
}

/*
 * Ties the life of transaction objects to what ends up in the database: commit() keeps the work,
 * while rollback() or plain destruction undoes it. The first request on a connection yields a
 * TopmostTransaction; as long as that object is held, further requests yield InnerTransaction
 * savepoints nested in it. The tests insert rows through the fixture's connection, then read them
 * back through it or, after closing it, through a separate sqlite shell that sees just what was
 * committed. The later tests cover a busy file, a lock taken on another connection and a
 * connection that is gone.
 */
#include "lumora/sqlite/SQLiteTransaction.h"

#include "lumora/sqlite/SQLiteDataReader.h"
#include "lumora/sqlite/SQLiteStatement.h"

#include "FailureInfo.h"
#include "SQLiteTestDatabase.h"
#include "SqliteShell.h"

#include <boost/pointer_cast.hpp>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cinttypes>
#include <cstdio>
#include <regex>
#include <string>

using namespace lumora::sqlite;
using lumora::test::errorInfo;
using lumora::test::failureOf;
using lumora::test::messageOf;
using lumora::test::sqliteShell;
using lumora::test::TestDatabase;

namespace {

class SQLiteTransactionTest : public ::testing::Test {
protected:
    // The table is created before a transaction is begun, so it is committed on its own and a
    // rollback in a test removes rows but not the table.
    SQLiteTransactionTest() { t.execute("CREATE TABLE t(v TEXT)"); }

    // The value becomes part of the SQL text, so callers pass plain words without quotes. The row
    // joins whatever transaction or savepoint is open on the connection at that moment.
    void insert(const std::string& value) { t.execute("INSERT INTO t VALUES('" + value + "')"); }

    // The values in insertion order, read through the connection under test.
    std::string values()
    {
        Connection::Lock lock(*t.db);
        // group_concat gives NULL for a table without rows; coalesce turns that into an empty
        // string, so "no rows" can be compared as "".
        auto reader = t.db->statement(lock, "SELECT coalesce(group_concat(v, ','), '') FROM t")->reader(lock);
        std::string result;
        reader->get(lock, 0, result);
        return result;
    }

    // The values as another program sees them once this connection is closed.
    std::string valuesOnDisk()
    {
        // Gives up the fixture's connection first, so the shell reads a closed database. The
        // fixture cannot run SQL after this call.
        t.db.reset();
        return sqliteShell(t.path, "SELECT coalesce(group_concat(v, ','), '') FROM t").output;
    }

    // The lock lasts for this call alone. The transaction stays open after it, and later inserts
    // take the lock for themselves.
    boost::shared_ptr<Transaction> begin()
    {
        Connection::Lock lock(*t.db);
        return t.db->transaction(lock);
    }

    TestDatabase t;
};

// Gives 16 uppercase hex digits with leading zeros: address 0x7f12ab becomes 00000000007F12AB. The
// 17th character of the buffer is the terminator.
std::string hexAddress(const void* object)
{
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016" PRIX64,
                  static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(object)));
    return digits;
}

} // namespace

TEST_F(SQLiteTransactionTest, DroppedWithoutCommitRollsBack)
{
    {
        auto transaction = begin();
        insert("lost");
    }
    // The block above has already destroyed the transaction, so an empty table here shows the
    // destructor's rollback, not work that is still pending.
    EXPECT_EQ(values(), "");
}

TEST_F(SQLiteTransactionTest, CommitKeepsTheWorkAndASecondCommitRunsNoSql)
{
    {
        auto transaction = begin();
        insert("kept");
        transaction->commit();
        EXPECT_FALSE(transaction->isActive());
        // Another COMMIT would fail: no transaction is open any more.
        EXPECT_NO_THROW(transaction->commit());
    }
    // The transaction was destroyed after its commit and before this read, so the row also shows
    // that the destructor no longer rolls back.
    EXPECT_EQ(valuesOnDisk(), "kept");
}

TEST_F(SQLiteTransactionTest, RollbackUndoesAndLeavesItInactive)
{
    auto transaction = begin();
    insert("undone");
    transaction->rollback();
    EXPECT_FALSE(transaction->isActive());
    EXPECT_NO_THROW(transaction->rollback());
    EXPECT_EQ(values(), "");
}

TEST_F(SQLiteTransactionTest, TransactionWhileTopmostIsHeldIsANamedSavepoint)
{
    auto topmost = begin();
    auto inner = begin();
    ASSERT_TRUE(boost::dynamic_pointer_cast<TopmostTransaction>(topmost));
    auto savepoint = boost::dynamic_pointer_cast<InnerTransaction>(inner);
    ASSERT_TRUE(savepoint);
    // The SQL name is "sp" followed by the object's address in hex. The prefix is needed because
    // an unquoted SQL name cannot start with a digit, and a padded address often does.
    EXPECT_TRUE(std::regex_match("sp" + savepoint->name(), std::regex("sp[0-9A-F]{16}")));
    EXPECT_EQ(savepoint->name(), hexAddress(savepoint.get()));
    // The savepoint is open under that name.
    EXPECT_NO_THROW(t.execute("RELEASE SAVEPOINT sp" + savepoint->name()));
}

// What decides the type is whether the topmost object is still alive, not whether its SQL
// transaction is still open.
TEST_F(SQLiteTransactionTest, TopmostHeldAfterItsCommitStillYieldsASavepoint)
{
    auto topmost = begin();
    topmost->commit();
    auto next = begin();
    EXPECT_TRUE(boost::dynamic_pointer_cast<InnerTransaction>(next));
    next->commit();
    // Both references have to go before a topmost can be made again, because a savepoint keeps its
    // topmost alive.
    topmost.reset();
    next.reset();
    EXPECT_TRUE(boost::dynamic_pointer_cast<TopmostTransaction>(begin()));
}

TEST_F(SQLiteTransactionTest, SavepointsAliveTogetherHaveDifferentNames)
{
    auto topmost = begin();
    auto first = boost::dynamic_pointer_cast<InnerTransaction>(begin());
    auto second = boost::dynamic_pointer_cast<InnerTransaction>(begin());
    ASSERT_TRUE(first && second);
    // Names come from addresses, and two objects alive at the same time cannot share one.
    EXPECT_NE(first->name(), second->name());
}

TEST_F(SQLiteTransactionTest, CommittedSavepointAndTopmostKeepAllWork)
{
    {
        auto topmost = begin();
        insert("outside");
        auto inner = begin();
        insert("inside");
        inner->commit();
        topmost->commit();
    }
    EXPECT_EQ(valuesOnDisk(), "outside,inside");
}

TEST_F(SQLiteTransactionTest, InnerRollbackInsideCommittedTopmostKeepsOnlyOutsideWork)
{
    {
        auto topmost = begin();
        insert("before");
        auto inner = begin();
        insert("inside");
        inner->rollback();
        // Rolling back the savepoint leaves the outer transaction open, so this row still joins it
        // and is committed with "before".
        insert("after");
        topmost->commit();
    }
    EXPECT_EQ(valuesOnDisk(), "before,after");
}

TEST_F(SQLiteTransactionTest, DroppedInnerRollsBackOnlyItsOwnWork)
{
    {
        auto topmost = begin();
        insert("before");
        {
            auto inner = begin();
            insert("inside");
        }
        topmost->commit();
    }
    EXPECT_EQ(valuesOnDisk(), "before");
}

TEST_F(SQLiteTransactionTest, CommittingTopmostWithAnActiveSavepointCommitsEverything)
{
    auto topmost = begin();
    auto inner = begin();
    insert("inside");
    topmost->commit();
    // Its savepoint ended with the commit; the rollback fails and is swallowed.
    EXPECT_NO_THROW(inner.reset());
    EXPECT_NO_THROW(topmost.reset());
    EXPECT_EQ(valuesOnDisk(), "inside");
}

// A savepoint begun while the held topmost is no longer open starts a
// transaction of its own; rolling it back must end that transaction too.
TEST_F(SQLiteTransactionTest, RolledBackSavepointAfterTopmostCommitLeavesNoTransactionOpen)
{
    auto topmost = begin();
    topmost->commit();
    {
        auto inner = begin();
        insert("undone");
        inner->rollback();
    }
    // If the savepoint had left its transaction open, this row would be part of it and would be
    // lost when valuesOnDisk() closes the connection.
    insert("later");
    EXPECT_EQ(valuesOnDisk(), "later");
}

TEST_F(SQLiteTransactionTest, DroppedSavepointAfterTopmostCommitLeavesNoTransactionOpen)
{
    auto topmost = begin();
    topmost->commit();
    {
        auto inner = begin();
        insert("undone");
    }
    insert("later");
    EXPECT_EQ(valuesOnDisk(), "later");
}

TEST_F(SQLiteTransactionTest, FailedCommitStaysActiveAndRollsBackWhenDropped)
{
    // Committed on its own, so the second connection's SELECT has a row to stop at and remains
    // unfinished.
    insert("first");
    auto reader = lumora::sqlite::Connection::open(t.path, 0x60);
    Connection::Lock readerLock(*reader);
    auto readerStatement = reader->statement(readerLock, "SELECT v FROM t");
    auto openRead = readerStatement->reader(readerLock); // holds a read lock on the file

    auto transaction = begin();
    insert("second");
    // The insert can go ahead beside a reader, but the commit needs the file to itself, so the
    // conflict shows only here.
    auto failure = failureOf([&] { transaction->commit(); });
    EXPECT_EQ(errorInfo<errinfo_sqlite_code>(failure), SQLITE_BUSY);
    EXPECT_TRUE(transaction->isActive());

    // Ends the read first, then drops the transaction, which still owes a rollback because the
    // failed commit left it active.
    openRead.reset();
    readerStatement.reset();
    transaction.reset();
    EXPECT_EQ(values(), "first");
}

TEST_F(SQLiteTransactionTest, LockOnAnotherConnectionIsRefusedAndWorkStaysOpen)
{
    TestDatabase other;
    // A real, held lock, but of another database: the refusal shows that the connection checks
    // whose lock it is given.
    Connection::Lock wrong(*other.db);
    EXPECT_EQ(messageOf(failureOf([&] { t.db->transaction(wrong); })), "connection: invalid lock");
    auto transaction = begin();
    insert("pending");
    EXPECT_EQ(messageOf(failureOf([&] { transaction->commit(wrong); })), "connection: invalid lock");
    EXPECT_TRUE(transaction->isActive());
    EXPECT_NO_THROW(transaction->rollback(wrong)); // swallowed, and no longer active
    EXPECT_FALSE(transaction->isActive());
}

TEST(SQLiteTransaction, OwnerGoneMakesCommitFailAndRollbackDoNothing)
{
    boost::shared_ptr<Transaction> transaction;
    {
        TestDatabase t;
        Connection::Lock lock(*t.db);
        // Kept beyond the block, yet it does not keep the connection alive. Locals die in reverse
        // order, so the lock is released before the database goes.
        transaction = t.db->transaction(lock);
    }
    EXPECT_EQ(messageOf(failureOf([&] { transaction->commit(); })), "transaction: owner is dead");
    EXPECT_EQ(messageOf(failureOf([&] { transaction->owner(); })), "transaction: owner is dead");
    EXPECT_NO_THROW(transaction->rollback());
    EXPECT_NO_THROW(transaction.reset());
}

TEST_F(SQLiteTransactionTest, SavepointKeepsItsTopmostAlive)
{
    auto topmost = begin();
    auto inner = begin();
    insert("inside");
    topmost.reset();
    // The topmost still lives through the savepoint, so this is another savepoint.
    EXPECT_TRUE(boost::dynamic_pointer_cast<InnerTransaction>(begin()));
    inner.reset(); // rolls back the savepoint, then the topmost
    EXPECT_EQ(values(), "");
    EXPECT_TRUE(boost::dynamic_pointer_cast<TopmostTransaction>(begin()));
}

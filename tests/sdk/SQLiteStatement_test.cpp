/*
 * Checks prepared statements and their readers: binding parameters, running, walking rows and
 * converting columns to C++ types. Parameters and columns are counted from 0, and several can be
 * moved at once through a Boost.Fusion sequence, matched by position. Most tests share a fixture
 * that holds one lock for the whole test and prepares statements on an Items table. The state of
 * the bindings is read through expandedSql, which shows the SQL with the bound values filled in
 * and NULL where nothing is bound.
 */
#include "lumora/sqlite/SQLiteStatement.h"

#include "lumora/sqlite/SQLiteDataReader.h"

#include "FailureInfo.h"
#include "SQLiteTestDatabase.h"

#include <boost/exception/errinfo_api_function.hpp>
#include <boost/fusion/include/adapt_struct.hpp>
#include <boost/fusion/include/vector.hpp>
#include <boost/optional/optional.hpp>
#include <boost/optional/optional_io.hpp>
#include <boost/uuid/uuid.hpp>

#include "ParamName.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <cstdint>
#include <string>

namespace lumoratest {

// A record for binding and reading whole rows. count is optional so that it can hold NULL.
struct Row {
    std::int64_t id = 0;
    std::string title;
    boost::optional<int> count;
};

} // namespace lumoratest

// The order given here sets the field numbers used by bind<...>: id is 0, title 1, count 2.
// Reading also goes by this order and not by column names. The macro has to stand at global scope.
BOOST_FUSION_ADAPT_STRUCT(lumoratest::Row, id, title, count)

using namespace lumora::sqlite;
using lumora::test::errorInfo;
using lumora::test::failureOf;
using lumora::test::messageOf;
using lumora::test::TestDatabase;
using lumoratest::Row;

namespace {

class SQLiteStatementTest : public ::testing::Test {
protected:
    // The lock needs an open connection, so it relies on t being declared, and therefore built,
    // before it.
    SQLiteStatementTest() : lock(*t.db)
    {
        // The column types matter to the tests: UNIQUE gives a constraint to break, INT converts
        // text that looks like a number, and BLOB leaves values as they are.
        t.db->execute(lock, "CREATE TABLE Items(id INTEGER PRIMARY KEY, title TEXT UNIQUE, count INT, tag BLOB)");
    }

    boost::shared_ptr<Statement> prepare(const std::string& sql) { return t.db->statement(lock, sql); }

    // Must stay ahead of lock: members are destroyed in reverse, so the lock is released while its
    // connection still exists.
    TestDatabase t;
    Connection::Lock lock;
};

// Gives the bytes A0 to AF. They all differ, so a swapped or lost byte shows up in a comparison.
boost::uuids::uuid sampleId()
{
    boost::uuids::uuid id{};
    for (unsigned i = 0; i < id.size(); ++i)
        id.data[i] = static_cast<std::uint8_t>(0xA0 + i);
    return id;
}

} // namespace

TEST_F(SQLiteStatementTest, ExecuteReturnsTheChangeCount)
{
    auto insert = prepare("INSERT INTO Items(id, title) VALUES(1, 'one')");
    EXPECT_EQ(insert->execute(lock), 1);
    // No row has id 99, so the count is 0 and not the 1 left over from the INSERT.
    auto update = prepare("UPDATE Items SET count = 1 WHERE id = 99");
    EXPECT_EQ(update->execute(lock), 0);
}

// execute has no way to hand out rows, so a statement that yields one is refused with a hint to
// use a reader.
TEST_F(SQLiteStatementTest, ExecuteOfARowQueryPointsToTheReader)
{
    t.db->execute(lock, "INSERT INTO Items(id, title) VALUES(1, 'one')");
    auto select = prepare("SELECT id FROM Items");
    EXPECT_EQ(messageOf(failureOf([&] { select->execute(lock); })), "statement: use data reader interface");
}

// The exception has to tell which SQL failed with which values, so its statement text has 2 and
// 'taken' in place of the question marks.
TEST_F(SQLiteStatementTest, UniqueKeyViolationCarriesTheStatementWithTheBoundValue)
{
    t.db->execute(lock, "INSERT INTO Items(id, title) VALUES(1, 'taken')");
    auto insert = prepare("INSERT INTO Items(id, title) VALUES(?, ?)");
    const std::string title = "taken";
    insert->bind(lock, 0, 2);
    insert->bind(lock, 1, title);
    auto failure = failureOf([&] { insert->execute(lock); });
    // Stops here when nothing was thrown, since the checks below take details out of the
    // exception.
    ASSERT_TRUE(failure);
    EXPECT_EQ(messageOf(failure), "sqlite error");
    EXPECT_EQ(errorInfo<errinfo_sqlite_code>(failure), SQLITE_CONSTRAINT);
    EXPECT_EQ(errorInfo<errinfo_sql_statement>(failure), "INSERT INTO Items(id, title) VALUES(2, 'taken')");
    // The detail is a C string; turning it into std::string compares the text and not the
    // pointers.
    EXPECT_EQ(std::string(*errorInfo<boost::errinfo_api_function>(failure)), "sqlite3_step");
    EXPECT_EQ(errorInfo<errinfo_sql_message>(failure), "UNIQUE constraint failed: Items.title");
}

// A reader already stands on the first row when it is created, so with no rows eof is true without
// a call to next.
TEST_F(SQLiteStatementTest, ReaderOfAnEmptyResultIsAtItsEndAtOnce)
{
    auto reader = prepare("SELECT id FROM Items")->reader(lock);
    EXPECT_TRUE(reader->eof());
}

TEST_F(SQLiteStatementTest, ReaderWalksRowsInOrder)
{
    t.db->execute(lock, "INSERT INTO Items(id, title) VALUES(1, 'a'), (2, 'b'), (3, 'c')");
    auto reader = prepare("SELECT title FROM Items ORDER BY id")->reader(lock);
    std::string titles;
    // Because the first row is already loaded, the loop tests eof before it reads and calls next
    // only afterwards.
    for (; !reader->eof(); reader->next()) {
        std::string title;
        reader->get(lock, 0, title);
        titles += title;
    }
    EXPECT_EQ(titles, "abc");
    // Asking past the end must stay at the end. A bare sqlite3_step could start the query over.
    EXPECT_FALSE(reader->next());
    EXPECT_TRUE(reader->eof());
}

// The statement is a temporary and its pointer is gone after this line, so the reader itself has
// to keep it for next to reach the second row.
TEST_F(SQLiteStatementTest, ReaderKeepsItsStatementAlive)
{
    t.db->execute(lock, "INSERT INTO Items(id, title) VALUES(1, 'a'), (2, 'b')");
    auto reader = prepare("SELECT title FROM Items ORDER BY id")->reader(lock);
    ASSERT_TRUE(reader->next());
    std::string title;
    reader->get(lock, 0, title);
    EXPECT_EQ(title, "b");
}

// The variables start with values other than the expected ones, so each must really be
// overwritten. The vector holds references, through which get writes the five columns into them in
// order.
TEST_F(SQLiteStatementTest, NullReadsAsEmptyOptionalZeroAndEmptyText)
{
    auto reader = prepare("SELECT NULL, NULL, NULL, NULL, NULL")->reader(lock);
    boost::optional<int> optionalInt = 5;
    int plainInt = 5;
    std::string text = "x";
    std::int64_t wide = 5;
    boost::optional<boost::uuids::uuid> optionalId = sampleId();
    reader->get(lock, boost::fusion::vector<boost::optional<int>&, int&, std::string&, std::int64_t&,
                                            boost::optional<boost::uuids::uuid>&>(optionalInt, plainInt, text, wide,
                                                                                   optionalId));
    EXPECT_FALSE(optionalInt);
    EXPECT_EQ(plainInt, 0);
    EXPECT_EQ(text, "");
    EXPECT_EQ(wide, 0);
    EXPECT_FALSE(optionalId);
}

namespace {

// A value as stored and what integer<T> should make of it for each width; none means that it can't
// be read as that type.
struct IntegerCase {
    const char* stored; // an SQL value for the column `count`
    boost::optional<int> asInt;
    boost::optional<std::int64_t> asInt64;
};

// 4294967297 is 2^32 + 1: cut down to an int it would become 1, so the narrow read must give none
// while the wide one gives the number. Reals, blobs and text that stay such in the column give
// none for both widths.
const IntegerCase integerCases[] = {
    {"7", 7, 7},
    {"-2147483648", INT32_MIN, INT32_MIN},
    {"4294967297", boost::none, 4294967297LL},
    {"9223372036854775807", boost::none, INT64_MAX},
    {"NULL", boost::none, boost::none},
    {"'2024-06-01T10:00:00'", boost::none, boost::none},
    {"'seven'", boost::none, boost::none},
    {"1.5", boost::none, boost::none},
    {"x'07'", boost::none, boost::none},
    {"x''", boost::none, boost::none},
    // The column's numeric affinity stores these as integers.
    {"'12'", 12, 12},
    {"3.0", 3, 3},
};

} // namespace

// Only a value SQLite holds as an integer reads as one: the plain readers take
// NULL for 0 and a date text for its leading year.
TEST_F(SQLiteStatementTest, IntegerReadsOnlyWhatIsStoredAsAnIntegerWithinRange)
{
    for (const IntegerCase& c : integerCases) {
        SCOPED_TRACE(c.stored);
        // Clears the table so that id 1 is free again. The previous round's reader is already
        // destroyed and no longer holds the table.
        t.db->execute(lock, "DELETE FROM Items");
        t.db->execute(lock, std::string("INSERT INTO Items(id, count) VALUES(1, ") + c.stored + ")");
        // The column is selected twice so that each width reads a value the other hasn't touched.
        auto reader = prepare("SELECT count, count FROM Items")->reader(lock);
        ASSERT_FALSE(reader->eof());
        EXPECT_EQ(reader->integer<int>(lock, 0), c.asInt);
        EXPECT_EQ(reader->integer<std::int64_t>(lock, 1), c.asInt64);
        // Asking again reads the same: nothing was converted.
        EXPECT_EQ(reader->integer<int>(lock, 0), c.asInt);
    }
}

// SQLite leaves the result undefined for a column index out of range, so integer has to check both
// ends itself. With one column, 1 and -1 are both outside.
TEST_F(SQLiteStatementTest, IntegerOfAColumnOutOfRangeIsNone)
{
    auto reader = prepare("SELECT 1")->reader(lock);
    EXPECT_EQ(reader->integer<int>(lock, 1), boost::none);
    EXPECT_EQ(reader->integer<int>(lock, -1), boost::none);
}

// The identifier is stored as its raw bytes and not as text, which would be 36 characters long.
TEST_F(SQLiteStatementTest, IdentifierRoundTripsAsSixteenBytes)
{
    const boost::uuids::uuid id = sampleId();
    auto insert = prepare("INSERT INTO Items(id, tag) VALUES(1, ?)");
    insert->bind(lock, 0, id);
    insert->execute(lock);
    auto reader = prepare("SELECT tag, length(tag), typeof(tag) FROM Items")->reader(lock);
    boost::uuids::uuid read{};
    int length = 0;
    std::string type;
    reader->get(lock, boost::fusion::vector<boost::uuids::uuid&, int&, std::string&>(read, length, type));
    EXPECT_EQ(read, id);
    EXPECT_EQ(length, 16);
    EXPECT_EQ(type, "blob");
}

// A query with one value, whether to read it into an optional, and the message expected.
struct BlobCase {
    const char* sql;
    bool optional;
    const char* failure; // nullptr: reads
};

class SQLiteStatementIdentifier : public ::testing::TestWithParam<BlobCase> {};

TEST_P(SQLiteStatementIdentifier, ReadsOnlyExactlySixteenBytes)
{
    const BlobCase& c = GetParam();
    TestDatabase t;
    Connection::Lock lock(*t.db);
    auto reader = t.db->statement(lock, c.sql)->reader(lock);
    auto failure = failureOf([&] {
        if (c.optional) {
            boost::optional<boost::uuids::uuid> id;
            reader->get(lock, 0, id);
        } else {
            boost::uuids::uuid id{};
            reader->get(lock, 0, id);
        }
    });
    // When the read succeeds there is no exception, and messageOf then gives an empty text, which
    // stands for the nullptr case.
    EXPECT_EQ(messageOf(failure), c.failure ? c.failure : "");
}

// Both the type and the size must fit. NULL has no bytes, so it fails for a plain identifier but
// empties an optional one. The integer and the real are each 16 characters long when written out,
// so a check of the length alone would let them through.
INSTANTIATE_TEST_SUITE_P(
    Table, SQLiteStatementIdentifier,
    ::testing::Values(BlobCase{"SELECT zeroblob(15)", false, "sqlite: invalid object size"},
                      BlobCase{"SELECT zeroblob(17)", false, "sqlite: invalid object size"},
                      BlobCase{"SELECT NULL", false, "sqlite: invalid object size"},
                      BlobCase{"SELECT zeroblob(16)", false, nullptr},
                      BlobCase{"SELECT NULL", true, nullptr},
                      BlobCase{"SELECT zeroblob(15)", true, "sqlite: invalid object size"},
                      // Sixteen bytes in their text form: an id bound as a blob never equals them.
                      BlobCase{"SELECT '0123456789abcdef'", false, "sqlite: invalid object type"},
                      BlobCase{"SELECT '0123456789abcdef'", true, "sqlite: invalid object type"},
                      BlobCase{"SELECT 1234567890123456", false, "sqlite: invalid object type"},
                      BlobCase{"SELECT 1234567890.12345", true, "sqlite: invalid object type"}),
    [](const auto& info) { return lumora::test::paramName(info.param.sql, info.param.optional ? "optional" : "plain"); });

// Binding the same parameter again replaces its value: first NULL, then 7. No reset is needed, as
// the statement hasn't been run yet.
TEST_F(SQLiteStatementTest, OptionalBindsNullOrItsValue)
{
    auto insert = prepare("INSERT INTO Items(id, count) VALUES(?, ?)");
    insert->bind(lock, 0, 1);
    insert->bind(lock, 1, boost::optional<int>());
    EXPECT_EQ(insert->expandedSql(lock), "INSERT INTO Items(id, count) VALUES(1, NULL)");
    insert->bind(lock, 1, boost::optional<int>(7));
    EXPECT_EQ(insert->expandedSql(lock), "INSERT INTO Items(id, count) VALUES(1, 7)");
}

TEST_F(SQLiteStatementTest, TypedBindingsFillParameters)
{
    auto query = prepare("SELECT ?, ?, ?, ?, ?");
    const std::string text = "it's";
    query->bind(lock, 0, 42);
    // 2^40 is 1099511627776, too large for 32 bits, so a narrowing bind would show in the expanded
    // SQL.
    query->bind(lock, 1, std::int64_t{1} << 40);
    query->bind(lock, 2, text);
    query->bindText(lock, 3, "plain");
    query->bindNull(lock, 4);
    // expandedSql doubles the quote in the text to keep it a valid literal, while sql returns the
    // statement with its question marks.
    EXPECT_EQ(query->expandedSql(lock), "SELECT 42, 1099511627776, 'it''s', 'plain', NULL");
    EXPECT_EQ(query->sql(), "SELECT ?, ?, ?, ?, ?");
    EXPECT_EQ(query->parameterCount(), 5);
}

// The string is destroyed at the end of the bindCopy line, before execute runs, so the statement
// needs a copy of its own. At 67 characters it is too long for the usual in-place storage of short
// strings, so a missing copy would leave a pointer to freed memory.
TEST_F(SQLiteStatementTest, BindCopyKeepsATemporaryText)
{
    auto insert = prepare("INSERT INTO Items(id, title) VALUES(1, ?)");
    insert->bindCopy(lock, 0, std::string(64, 'q') + "end");
    insert->execute(lock);
    auto reader = prepare("SELECT title FROM Items")->reader(lock);
    std::string title;
    reader->get(lock, 0, title);
    EXPECT_EQ(title, std::string(64, 'q') + "end");
}

// Bound as text, "007" would be stored in the INT column as 7 and "1e3" as 1000. Blobs are exempt
// from that conversion, so the bytes come back as given, even for the empty text, which is an
// empty blob and not NULL.
TEST_F(SQLiteStatementTest, BlobKeepsBytesThatANumericColumnWouldConvert)
{
    const char* const texts[] = {"007", "1.50", "1e3", "12345", "<b>x</b>", ""};
    auto insert = prepare("INSERT INTO Items(id, count) VALUES(?, ?)");
    int id = 0;
    for (const char* text : texts) {
        // After the first round the statement has been run, and SQLite takes new bindings only
        // after a reset.
        insert->reset(lock);
        insert->bind(lock, 0, ++id);
        insert->bindBlob(lock, 1, std::string(text) + "-tmp"); // a temporary: the bytes are copied
        // Replaces the binding made just above, so the stored bytes must not end in "-tmp".
        insert->bind(lock, 1, Blob{text});
        insert->execute(lock);
    }
    t.db->execute(lock, "INSERT INTO Items(id, count) VALUES(100, 7)");

    auto reader = prepare("SELECT count, typeof(count) FROM Items ORDER BY id")->reader(lock);
    for (const char* text : texts) {
        ASSERT_FALSE(reader->eof());
        Blob read;
        std::string type;
        reader->get(lock, boost::fusion::vector<Blob&, std::string&>(read, type));
        EXPECT_EQ(read.bytes, text);
        EXPECT_EQ(type, "blob");
        reader->next();
    }
    // After six rows the reader stands on id 100, whose plain integer 7 reads into a Blob as its
    // text.
    Blob number;
    reader->get(lock, 0, number);
    EXPECT_EQ(number.bytes, "7");
}

TEST_F(SQLiteStatementTest, BlobBindKeepsEmbeddedZeroBytes)
{
    auto query = prepare("SELECT length(?), hex(?)");
    // The length is given because a string built from the literal alone would end at the zero
    // byte.
    const std::string bytes("a\0b", 3);
    query->bindBlob(lock, 0, bytes);
    query->bind(lock, 1, Blob{bytes});
    auto reader = query->reader(lock);
    int length = 0;
    std::string hex;
    reader->get(lock, boost::fusion::vector<int&, std::string&>(length, hex));
    // For a blob, length counts bytes, zeros included; for text it would stop at the zero and give
    // 1. The hex digits are 61 for a, 00 and 62 for b.
    EXPECT_EQ(length, 3);
    EXPECT_EQ(hex, "610062");
}

TEST_F(SQLiteStatementTest, RecordBindsChosenFieldsInTheGivenOrder)
{
    t.db->execute(lock, "INSERT INTO Items(id, title, count) VALUES(9, 'old', 1)");
    const Row row{9, "new", 4};
    auto update = prepare("UPDATE Items SET title = ?, count = ? WHERE id = ?");
    // The template arguments name the fields and the last argument the first parameter to fill:
    // title goes to 0, count to 1 and id to 2, matching the order of the question marks.
    update->bind<1, 2, 0>(lock, row, 0);
    EXPECT_EQ(update->execute(lock), 1);

    Row read;
    auto reader = prepare("SELECT id, title, count FROM Items")->reader(lock);
    reader->get(lock, read);
    EXPECT_EQ(read.id, 9);
    EXPECT_EQ(read.title, "new");
    EXPECT_EQ(read.count, 4);
}

// Index and space are checked before anything is bound, so a refused record leaves all four
// parameters NULL.
TEST_F(SQLiteStatementTest, RecordBindingChecksIndexAndParameterCountFirst)
{
    auto insert = prepare("INSERT INTO Items(id, title, count, tag) VALUES(?, ?, ?, ?)");
    const Row row{1, "x", 2};
    EXPECT_EQ(messageOf(failureOf([&] { insert->bind<0, 1, 2>(lock, row, -1); })), "sqlite: invalid bind index");
    // Three fields from parameter 2 would need 2, 3 and 4, but the last one is 3. Starting at 1,
    // as below, they just fit and parameter 0 stays NULL.
    EXPECT_EQ(messageOf(failureOf([&] { insert->bind<0, 1, 2>(lock, row, 2); })), "sqlite: too many fields expected");
    EXPECT_EQ(insert->expandedSql(lock), "INSERT INTO Items(id, title, count, tag) VALUES(NULL, NULL, NULL, NULL)");
    // The extra parentheses keep the preprocessor from splitting the macro argument at the
    // template's commas.
    EXPECT_NO_THROW((insert->bind<0, 1, 2>(lock, row, 1)));
    EXPECT_EQ(insert->expandedSql(lock), "INSERT INTO Items(id, title, count, tag) VALUES(NULL, 1, 'x', 2)");
}

// Binding field by field would fill five parameters before the sixth failed. All five still being
// NULL proves that the count is compared first.
TEST_F(SQLiteStatementTest, SixFieldsIntoFiveParametersBindsNothing)
{
    int a = 1, b = 2, c = 3, d = 4, e = 5, f = 6;
    auto query = prepare("SELECT ?, ?, ?, ?, ?");
    boost::fusion::vector<int&, int&, int&, int&, int&, int&> record(a, b, c, d, e, f);
    EXPECT_EQ(messageOf(failureOf([&] { query->bind<0, 1, 2, 3, 4, 5>(lock, record, 0); })),
              "sqlite: too many fields expected");
    EXPECT_EQ(query->expandedSql(lock), "SELECT NULL, NULL, NULL, NULL, NULL");
}

// Row needs three columns and the query has two, so the read is refused. The reader stays usable,
// and a shorter record simply takes the leading columns.
TEST_F(SQLiteStatementTest, RecordReadingNeedsEnoughColumnsAndIgnoresExtraOnes)
{
    auto reader = prepare("SELECT 7, 8")->reader(lock);
    Row row;
    EXPECT_EQ(messageOf(failureOf([&] { reader->get(lock, row); })), "sqlite: too many fields expected");
    int first = 0;
    reader->get(lock, boost::fusion::vector<int&>(first));
    EXPECT_EQ(first, 7);
}

// Statements have their own wording for a wrong lock, different from the connection's. The
// parameter is still NULL afterwards, so the refused bind had no effect.
TEST_F(SQLiteStatementTest, LockOnAnotherConnectionBindsAndStepsNothing)
{
    TestDatabase other;
    Connection::Lock wrong(*other.db);
    auto insert = prepare("INSERT INTO Items(id) VALUES(?)");
    EXPECT_EQ(messageOf(failureOf([&] { insert->bind(wrong, 0, 1); })), "sqlite statement: wrong lock");
    EXPECT_EQ(messageOf(failureOf([&] { insert->execute(wrong); })), "sqlite statement: wrong lock");
    EXPECT_EQ(messageOf(failureOf([&] { insert->reader(wrong); })), "sqlite statement: wrong lock");
    EXPECT_EQ(insert->expandedSql(lock), "INSERT INTO Items(id) VALUES(NULL)");
    EXPECT_FALSE(prepare("SELECT id FROM Items")->reader(lock)->next());
}

// A statement doesn't keep its connection alive either. The lock used at the end belongs to
// another connection, and the message shows that the missing owner is noticed before the lock is
// compared.
TEST(SQLiteStatement, OwnerGoneIsReported)
{
    boost::shared_ptr<Statement> statement;
    {
        TestDatabase t;
        Connection::Lock lock(*t.db);
        statement = t.db->statement(lock, "SELECT 1");
    }
    EXPECT_EQ(messageOf(failureOf([&] { statement->owner(); })), "sqlite statement: owner is dead");
    TestDatabase other;
    Connection::Lock lock(*other.db);
    EXPECT_EQ(messageOf(failureOf([&] { statement->execute(lock); })), "sqlite statement: owner is dead");
}

// Resetting makes the statement ready for new values and another run. The ids are left out, so
// SQLite assigns a new one to each row and the two runs don't collide.
TEST_F(SQLiteStatementTest, ResetRunsTheStatementAgain)
{
    auto insert = prepare("INSERT INTO Items(title) VALUES(?)");
    const std::string first = "first", second = "second";
    insert->bind(lock, 0, first);
    insert->execute(lock);
    insert->reset(lock);
    insert->bind(lock, 0, second);
    insert->execute(lock);
    auto reader = prepare("SELECT group_concat(title, ',') FROM Items")->reader(lock);
    std::string titles;
    reader->get(lock, 0, titles);
    EXPECT_EQ(titles, "first,second");
}

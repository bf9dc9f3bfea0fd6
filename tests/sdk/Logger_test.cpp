/*
 * Checks what the loggers deliver to Boost.Log, and how formatSafe answers patterns that do not
 * fit their arguments. Each LoggerTest case logs through a logger object or a free function and
 * then reads back what the fixture's LogCapture collected. The Boost.Log core is one object for
 * the whole process, so the cases that set a filter or switch logging off rely on TearDown to undo
 * it. CountingValue and ThrowingValue show whether and when a logged value is really streamed.
 */
#include "lumora/ChannelLogger.h"
#include "lumora/FormatSafe.h"
#include "lumora/Log.h"
#include "lumora/Logger.h"

#include "LogCapture.h"

#include <boost/log/core.hpp>
#include <boost/log/expressions.hpp>

#include "ParamName.h"

#include <gtest/gtest.h>

using namespace lumora;
using lumora::test::LogCapture;

namespace {

// The count lives outside the value because operator<< takes it by const reference; a logger that
// streams the value, or a copy of it, still adds to the same counter.
struct CountingValue {
    int* calls;
};
std::ostream& operator<<(std::ostream& os, const CountingValue& v)
{
    ++*v.calls;
    return os << "counted";
}

// Its operator<< throws before writing anything, standing for a value that fails in the middle of
// a log statement.
struct ThrowingValue {
};
std::ostream& operator<<(std::ostream&, const ThrowingValue&)
{
    throw std::runtime_error("stream failure");
}

class LoggerTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Filter and enabled flag belong to the process-wide core. Left as a test set them, they
        // would suppress the records of the tests that run after it in the same process.
        boost::log::core::get()->reset_filter();
        boost::log::core::get()->set_logging_enabled(true);
    }
    // A member, so gtest builds a new one for each test and record counts start from nothing. It
    // is destroyed after TearDown has run.
    LogCapture capture;
};

} // namespace

TEST_F(LoggerTest, ThreeArgumentLoggerCarriesAllAttributes)
{
    int owner = 0;
    logger_t<1> logger("http", "HttpDownloaderImpl", &owner);
    // The arguments are joined with no separator added: the space before 42 comes from the first
    // string, the one before 1.5 from the char.
    logger.info("value ", 42, ' ', 1.5);
    auto records = capture.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].severity, severity_level::info);
    EXPECT_EQ(records[0].channel, "http");
    EXPECT_EQ(records[0].className, "HttpDownloaderImpl");
    // ASSERT rather than EXPECT, because the next line dereferences the optional.
    ASSERT_TRUE(records[0].tag.has_value());
    EXPECT_EQ(*records[0].tag, static_cast<const void*>(&owner));
    EXPECT_EQ(records[0].message, "value 42 1.5");
}

TEST_F(LoggerTest, ChannelOnlyLoggerHasNoClassAndNoTag)
{
    logger_t<0> logger("async");
    logger.warning("w");
    auto records = capture.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].channel, "async");
    EXPECT_FALSE(records[0].className.has_value());
    EXPECT_FALSE(records[0].tag.has_value());
}

TEST_F(LoggerTest, SeverityFunctionsUseTheirLevels)
{
    logger_t<1> logger("c", "K");
    logger.trace("t");
    logger.debug("d");
    logger.info("i");
    logger.warning("w");
    logger.error("e");
    logger.fatal("f");
    logger.logError("le");
    auto records = capture.records();
    ASSERT_EQ(records.size(), 7u);
    // The loop pins the numeric order of the levels, trace as 0 up to fatal as 5. The seventh
    // record comes from logError and is checked apart, since it repeats the error level.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(static_cast<int>(records[i].severity), i);
    EXPECT_EQ(records[6].severity, severity_level::error);
    EXPECT_EQ(records[6].message, "le");
}

TEST_F(LoggerTest, MovedAndCopiedLoggersKeepTheSourceAttributes)
{
    int owner = 0;
    logger_t<1> source("http", "Cls", &owner);
    logger_t<1> copy(source);
    // The copy is taken first, while source still holds its attributes; after this move source is
    // not used again.
    logger_t<1> moved(std::move(source));
    copy.info("copy");
    moved.info("moved");
    for (auto& r : capture.records()) {
        EXPECT_EQ(r.channel, "http");
        EXPECT_EQ(r.className, "Cls");
        EXPECT_EQ(r.tag, static_cast<const void*>(&owner));
    }
    // Without this count the loop above would also pass when nothing was captured.
    EXPECT_EQ(capture.records().size(), 2u);
}

TEST_F(LoggerTest, FormatStatementFillsThePattern)
{
    logger_t<1> logger("http", "Coro");
    logger.warningFormat("coro finished with ec = %1%, %2%, host = %3%, service = %4%", 5, "msg", "h", "80");
    auto records = capture.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].message, "coro finished with ec = 5, msg, host = h, service = 80");
    EXPECT_EQ(records[0].severity, severity_level::warning);
}

TEST_F(LoggerTest, RecordRefusedByCoreFilterStreamsNoValue)
{
    // The filter sits in the core, not in the logger, so the info record below is refused when it
    // is opened, before its message is built.
    boost::log::core::get()->set_filter(
        boost::log::expressions::attr<severity_level>("Severity") >= severity_level::error);
    logger_t<1> logger("c", "K");
    int calls = 0;
    // The counter staying at 0 proves that a refused record costs no formatting; the error
    // statement then raises it to exactly 1, so its value is streamed once.
    logger.info(CountingValue{&calls});
    EXPECT_EQ(calls, 0);
    logger.error(CountingValue{&calls});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(capture.records().size(), 1u);
}

TEST_F(LoggerTest, DisabledLoggingStreamsNoValue)
{
    boost::log::core::get()->set_logging_enabled(false);
    logger_t<0> logger("c");
    int calls = 0;
    logger.fatal(CountingValue{&calls});
    // The same counter serves both kinds of logger, so one streamed value from either would make
    // the check fail.
    channelLogger().log(severity_level::fatal, "x", CountingValue{&calls});
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(capture.records().empty());
}

TEST_F(LoggerTest, ThrowingValueDropsTheRecordAndReachesTheCaller)
{
    logger_t<1> logger("c", "K");
    // "before " comes ahead of the throwing value, so the record is already partly written; no
    // half message may reach the capture.
    EXPECT_THROW(logger.info("before ", ThrowingValue{}), std::runtime_error);
    EXPECT_TRUE(capture.records().empty());
    // The same logger must go on working after the exception, with no leftover of the dropped
    // record.
    logger.info("after");
    EXPECT_EQ(capture.records().size(), 1u);
}

TEST_F(LoggerTest, ChannelLoggerSetsTheChannelPerStatement)
{
    channelLogger().log(severity_level::info, "Pixshrink", "a");
    globalLogger().log(severity_level::error, "png::Codec", "b");
    auto records = capture.records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].channel, "Pixshrink");
    EXPECT_EQ(records[1].channel, "png::Codec");
    EXPECT_EQ(records[1].severity, severity_level::error);
    EXPECT_FALSE(records[0].className.has_value());
}

TEST_F(LoggerTest, GlobalFunctionsWithAndWithoutWhere)
{
    log::warning("plain");
    log::error("Where", "with where");
    // A ready boost::format object is accepted as the message; 1 and 2 fill the pattern to "1-2".
    log::write(severity_level::debug, boost::format("%1%-%2%") % 1 % 2);
    auto records = capture.records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_FALSE(records[0].channel.has_value());
    EXPECT_EQ(records[0].severity, severity_level::warning);
    EXPECT_EQ(records[1].channel, "Where");
    EXPECT_EQ(records[2].message, "1-2");
}

TEST_F(LoggerTest, FormatObjectMissingArgumentsThrowsAndDropsTheRecord)
{
    // Feeding one argument of two is no error for boost::format by itself; it throws when the text
    // is asked for, which happens inside write.
    EXPECT_ANY_THROW(log::write(severity_level::info, boost::format("%1% %2%") % 1));
    EXPECT_TRUE(capture.records().empty());
}

// argCount picks the call: 0, 1 ("A") or otherwise 2 ("A" and 7). expected is null in the rows
// with ok false, so it may be read only when ok is true.
struct FormatCase {
    const char* pattern;
    int argCount;
    bool ok;
    const char* expected;
};

class FormatSafeTest : public ::testing::TestWithParam<FormatCase> {
};

TEST_P(FormatSafeTest, FormatsOrFallsBack)
{
    const auto& c = GetParam();
    std::string out;
    if (c.argCount == 0)
        out = formatSafe(c.pattern);
    else if (c.argCount == 1)
        out = formatSafe(c.pattern, "A");
    else
        out = formatSafe(c.pattern, "A", 7);
    if (c.ok) {
        EXPECT_EQ(out, c.expected);
    } else {
        // The fallback repeats the pattern unformatted. The error text behind it is only required
        // to be non-empty.
        const std::string prefix = std::string("Can't apply format: pattern: '") + c.pattern + "', error: ";
        EXPECT_EQ(out.substr(0, prefix.size()), prefix);
        EXPECT_GT(out.size(), prefix.size());
    }
}

// The failing rows cover too few arguments, too many, a lone percent sign and a placeholder number
// beyond the arguments. Patterns hold characters gtest does not allow in test names, hence
// paramName.
INSTANTIATE_TEST_SUITE_P(Patterns, FormatSafeTest,
    ::testing::Values(FormatCase{"x %1% y", 1, true, "x A y"},
        FormatCase{"%2%/%1%", 2, true, "7/A"},
        FormatCase{"no placeholders", 0, true, "no placeholders"},
        FormatCase{"%1% and %2%", 1, false, nullptr},
        FormatCase{"only %1%", 2, false, nullptr},
        FormatCase{"broken %", 1, false, nullptr},
        FormatCase{"%5%", 1, false, nullptr}),
    [](const auto& info) { return lumora::test::paramName(info.param.pattern, info.param.argCount); });

TEST(FormatSafe, FixedTextsHaveTheirLengths)
{
    // 30 is the length of "Can't apply format: pattern: '" and 10 that of "', error: ", the fixed
    // pieces around the pattern in the fallback text.
    EXPECT_EQ(formatErrorPrefix().size(), 30u);
    EXPECT_EQ(formatErrorSeparator().size(), 10u);
}

TEST(FormatSafe, WideTwinFormatsAndFallsBack)
{
    EXPECT_EQ(formatSafe(std::wstring(L"a %1% b"), 3), L"a 3 b");
    const std::wstring broken = formatSafe(std::wstring(L"%1% %2%"), 3);
    // rfind with position 0 can match only at the start, so this is a starts-with test.
    EXPECT_EQ(broken.rfind(L"Can't apply format: pattern: '%1% %2%', error: ", 0), 0u);
}

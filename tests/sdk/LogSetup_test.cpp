/*
 * Checks the logging setup through its results: a typical test starts logging into a temporary
 * folder, writes records through one of the loggers, shuts logging down and reads the file back.
 * Reading has to wait for the shutdown, because records sit in queues that it writes out. Logging
 * is shared by the whole process, so the fixture shuts it down after each test. Channel levels are
 * set before initLogging, and a file's path is looked up by the name that was passed to it.
 */
#include "lumora/ChannelLogger.h"
#include "lumora/Log.h"
#include "lumora/LogSetup.h"
#include "lumora/Logger.h"

#include "TempDir.h"

#include <boost/filesystem.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace lumora;
namespace fs = boost::filesystem;

namespace {

// Matches what precedes the severity: local date and time to the microsecond, UTC offset, and the
// thread id as eight hexadecimal digits.
const std::string linePrefix =
    R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{6} [+-]\d{4} \(0x[0-9a-f]{8}\) )";

// A file that cannot be opened gives an empty string, not an error.
std::string readAll(const fs::path& path)
{
    std::ifstream in(path.string(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A line feed at the very end adds no empty line, but a blank line in the middle is kept:
// "a\n\nb\n" gives three entries.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Does not descend into subfolders, and the order is unspecified, so callers rely on the count or
// on a single entry.
std::vector<fs::path> filesIn(const fs::path& folder)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files.push_back(entry.path());
    return files;
}

std::string expectedOffset()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    // The sign is taken off before dividing and printed once in front: -12600 seconds become 210
    // minutes and then "-0330".
    const long minutes = std::labs(local.tm_gmtoff) / 60;
    char text[48];
    std::snprintf(text, sizeof text, "%c%02ld%02ld", local.tm_gmtoff < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return text;
}

// Builds the name that initLogging picks for a start at the given second, so that a test can
// occupy it beforehand.
std::string fileNameAt(std::time_t when)
{
    std::tm local {};
    ::localtime_r(&when, &local);
    char text[64];
    std::strftime(text, sizeof text, "app_%Y_%m_%d__%H_%M_%S", &local);
    return text + utcOffsetText() + ".log";
}

// TearDown runs before the members are destroyed, so the log file is closed before its folder
// goes. Many tests have shut logging down themselves by then, so shutdownLogging has to accept a
// repeated call.
class LogSetupTest : public ::testing::Test {
protected:
    void TearDown() override { shutdownLogging(); }

    // Still answers after shutdown, which linesAfterShutdown depends on.
    fs::path logFile() const { return logFilePath("app"); }

    // Shuts logging down (which writes out the queues) and returns the file's lines.
    std::vector<std::string> linesAfterShutdown()
    {
        shutdownLogging();
        return splitLines(readAll(logFile()));
    }

    lumora::test::TempDir dir;
};

} // namespace

TEST_F(LogSetupTest, CreatesOneFileNamedAfterStartTimeAndOffset)
{
    initLogging(dir.str(), "app", 2);
    const auto files = filesIn(dir.path());
    ASSERT_EQ(files.size(), 1u);
    const std::string name = files[0].filename().string();
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(app_\d{4}_\d\d_\d\d__\d\d_\d\d_\d\d[+-]\d{4}\.log)"))) << name;
    // The offset takes 5 characters and ".log" 4, so the offset starts 9 from the end.
    EXPECT_EQ(name.substr(name.size() - 9, 5), expectedOffset());
    EXPECT_EQ(logFile(), files[0]);
}

TEST_F(LogSetupTest, FileIsReadableByItsUserOnly)
{
    initLogging(dir.str(), "app", 2);
    struct stat info {};
    ASSERT_EQ(::stat(logFile().c_str(), &info), 0);
    // The mask drops the file type bits. A common umask of 022 would leave 0644 on a file created
    // the ordinary way, so 0600 has to be asked for.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(LogSetupTest, UnknownNameHasNoPath)
{
    initLogging(dir.str(), "app", 2);
    EXPECT_TRUE(logFilePath("other").empty());
}

TEST_F(LogSetupTest, UtcOffsetMatchesLocalTime)
{
    EXPECT_EQ(utcOffsetText(), expectedOffset());
}

TEST_F(LogSetupTest, LineFormatWithChannelClassAndTag)
{
    initLogging(dir.str(), "app", 2);
    int owner = 0;
    logger_t<1>("http", "HttpDownloaderImpl", &owner).info("starting coro");
    const auto lines = linesAfterShutdown();
    ASSERT_EQ(lines.size(), 1u);
    char tag[32];
    // The tag is the owner's address in hexadecimal, padded to at least 8 digits; a longer 64-bit
    // address is printed in full. Its digits have no special meaning in a regular expression, so
    // it can be spliced in unescaped.
    std::snprintf(tag, sizeof tag, "%08llx", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(&owner)));
    EXPECT_TRUE(std::regex_match(lines[0],
        std::regex(linePrefix + R"(\[info\] \[http\] \[HttpDownloaderImpl_)" + tag + R"(\] starting coro)")))
        << lines[0];
}

TEST_F(LogSetupTest, ThreadIdIsTheKernelThreadId)
{
    initLogging(dir.str(), "app", 2);
    char expected[32];
    // The thread fills the array and join comes before the read, so the two cannot overlap. The
    // kernel's id is the one that tools such as top show, unlike std::thread::id.
    std::thread([&] {
        std::snprintf(expected, sizeof expected, "(0x%08x)", static_cast<unsigned>(::syscall(SYS_gettid)));
        log::info("from a thread");
    }).join();
    const auto lines = linesAfterShutdown();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(expected), std::string::npos) << lines[0] << " lacks " << expected;
}

TEST_F(LogSetupTest, TimeStampAndOffsetAreLocalTime)
{
    const std::time_t before = std::time(nullptr);
    initLogging(dir.str(), "app", 2);
    log::info("now");
    const auto lines = linesAfterShutdown();
    ASSERT_EQ(lines.size(), 1u);
    std::tm local {};
    ::localtime_r(&before, &local);
    char day[16];
    std::strftime(day, sizeof day, "%Y-%m-%d", &local);
    EXPECT_EQ(lines[0].substr(0, 10), day);
    // The date takes 10 characters, a space 1 and the time with microseconds 15, which makes 26;
    // after another space the offset starts at 27.
    EXPECT_EQ(lines[0].substr(27, 5), expectedOffset());
}

struct PartsCase {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*write)();
    const char* pattern;  // after the common prefix
};

// Uses WithParamInterface because TestWithParam would bring in a second ::testing::Test base
// beside the fixture's.
class LogLinePartsTest : public LogSetupTest, public ::testing::WithParamInterface<PartsCase> {
};

TEST_P(LogLinePartsTest, PrintsOnlyTheAttributesTheRecordHas)
{
    // Level 0 lets trace through, so none of the cases is filtered out.
    initLogging(dir.str(), "app", 0);
    GetParam().write();
    const auto lines = linesAfterShutdown();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(linePrefix + GetParam().pattern))) << lines[0];
}

// A part is printed only if the logger supplies it, down to the trivial logger with neither
// channel nor class. A severity without a name appears as its number, and 7 still passes the
// filter.
INSTANTIATE_TEST_SUITE_P(Parts, LogLinePartsTest,
    ::testing::Values(
        PartsCase {"ClassWithoutTag", [] { logger_t<0>("async", "QueueHandlingThread").debug("x"); },
            R"(\[debug\] \[async\] \[QueueHandlingThread\] x)"},
        PartsCase {"ChannelOnly", [] { logger_t<0>("async").warning("x"); }, R"(\[warning\] \[async\] x)"},
        PartsCase {"TrivialLogger", [] { log::error("plain"); }, R"(\[error\] plain)"},
        PartsCase {"ChannelLogger", [] { channelLogger().log(severity_level::fatal, "Pixshrink", "y"); },
            R"(\[fatal\] \[Pixshrink\] y)"},
        PartsCase {"TraceName", [] { log::trace("t"); }, R"(\[trace\] t)"},
        PartsCase {"SeverityOutsideScale", [] { logger_t<0>("c").log(static_cast<severity_level>(7), "z"); },
            R"(\[7\] \[c\] z)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LogSetupTest, CarriageReturnLineFeedBecomesLineFeed)
{
    initLogging(dir.str(), "app", 2);
    log::info("first\r\nsecond");
    shutdownLogging();
    const std::string text = readAll(logFile());
    EXPECT_EQ(text.find('\r'), std::string::npos);
    const auto lines = splitLines(text);
    ASSERT_EQ(lines.size(), 2u);
    // The tail "[info] first" is 12 characters long. The second line has no prefix, because the
    // message is one record even though it spans two lines.
    EXPECT_EQ(lines[0].substr(lines[0].size() - 12), "[info] first");
    EXPECT_EQ(lines[1], "second");
}

TEST_F(LogSetupTest, MessageEndingInLineFeedGetsNoSecondOne)
{
    initLogging(dir.str(), "app", 2);
    // This message brings its own line feed, and one is added only where it is missing, so two
    // records make two lines with no blank one between.
    log::info("ends\n");
    log::info("next");
    shutdownLogging();
    const std::string text = readAll(logFile());
    EXPECT_EQ(text.find("\n\n"), std::string::npos);
    EXPECT_EQ(splitLines(text).size(), 2u);
}

TEST_F(LogSetupTest, ChannelLevelLowersAndDefaultRaises)
{
    // A level is the lowest severity let through, and a channel's own level replaces the default.
    // Here http admits trace while other channels need error, which is 4. A record with no
    // channel, such as the plain warning, falls under the default.
    setChannelLevel("http", 0);
    initLogging(dir.str(), "app", 4);
    logger_t<0>("http").trace("http trace");
    logger_t<0>("other").warning("other warning");
    logger_t<0>("other").error("other error");
    log::warning("plain warning");
    // The comma expression shuts logging down before it reads, so queued records are in the file,
    // and the text can still be const.
    const std::string text = (shutdownLogging(), readAll(logFile()));
    EXPECT_NE(text.find("[trace] [http] http trace"), std::string::npos);
    EXPECT_NE(text.find("[error] [other] other error"), std::string::npos);
    EXPECT_EQ(text.find("other warning"), std::string::npos);
    EXPECT_EQ(text.find("plain warning"), std::string::npos);
}

TEST_F(LogSetupTest, ChannelLevelRaisesAboveDefault)
{
    // The opposite direction: the channel is stricter than the default of 2, so http loses a
    // warning while another channel keeps an info record.
    setChannelLevel("http", 4);
    initLogging(dir.str(), "app", 2);
    logger_t<0>("http").warning("http warning");
    logger_t<0>("other").info("other info");
    const std::string text = (shutdownLogging(), readAll(logFile()));
    EXPECT_EQ(text.find("http warning"), std::string::npos);
    EXPECT_NE(text.find("other info"), std::string::npos);
}

TEST_F(LogSetupTest, ChannelNamesAreCaseSensitive)
{
    // Only the upper-case channel gets level 0; the lower-case one stays at the default of 2,
    // which drops debug.
    setChannelLevel("HTTP", 0);
    initLogging(dir.str(), "app", 2);
    logger_t<0>("http").debug("lower");
    logger_t<0>("HTTP").debug("upper");
    const std::string text = (shutdownLogging(), readAll(logFile()));
    EXPECT_EQ(text.find("lower"), std::string::npos);
    EXPECT_NE(text.find("upper"), std::string::npos);
}

namespace {

// Points a console stream at a string for one scope.
class CapturedStream {
public:
    explicit CapturedStream(std::ostream& stream)
        : stream_(stream)
        , previous_(stream.rdbuf(text_.rdbuf()))
    {
    }
    // Runs before text_ is destroyed, so the stream is never left pointing at a dead buffer.
    ~CapturedStream() { stream_.rdbuf(previous_); }
    CapturedStream(const CapturedStream&) = delete;
    CapturedStream& operator=(const CapturedStream&) = delete;
    std::string text() const { return text_.str(); }

private:
    std::ostream& stream_;
    // Must stay declared before previous_: members are initialised in declaration order, and the
    // initialiser of previous_ already uses this buffer.
    std::ostringstream text_;
    std::streambuf* previous_;
};

} // namespace

// The console shows each record once: below a warning on the standard
// output, a warning or worse on the standard error.
TEST_F(LogSetupTest, TheConsoleShowsEachRecordOnceBySeverity)
{
    std::string out;
    std::string err;
    {
        // The capture starts before initLogging and lasts beyond shutdownLogging, so no queued
        // record can reach the console after the old buffers are back. The texts are copied out
        // because the captures end with the scope.
        const CapturedStream capturedOut(std::cout);
        const CapturedStream capturedErr(std::cerr);
        initLogging(dir.str(), "app", 0);
        log::debug("debug record");
        log::info("info record");
        log::warning("warning record");
        log::error("error record");
        shutdownLogging();
        out = capturedOut.text();
        err = capturedErr.text();
    }
    const struct {
        const char* message;
        bool onOutput;
    } cases[] = {
        {"debug record", true},
        {"info record", true},
        {"warning record", false},
        {"error record", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The second check expects the opposite of the first, so a record shown on both streams
        // fails, and so does one shown on neither.
        EXPECT_EQ(out.find(c.message) != std::string::npos, c.onOutput) << out;
        EXPECT_EQ(err.find(c.message) != std::string::npos, !c.onOutput) << err;
    }
}

TEST_F(LogSetupTest, FilterRejectsRecordWithoutSeverity)
{
    boost::log::attribute_set attrs;
    // The source, thread and global attributes are all the same empty set, which makes a record
    // without a severity. Even level 0 rejects it, as there is nothing to compare.
    boost::log::attribute_value_set values(attrs, attrs, attrs);
    EXPECT_FALSE(channelLevelFilter(values, 0));
}

TEST_F(LogSetupTest, ShutdownWritesOutEveryQueuedRecordInOrder)
{
    initLogging(dir.str(), "app", 2);
    constexpr int count = 2000;
    for (int i = 0; i < count; ++i)
        log::info("record " + std::to_string(i));
    const auto lines = linesAfterShutdown();
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(count));
    // "[info] " is 7 characters long, so the rest of the line is the message. The line count alone
    // would not notice two records that changed places.
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(lines[i].substr(lines[i].find("[info] ") + 7), "record " + std::to_string(i));
}

TEST_F(LogSetupTest, RecordsFromManyThreadsAllArriveInTheirOrder)
{
    initLogging(dir.str(), "app", 2);
    constexpr int threads = 4;
    constexpr int perThread = 500;
    std::vector<std::thread> writers;
    // The thread number is captured by value, because the loop changes it while earlier threads
    // are already running.
    for (int t = 0; t < threads; ++t)
        writers.emplace_back([t] {
            logger_t<0> logger("worker", "Writer");
            for (int i = 0; i < perThread; ++i)
                logger.info(t, ':', i);
        });
    for (auto& writer : writers)
        writer.join();
    const auto lines = linesAfterShutdown();
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(threads * perThread));
    // Lines of different threads may interleave; only the order within a thread is fixed. The
    // entry next[t] is the number due from thread t, so "2:17" is accepted only once 2:0 to 2:16
    // have been seen. Together with the line count this rules out lost and repeated records.
    std::vector<int> next(threads, 0);
    for (const auto& line : lines) {
        const auto text = line.substr(line.find("[Writer] ") + 9);
        const int t = std::stoi(text.substr(0, text.find(':')));
        const int i = std::stoi(text.substr(text.find(':') + 1));
        ASSERT_EQ(i, next[t]) << line;
        ++next[t];
    }
}

TEST_F(LogSetupTest, NothingIsWrittenAfterShutdownButThePathStays)
{
    initLogging(dir.str(), "app", 2);
    log::info("before");
    shutdownLogging();
    log::error("after");
    logger_t<0>("http").error("after");
    EXPECT_EQ(readAll(logFile()).find("after"), std::string::npos);
    EXPECT_FALSE(logFilePath("app").empty());
    // A second shutdown must do no harm, and TearDown adds a third.
    shutdownLogging();
}

TEST_F(LogSetupTest, NameClashGetsSuffixAndLeavesEarlierFile)
{
    // Occupy the names of this second and the next ones, as an earlier start would.
    const std::time_t now = std::time(nullptr);
    std::vector<fs::path> earlier;
    for (int i = 0; i < 3; ++i) {
        earlier.push_back(dir / fileNameAt(now + i));
        std::ofstream(earlier.back().string()) << "earlier run\n";
    }
    initLogging(dir.str(), "app", 2);
    log::info("this run");
    shutdownLogging();
    for (const auto& path : earlier)
        EXPECT_EQ(readAll(path), "earlier run\n");
    const std::string name = logFile().filename().string();
    // The suffix goes between the offset and the extension, and logFilePath reports the name
    // really used, not the one tried first.
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(app_.*[+-]\d{4}_1\.log)"))) << name;
    EXPECT_NE(readAll(logFile()).find("this run"), std::string::npos);
}

TEST_F(LogSetupTest, ExistingLinkAtTheNameIsNotFollowed)
{
    const std::time_t now = std::time(nullptr);
    const fs::path victim = dir / "victim.txt";
    std::ofstream(victim.string()) << "keep\n";
    // Opening such a name in the ordinary way would follow the link and write into victim.txt. The
    // unchanged text and a log file that is not a link show that a new file was made instead.
    for (int i = 0; i < 3; ++i)
        fs::create_symlink(victim, dir / fileNameAt(now + i));
    initLogging(dir.str(), "app", 2);
    log::info("this run");
    shutdownLogging();
    EXPECT_EQ(readAll(victim), "keep\n");
    EXPECT_FALSE(fs::is_symlink(logFile()));
}

TEST_F(LogSetupTest, NoFolderMeansNoFileAnywhere)
{
    const fs::path previous = fs::current_path();
    // An empty folder name could be taken for the current directory, so the test moves into an
    // empty one where a stray file would be seen. It moves back before the folder is removed.
    fs::current_path(dir.path());
    initLogging("", "app", 2);
    log::info("console only");
    shutdownLogging();
    fs::current_path(previous);
    EXPECT_TRUE(filesIn(dir.path()).empty());
    EXPECT_TRUE(logFilePath("app").empty());
}

TEST_F(LogSetupTest, FolderThatCannotHoldFilesMeansNoFile)
{
    // A plain file where a folder is needed makes "sub" impossible to create even for root, which
    // missing permissions would not. The single entry counted at the end is this file.
    const fs::path plainFile = dir / "plain";
    std::ofstream(plainFile.string()) << "x";
    initLogging((plainFile / "sub").string(), "app", 2);
    log::info("console only");
    shutdownLogging();
    EXPECT_TRUE(logFilePath("app").empty());
    EXPECT_EQ(filesIn(dir.path()).size(), 1u);
}

TEST_F(LogSetupTest, FolderNameThatIsNotUtf8IsUsedAsItIs)
{
    // A lone byte E9 is not valid UTF-8. The sibling "logs" is the name that would remain if the
    // byte were dropped, so it must stay empty, and the final count of 2 rules out a third folder
    // under a converted name.
    const fs::path folder = dir / "logs\xE9";
    fs::create_directory(folder);
    fs::create_directory(dir / "logs");
    initLogging(folder.string(), "app", 2);
    log::info("in the byte-named folder");
    shutdownLogging();
    EXPECT_EQ(logFile().parent_path(), folder);
    EXPECT_NE(readAll(logFile()).find("in the byte-named folder"), std::string::npos);
    EXPECT_TRUE(filesIn(dir / "logs").empty());
    EXPECT_EQ(filesIn(dir.path()).size(), 2u);
}

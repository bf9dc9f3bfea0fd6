/*
 * Checks where log records end up: which file is made, what its name and lines look like, and how
 * records split between file, stdout and stderr. Most tests go through runChild, which starts a
 * helper process with its own data folder and collects its exit code, output and files; hasLine
 * then matches single lines. The last tests drive the log inside the test process instead. They
 * set the environment before initialize, and read the file only after shutdown.
 */
#include "base/Log.h"

#include "TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <ctime>
#include "TestPaths.h"

namespace {

// Local start time and UTC offset, as in app_2024_01_02__03_04_05+0530.log.
const QString fileNamePattern = QStringLiteral(R"(app_\d{4}_\d\d_\d\d__\d\d_\d\d_\d\d[+-]\d{4}\.log)");
// Start of each record, for example "2024-01-02 03:04:05.123456 +0530 (0x00001a2b) ". The
// hexadecimal digits must be lowercase and exactly eight.
const QString linePrefix = QStringLiteral(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{6} [+-]\d{4} \(0x[0-9a-f]{8}\) )");

// Searches all subfolders and includes hidden files, so a stray file anywhere below the folder
// changes the count that the tests compare.
QStringList filesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

QString readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QStringList linesOf(const QString& text)
{
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The argument rest is a regular expression, so literal brackets must be escaped. The match covers
// the whole line: "\[info\] plain info" does not match a line that has a channel between level and
// message.
bool hasLine(const QStringList& lines, const QString& rest)
{
    const QRegularExpression line(QRegularExpression::anchoredPattern(linePrefix + rest));
    for (const QString& l : lines)
        if (line.match(l).hasMatch())
            return true;
    return false;
}

// Runs the helper program, which sets up the log with the options, writes one
// record per level on the channels "http" and "other" and without channel,
// and shuts the log down.
struct ChildRun {
    // Stays -1 if the program does not start, crashes or runs out of time, so one check for 0
    // covers all of these.
    int exitCode = -1;
    QStringList out;
    QStringList err;
    QStringList files;
    QStringList fileLines;
};

// The child gets dataHome as its XDG data folder, which keeps its log file apart from the user's
// real data. TZ is replaced only when a time zone is given; otherwise the child inherits the
// setting of the test process.
ChildRun runChild(const QString& dataHome, const QStringList& options, const QString& timeZone = QString())
{
    QProcess process;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    if (!timeZone.isEmpty())
        env.insert(QStringLiteral("TZ"), timeZone);
    process.setProcessEnvironment(env);
    process.start(QString::fromStdString(lumora::test::inBuildTree(LOG_CONSOLE_HELPER)), options);
    ChildRun run;
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(5000);
        return run;
    }
    // QProcess gives no meaningful exit code after a crash, hence the check of the exit status
    // first.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = linesOf(QString::fromUtf8(process.readAllStandardOutput()));
    run.err = linesOf(QString::fromUtf8(process.readAllStandardError()));
    run.files = filesBelow(dataHome);
    // With no file or several there is no single log to read, so fileLines stays empty and checks
    // for an expected line fail.
    if (run.files.size() == 1)
        run.fileLines = linesOf(readAll(run.files.first()));
    return run;
}

// Ordered by rising severity, so the index can be compared with a threshold: 3 is warning, 4 is
// error.
const char* const levelNames[] = {"trace", "debug", "info", "warning", "error", "fatal"};

// GoogleTest builds a new fixture object for each test, so tests do not share dir and can expect
// exactly one log file.
class LogFilesTest : public ::testing::Test {
protected:
    QString dataHome() const { return QString::fromStdString(dir.str()); }
    lumora::test::TempDir dir;
};

} // namespace

TEST_F(LogFilesTest, ChannelLevelsSelectRecordsAndConsoleSplitsAtWarning)
{
    const ChildRun run = runChild(dataHome(), {"all=e", "http=t"});
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.files.size(), 1);
    EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(fileNamePattern))
                    .match(QFileInfo(run.files.first()).fileName())
                    .hasMatch())
        << run.files.first().toStdString();

    // Two thresholds act independently. The channel level decides whether a record is written at
    // all, and warning (3) decides between stdout and stderr. For example, info (2) on http
    // reaches the file and stdout, while info on other is below error (4) and appears nowhere.
    for (int level = 0; level < 6; ++level) {
        const QString name = QString::fromLatin1(levelNames[level]);
        const QString http = QStringLiteral(R"(\[%1\] \[http\] http %1)").arg(name);
        const QString other = QStringLiteral(R"(\[%1\] \[other\] other %1)").arg(name);
        EXPECT_TRUE(hasLine(run.fileLines, http)) << "file lacks http " << levelNames[level];
        EXPECT_EQ(hasLine(run.fileLines, other), level >= 4) << "file, other " << levelNames[level];
        EXPECT_EQ(hasLine(run.out, http), level < 3) << "stdout, http " << levelNames[level];
        EXPECT_EQ(hasLine(run.err, http), level >= 3) << "stderr, http " << levelNames[level];
        EXPECT_FALSE(hasLine(run.out, other)) << "stdout, other " << levelNames[level];
        EXPECT_EQ(hasLine(run.err, other), level >= 4) << "stderr, other " << levelNames[level];
    }
}

TEST_F(LogFilesTest, FileIsInTheApplicationsFolderBelowDataHome)
{
    const ChildRun run = runChild(dataHome(), {});
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.files.size(), 1);
    const QString app = QStringLiteral("lumora_log_console_helper");
    // The application name occurs twice in the path, as a folder within a folder of the same name.
    EXPECT_EQ(QFileInfo(run.files.first()).absolutePath(), QDir(dataHome()).filePath(app + "/" + app));
    // Qt reports the rights of the owner and of the current user in separate flags, so a file with
    // mode 0600 owned by this user sets both pairs. The mask keeps the group and other bits in the
    // comparison, so any right for them fails the test.
    EXPECT_EQ(QFileInfo(run.files.first()).permissions() & 0x7777, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
}

TEST_F(LogFilesTest, NoOptionsMeansInfoAndAbove)
{
    const ChildRun run = runChild(dataHome(), {});
    ASSERT_EQ(run.exitCode, 0);
    // The trailing ".*" covers records with and without a channel.
    EXPECT_FALSE(hasLine(run.fileLines, R"(\[(trace|debug)\] .*)"));
    EXPECT_TRUE(hasLine(run.fileLines, R"(\[info\] plain info)"));
    EXPECT_TRUE(hasLine(run.out, R"(\[info\] \[http\] http info)"));
    EXPECT_FALSE(hasLine(run.out, R"(\[(trace|debug)\] .*)"));
}

TEST_F(LogFilesTest, PlainRecordsFollowTheDefaultLevel)
{
    // The default comes after the http option on purpose: "all" must not override a level set for
    // a channel, whatever the order. Records without a channel follow "all".
    const ChildRun run = runChild(dataHome(), {"http=t", "all=w"});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_FALSE(hasLine(run.fileLines, R"(\[info\] plain info)"));
    EXPECT_TRUE(hasLine(run.fileLines, R"(\[warning\] plain warning)"));
    EXPECT_TRUE(hasLine(run.fileLines, R"(\[trace\] \[http\] http trace)"));
}

TEST_F(LogFilesTest, LaterOptionForTheSameChannelWins)
{
    // The order matters here: if the first option won, the http warning would still be in the
    // file.
    const ChildRun run = runChild(dataHome(), {"http=trace", "http=error"});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_FALSE(hasLine(run.fileLines, R"(\[warning\] \[http\] http warning)"));
    EXPECT_TRUE(hasLine(run.fileLines, R"(\[error\] \[http\] http error)"));
}

TEST_F(LogFilesTest, BareChannelNameTurnsOnTrace)
{
    const ChildRun run = runChild(dataHome(), {"http"});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_TRUE(hasLine(run.fileLines, R"(\[trace\] \[http\] http trace)"));
    // Shows that the bare name changes only its own channel; other stays at the default, info.
    EXPECT_FALSE(hasLine(run.fileLines, R"(\[debug\] \[other\] other debug)"));
}

struct TraceOptionCase {
    const char* name;
    const char* option;
    const char* channel; // whose trace records reach the file
};

class LogTraceOptionTest : public LogFilesTest, public ::testing::WithParamInterface<TraceOptionCase> {
};

// A level outside the list, or none after "=", sets trace; nothing is reported.
TEST_P(LogTraceOptionTest, SetsTraceSilently)
{
    const ChildRun run = runChild(dataHome(), {GetParam().option});
    ASSERT_EQ(run.exitCode, 0);
    const QString channel = QString::fromLatin1(GetParam().channel);
    EXPECT_TRUE(hasLine(run.fileLines, QStringLiteral(R"(\[trace\] \[%1\] %1 trace)").arg(channel)));
    // No case names other in its option, so its trace records can appear only if the default level
    // itself was changed.
    const bool everything = channel == QLatin1String("other");
    EXPECT_EQ(hasLine(run.fileLines, R"(\[trace\] \[other\] other trace)"), everything);
    EXPECT_FALSE(hasLine(run.err, R"(.*[Oo]ption.*)")) << "the option was reported";
    EXPECT_FALSE(hasLine(run.fileLines, R"(.*[Oo]ption.*)"));
}

// The lambda makes the case name part of the test name, so names must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Options, LogTraceOptionTest,
    ::testing::Values(TraceOptionCase {"EmptyLevel", "http=", "http"},
        TraceOptionCase {"UnknownLevel", "http=verbose", "http"}, TraceOptionCase {"CapitalLevel", "http=Trace", "http"},
        TraceOptionCase {"UnknownDefault", "all=everything", "other"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LogFilesTest, ChannelNameIsCaseSensitive)
{
    // The option applies to a channel named HTTP, so http keeps the default level and its trace
    // records stay out.
    const ChildRun run = runChild(dataHome(), {"HTTP=trace"});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_FALSE(hasLine(run.fileLines, R"(\[trace\] \[http\] http trace)"));
}

TEST_F(LogFilesTest, OffsetOfTheLocalTimeZoneIsInNameAndLines)
{
    // POSIX time zone strings count the offset westward, so -5:30 means 5:30 ahead of UTC. The
    // text in angle brackets is only the zone's abbreviation.
    const ChildRun run = runChild(dataHome(), {}, QStringLiteral("<+0530>-5:30"));
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.files.size(), 1);
    EXPECT_TRUE(run.files.first().endsWith("+0530.log")) << run.files.first().toStdString();
    ASSERT_FALSE(run.fileLines.isEmpty());
    // Date and time take 10 + 1 + 15 characters and a space follows, so the offset starts at index
    // 27.
    EXPECT_EQ(run.fileLines.first().mid(27, 7), "+0530 (");
}

TEST_F(LogFilesTest, NegativeOffset)
{
    const ChildRun run = runChild(dataHome(), {}, QStringLiteral("<-0330>3:30"));
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.files.size(), 1);
    EXPECT_TRUE(run.files.first().endsWith("-0330.log")) << run.files.first().toStdString();
}

TEST_F(LogFilesTest, FolderThatCannotBeMadeGivesConsoleOnly)
{
    // A regular file stands where the data folder should be, so no folder can be created below it,
    // even by a privileged user.
    const QString blocker = QDir(dataHome()).filePath("blocker");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const ChildRun run = runChild(blocker, {});
    ASSERT_EQ(run.exitCode, 0);
    // The search starts at the parent, since the blocker is itself a file; it must be the only one
    // found.
    EXPECT_EQ(filesBelow(dataHome()), QStringList {blocker});
    EXPECT_TRUE(hasLine(run.out, R"(\[info\] plain info)"));
    EXPECT_TRUE(hasLine(run.err, R"(\[warning\] No folder for the log file; logging to the console only)"));
}

TEST_F(LogFilesTest, InitializeInProcessRegistersPathAndInstance)
{
    qputenv("XDG_DATA_HOME", dataHome().toUtf8());
    Base::Log::initialize({"all=d"});
    ASSERT_NE(Base::Log::instance(), nullptr);
    const QString path = Base::Log::logFilePath();
    EXPECT_TRUE(path.startsWith(dataHome() + "/")) << path.toStdString();
    Base::Log::instance()->debug("in process", "written");
    Base::Log::shutdown();
    // The instance outlives shutdown and may still be called, but the record must not reach the
    // file. A second shutdown must do no harm either, and the path stays available.
    Base::Log::instance()->error("after", "shutdown");
    Base::Log::shutdown();
    EXPECT_EQ(Base::Log::logFilePath(), path);
    const QStringList lines = linesOf(readAll(path));
    EXPECT_TRUE(hasLine(lines, R"(\[debug\] \[in process\] written)"));
    EXPECT_FALSE(hasLine(lines, R"(.*shutdown)"));
}

TEST_F(LogFilesTest, PathInAFolderWithAccentsIsTheFileWritten)
{
    // The literal is split because "e" is a hexadecimal digit and would otherwise become part of
    // the \xA9 escape.
    const QString home = QDir(dataHome()).filePath(QString::fromUtf8("Donn\xC3\xA9" "es"));
    ASSERT_TRUE(QDir().mkpath(home));
    // encodeName gives the bytes Qt uses for file names, so the log sees the same folder that
    // mkpath created.
    qputenv("XDG_DATA_HOME", QFile::encodeName(home));
    Base::Log::initialize({});
    const QString path = Base::Log::logFilePath();
    Base::Log::instance()->info("accents", "written");
    Base::Log::shutdown();
    EXPECT_TRUE(path.startsWith(home + "/")) << path.toStdString();
    EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
    EXPECT_TRUE(hasLine(linesOf(readAll(path)), R"(\[info\] \[accents\] written)"));
}

TEST_F(LogFilesTest, SecondInitializeReplacesTheInstance)
{
    qputenv("XDG_DATA_HOME", dataHome().toUtf8());
    Base::Log::initialize({});
    // A QPointer becomes null when its object is destroyed. Comparing addresses would not do, as
    // the new instance may be allocated at the old one's address.
    QPointer<Base::Log> first = Base::Log::instance();
    Base::Log::initialize({});
    EXPECT_TRUE(first.isNull());
    EXPECT_NE(Base::Log::instance(), nullptr);
    Base::Log::shutdown();
}

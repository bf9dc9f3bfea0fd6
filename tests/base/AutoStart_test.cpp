/*
 * Checks turning autostart on and off at three levels: against a fake entry that counts writes,
 * against real .desktop files in a temporary config folder, and in child processes run from copies
 * of this program, where the program's own path matters. The AutoStartChild tests hold the bodies
 * of those children and skip themselves in a normal run, while the tests that start children skip
 * themselves inside one. The application name selects the entry, so it is set before AutoStart is
 * used. Change signals are counted on AutoStart::instance(), and log lines are captured to check
 * that a refusal is reported once.
 */
#include "base/AutoStart.h"

#include "platform/FakeAutoStartEntry.h"
#include "platform/PlatformServices.h"
#include "platform/ProgramLocation.h"

#include "LogCapture.h"
#include "TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaProperty>
#include <QProcess>
#include <QStandardPaths>
#include <QVariant>

#include <filesystem>
#include <memory>
#include <optional>

#include "SignalCounter.h"

#include <gtest/gtest.h>

namespace {

using lumora::test::SignalCounter;

using Base::AutoStart;

// runChild sets this environment variable and isChild tests for its presence; its value does not
// matter. Without it a child test would run in the normal process and act on that process's own
// config.
const char* childMarker = "LUMORA_AUTOSTART_TEST_CHILD";
const QString appName = QStringLiteral("LumoraAutoStartTest");

QString qstr(const lumora::test::TempDir& dir)
{
    return QString::fromStdString(dir.str());
}

// Runs one test of this program in a child process; true when it passed.
bool runChild(const QString& program, const QString& test, const QStringList& extraArguments,
    const QString& configHome)
{
    QProcess child;
    // Starts from the current environment, so what a caller set with qputenv, such as LC_ALL or
    // XDG_CONFIG_DIRS, reaches the child too.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(childMarker), QStringLiteral("1"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(program, QStringList{QStringLiteral("--gtest_filter=") + test} + extraArguments);
    // Gives up after 60 seconds. The QProcess destructor then kills a child that is still running.
    if (!child.waitForFinished(60000))
        return false;
    const QByteArray output = child.readAll();
    // A skipped test, or a filter that matches nothing, also exits with 0. Asking for one passed
    // test in the output keeps a child that did no work from counting as a success.
    const bool passed = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
        && output.contains("[  PASSED  ] 1 test");
    if (!passed)
        ADD_FAILURE() << output.toStdString();
    return passed;
}

bool isChild()
{
    return qEnvironmentVariableIsSet(childMarker);
}

class AutoStartWithFakeEntry : public ::testing::Test {
protected:
    void SetUp() override
    {
        QCoreApplication::setApplicationName(appName);
        auto entry = std::make_unique<::Platform::FakeAutoStartEntry>();
        // Ownership moves to PlatformServices on the next line, so this pointer is borrowed. It
        // may be used until TearDown replaces the entry.
        entry_ = entry.get();
        ::Platform::PlatformServices::setAutoStartEntry(std::move(entry));
    }
    void TearDown() override { ::Platform::PlatformServices::setAutoStartEntry(nullptr); }

    ::Platform::FakeAutoStartEntry* entry_ = nullptr;
};

TEST_F(AutoStartWithFakeEntry, EnablingTwiceWritesTheEntryAndSignalsOnce)
{
    AutoStart* autoStart = AutoStart::instance();
    ASSERT_NE(autoStart, nullptr);
    SignalCounter changed(autoStart, &AutoStart::autoStartEnabledChanged);

    EXPECT_FALSE(autoStart->enabled());
    autoStart->setEnabled(true);
    autoStart->setEnabled(true);

    EXPECT_TRUE(autoStart->enabled());
    // The second call finds autostart already on and stays silent.
    EXPECT_EQ(changed.count, 1);
    ASSERT_TRUE(entry_->entries.contains(appName));
    EXPECT_EQ(entry_->entries[appName].program, QCoreApplication::applicationFilePath());
    // Program and argument are handed over separately; quoting them for a command line is left to
    // the platform entry.
    EXPECT_EQ(entry_->entries[appName].arguments, QStringList{QStringLiteral("--autostart")});
}

TEST_F(AutoStartWithFakeEntry, DisablingWithoutAnEntrySignalsNothing)
{
    AutoStart* autoStart = AutoStart::instance();
    SignalCounter changed(autoStart, &AutoStart::autoStartEnabledChanged);
    autoStart->setEnabled(false);
    EXPECT_EQ(changed.count, 0);
    // Turning off what is not there must not touch the entry at all, not just keep quiet.
    EXPECT_EQ(entry_->writes, 0);
}

TEST_F(AutoStartWithFakeEntry, ChangeIsAnnouncedOnTheProcessWideObject)
{
    // A second object beside the shared one. The change made through it is signalled by instance()
    // alone, so listeners must connect there. Both objects still report the new state, since they
    // read the same entry.
    AutoStart other;
    SignalCounter onOther(&other, &AutoStart::autoStartEnabledChanged);
    SignalCounter onInstance(AutoStart::instance(), &AutoStart::autoStartEnabledChanged);
    other.setEnabled(true);
    EXPECT_EQ(onOther.count, 0);
    EXPECT_EQ(onInstance.count, 1);
    EXPECT_TRUE(other.enabled());
    EXPECT_TRUE(AutoStart::instance()->enabled());
}

// An entry that cannot be read is left as it is, whichever way it is asked
// to go, and the failure is logged.
TEST_F(AutoStartWithFakeEntry, AnEntryThatCannotBeReadIsNotChangedAndTheFailureIsLogged)
{
    entry_->unreadable.insert(appName);
    SignalCounter changed(AutoStart::instance(), &AutoStart::autoStartEnabledChanged);
    // Both directions are tried, because removing an unreadable entry would destroy it just as
    // overwriting would. A new LogCapture for each pass keeps the expected count at one.
    for (const bool on : {true, false}) {
        lumora::test::LogCapture log;
        AutoStart::instance()->setEnabled(on);
        EXPECT_FALSE(AutoStart::instance()->enabled());
        EXPECT_EQ(log.count(std::string("Autostart not turned ") + (on ? "on" : "off")
                      + ": the entry cannot be read and is left as it is"),
            1u);
    }
    EXPECT_EQ(entry_->writes, 0);
    EXPECT_EQ(changed.count, 0);
}

// An old entry of another program stays as it is and reads as it is.
TEST_F(AutoStartWithFakeEntry, AProgramTheSessionCannotStartIsNotWrittenAndTheFailureIsLogged)
{
    // The same form of the path is used for marking the program as unstartable and for matching
    // the log message.
    const QString program = QDir::toNativeSeparators(::Platform::ProgramLocation::filePath());
    entry_->unstartable.insert(program);
    SignalCounter changed(AutoStart::instance(), &AutoStart::autoStartEnabledChanged);
    // The empty case has to come first, because the entry inserted in the second pass stays in the
    // fake.
    for (const bool oldEntry : {false, true}) {
        SCOPED_TRACE(oldEntry ? "over an old entry" : "no entry");
        if (oldEntry)
            entry_->entries.insert(appName, {QStringLiteral("/opt/old/app"), {}});
        lumora::test::LogCapture log;
        AutoStart::instance()->setEnabled(true);
        EXPECT_EQ(log.count("Autostart not turned on: the login session cannot start a program from \""
                      + program.toStdString() + "\""),
            1u);
        // The shorter text matches every refusal. Together with the exact match above it shows
        // that no second reason was logged.
        EXPECT_EQ(log.count("Autostart not turned"), 1u);
        // An entry counts as on even when it names another program. The failed call therefore
        // leaves the state it found: off without an entry, on with the old one.
        EXPECT_EQ(AutoStart::instance()->enabled(), oldEntry);
    }
    EXPECT_EQ(entry_->writes, 0);
    EXPECT_EQ(changed.count, 0);
}

// Entries in a temporary XDG_CONFIG_HOME, read through the real platform entry.
class AutoStartWithXdgEntry : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (isChild())
            GTEST_SKIP();
        ::Platform::PlatformServices::setAutoStartEntry(nullptr);
        QCoreApplication::setApplicationName(appName);
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(qstr(dir_) + QLatin1String("/config")));
        // Points the system-wide folders at a path that this fixture does not create, so entries
        // installed on the machine cannot influence the result.
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(qstr(dir_) + QLatin1String("/system")));
        // put() creates a file but no folders, so the autostart folder must exist first.
        ASSERT_TRUE(QDir().mkpath(qstr(dir_) + QLatin1String("/config/autostart")));
    }

    // The path follows from the application name, the same name AutoStart uses to find its entry.
    QString file() const { return qstr(dir_) + QLatin1String("/config/autostart/") + appName + QLatin1String(".desktop"); }
    void put(const QByteArray& text)
    {
        QFile out(file());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(out.write(text), text.size());
    }
    // Empty when the file is missing or cannot be opened, so comparing with the written text also
    // notices a removed file.
    QByteArray content() const
    {
        QFile in(file());
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    lumora::test::TempDir dir_;
};

// Ends with a line break, so a test can append one more key as a line of its own.
const QByteArray entryHead = "[Desktop Entry]\nType=Application\nName=LumoraAutoStartTest\nExec=app --autostart\n";

// What desktop settings tools write to turn an entry off.
TEST_F(AutoStartWithXdgEntry, AnEntryTurnedOffByTheDesktopReadsOffAndEnablingStartsItAgain)
{
    // Either key alone turns an entry off. Each pass writes the file afresh, because the pass
    // before it left an enabled entry behind.
    for (const QByteArray& off : {QByteArray("Hidden=true\n"), QByteArray("X-GNOME-Autostart-enabled=false\n")}) {
        SCOPED_TRACE(off.toStdString());
        put(entryHead + off);
        EXPECT_FALSE(AutoStart::instance()->enabled());
        SignalCounter changed(AutoStart::instance(), &AutoStart::autoStartEnabledChanged);
        lumora::test::LogCapture log;
        AutoStart::instance()->setEnabled(true);
        EXPECT_TRUE(AutoStart::instance()->enabled());
        EXPECT_EQ(changed.count, 1);
        EXPECT_EQ(log.count("Autostart not turned"), 0u);
        // The line that turned the entry off must be gone; leaving it would keep the session from
        // starting the program.
        EXPECT_FALSE(content().contains(off)) << content().toStdString();
    }
}

TEST_F(AutoStartWithXdgEntry, AnEntryThatCannotBeReadIsNeitherOverwrittenNorRemoved)
{
    // The capital T is deliberate. Booleans in a desktop entry are "true" or "false", so this
    // value is not valid, while "Hidden=true" above is read as off.
    const QByteArray text = entryHead + "Hidden=True\n";
    put(text);
    SignalCounter changed(AutoStart::instance(), &AutoStart::autoStartEnabledChanged);
    for (const bool on : {true, false}) {
        lumora::test::LogCapture log;
        AutoStart::instance()->setEnabled(on);
        // The bytes must be identical: a rewrite would change them, and a removed file would read
        // as empty.
        EXPECT_EQ(content(), text);
        EXPECT_FALSE(AutoStart::instance()->enabled());
        EXPECT_EQ(log.count("Autostart not turned"), 1u);
    }
    EXPECT_EQ(changed.count, 0);
}

TEST(AutoStart, IsAvailableAndPropertiesAreExposed)
{
    AutoStart autoStart;
    EXPECT_TRUE(autoStart.property("available").toBool());
    EXPECT_FALSE(autoStart.property("autoStarted").toBool());
    const QMetaObject& meta = AutoStart::staticMetaObject;
    EXPECT_TRUE(meta.property(meta.indexOfProperty("enabled")).isWritable());
    EXPECT_TRUE(meta.property(meta.indexOfProperty("available")).isConstant());
    EXPECT_TRUE(meta.property(meta.indexOfProperty("autoStarted")).isConstant());
}

// Children of the tests below, run from a copy of this program.
TEST(AutoStartChild, EnableTwice)
{
    if (!isChild())
        GTEST_SKIP() << "runs only as a child";
    QCoreApplication::setApplicationName(appName);
    SignalCounter changed(AutoStart::instance(), &AutoStart::autoStartEnabledChanged);
    AutoStart::instance()->setEnabled(true);
    AutoStart::instance()->setEnabled(true);
    // One signal for two calls, as with the fake entry, but here the entry is a real file that the
    // parent inspects after the child has ended.
    EXPECT_EQ(changed.count, 1);
    EXPECT_TRUE(AutoStart::instance()->enabled());
}

// Turns autostart on: it reads on with nothing logged, or reads off with one
// line that tells why.
TEST(AutoStartChild, EnableOrTellWhyNot)
{
    if (!isChild())
        GTEST_SKIP() << "runs only as a child";
    QCoreApplication::setApplicationName(appName);
    lumora::test::LogCapture log;
    AutoStart::instance()->setEnabled(true);
    // Either outcome passes here, because the child does not know which folder it runs from. The
    // parent knows, and checks whether the entry file exists.
    if (AutoStart::instance()->enabled()) {
        EXPECT_EQ(log.count("Autostart not turned"), 0u);
    } else {
        EXPECT_EQ(log.count("Autostart not turned on: the login session cannot start a program from"), 1u);
        EXPECT_EQ(log.count("Autostart not turned"), 1u);
    }
}

// Turns autostart on over a fake entry from a copy whose own file is not known.
TEST(AutoStartChild, EnableFromAProgramWhosePlaceIsNotKnown)
{
    if (!isChild())
        GTEST_SKIP() << "runs only as a child";
    // Confirms the setup: the parent must have started this copy from a folder whose name cannot
    // be decoded. Otherwise the test would take another path through setEnabled.
    ASSERT_FALSE(::Platform::ProgramLocation::isKnown());
    QCoreApplication::setApplicationName(appName);
    auto made = std::make_unique<::Platform::FakeAutoStartEntry>();
    const ::Platform::FakeAutoStartEntry* entry = made.get();
    ::Platform::PlatformServices::setAutoStartEntry(std::move(made));
    lumora::test::LogCapture log;
    AutoStart::instance()->setEnabled(true);
    EXPECT_FALSE(AutoStart::instance()->enabled());
    EXPECT_EQ(entry->writes, 0);
    EXPECT_EQ(log.count("Autostart not turned on: the program's file is not known"), 1u);
    EXPECT_EQ(log.count("Autostart not turned"), 1u);
    ::Platform::PlatformServices::setAutoStartEntry(nullptr);
}

TEST(AutoStartChild, StartedWithUpperCaseArgument)
{
    if (!isChild())
        GTEST_SKIP() << "runs only as a child";
    // The parent passes "--AUTOSTART" on the command line of this process.
    EXPECT_TRUE(AutoStart::instance()->autoStarted());
}

TEST(AutoStart, EntryOfAProgramInAFolderWithASpaceQuotesItsPath)
{
    if (isChild())
        GTEST_SKIP();
    lumora::test::TempDir dir;
    const QString folder = qstr(dir) + QLatin1String("/my programs");
    const QString config = qstr(dir) + QLatin1String("/config");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Both the folder and the file name contain a space, so an unquoted path would break into
    // several words.
    const QString copy = folder + QLatin1String("/lumora app");
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), copy));

    ASSERT_TRUE(runChild(copy, QStringLiteral("AutoStartChild.EnableTwice"), {}, config));

    const QDir autostart(config + QLatin1String("/autostart"));
    // Hidden files are listed as well, so a temporary file left over from writing the entry would
    // be noticed.
    ASSERT_EQ(autostart.entryList(QDir::Files | QDir::Hidden), QStringList{appName + QLatin1String(".desktop")});
    QFile file(autostart.filePath(appName + QLatin1String(".desktop")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("Exec=\"") + copy + QStringLiteral("\" --autostart")))
        << lines.join(QLatin1Char('|')).toStdString();

    // Disabling from here removes the entry and announces it once.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    QCoreApplication::setApplicationName(appName);
    SignalCounter changed(AutoStart::instance(), &AutoStart::autoStartEnabledChanged);
    // The child wrote this entry, yet it reads as on here: the state comes from the file and is
    // not remembered by the object that set it.
    EXPECT_TRUE(AutoStart::instance()->enabled());
    AutoStart::instance()->setEnabled(false);
    EXPECT_EQ(changed.count, 1);
    EXPECT_FALSE(AutoStart::instance()->enabled());
    EXPECT_TRUE(autostart.entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// The command line of an ExecStart= value as systemd reads it: the prefixes
// dropped, "%%" made "%", words split at blanks with "..." and '...' quotes,
// and C escapes undone (an unknown one is kept). Nothing for another
// specifier, which would be replaced.
std::optional<QStringList> systemdCommand(QByteArray value)
{
    // Several prefix characters may stand together, so they are dropped one by one until the
    // command itself begins.
    while (!value.isEmpty() && QByteArray("-@:+!").contains(value.at(0)))
        value.remove(0, 1);
    QByteArray text;
    for (int i = 0; i < value.size(); ++i) {
        // Percent signs are settled in a pass of their own before the words are split.
        // "/100%%/app" becomes "/100%/app", while a single "%" followed by anything else, or by
        // nothing, gives up.
        if (value.at(i) != '%') {
            text += value.at(i);
        } else if (value.mid(i, 2) == "%%") {
            text += '%';
            ++i;
        } else {
            return std::nullopt;
        }
    }
    QStringList words;
    // Collects bytes and not characters, so a letter written as two escapes is decoded whole:
    // \xc3\xa9 gives two bytes that fromUtf8 turns into one "é".
    QByteArray word;
    bool inWord = false;
    char quote = 0;
    for (int i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        // Tested before the quotes, so escapes work inside them as well and an escaped quote does
        // not end the quoted part. A backslash at the very end has nothing to escape and is kept
        // as a plain character.
        if (c == '\\' && i + 1 < text.size()) {
            const char next = text.at(++i);
            inWord = true;
            if (next == 'n')
                word += '\n';
            else if (next == 't')
                word += '\t';
            else if (next == 'r')
                word += '\r';
            else if (next == 's')
                word += ' ';
            else if (next == 'x' && i + 2 < text.size()) {
                // The index stands on the "x", so the two digits follow it: \x41 gives 65, "A".
                // Adding 2 moves to the last digit, and the loop steps past it.
                word += char(text.mid(i + 1, 2).toInt(nullptr, 16));
                i += 2;
            } else if (next >= '0' && next <= '7' && i + 2 < text.size()) {
                // Here the index already stands on the first of three octal digits: \101 gives 64
                // + 0 + 1 = 65, "A". Adding 2 again ends on the last digit.
                word += char(text.mid(i, 3).toInt(nullptr, 8));
                i += 2;
            } else if (next == '\\' || next == '"' || next == '\'')
                word += next;
            else
                word += QByteArray("\\") + next;
        } else if (quote) {
            if (c == quote)
                quote = 0;
            else
                word += c;
        } else if (c == '"' || c == '\'') {
            quote = c;
            // Set at the opening quote, so that "" yields an empty word instead of vanishing.
            inWord = true;
        } else if (c == ' ' || c == '\t') {
            // A run of blanks ends a word once; the further blanks find no word open and add
            // nothing.
            if (inWord)
                words << QString::fromUtf8(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    // The last word has no blank after it to end it.
    if (inWord)
        words << QString::fromUtf8(word);
    return words;
}

// The unit systemd's autostart generator makes of the user's autostart
// folder in config, as the lines of ExecStart=; nothing when it makes none
// or when systemd-analyze does not accept it.
std::optional<QByteArray> generatedExecStart(const QString& generator, const QString& config, const QString& work)
{
    const QString out = work + QLatin1String("/units");
    const QString runtime = work + QLatin1String("/runtime");
    // Starts from an empty folder, so a unit made by an earlier run cannot be taken for the result
    // of this one.
    QDir(out).removeRecursively();
    if (!QDir().mkpath(out) || !QDir().mkpath(runtime))
        return std::nullopt;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), work + QLatin1String("/system"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    QProcess run;
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    // A systemd generator takes three output folders, for normal, early and late priority. Giving
    // the same one three times puts the unit there whichever is chosen.
    run.start(generator, {out, out, out});
    if (!run.waitForFinished(60000) || run.exitCode() != 0) {
        ADD_FAILURE() << "generator: " << run.readAll().toStdString();
        return std::nullopt;
    }
    const QString unit = out + QLatin1String("/app-") + appName + QLatin1String("@autostart.service");
    QFile file(unit);
    // The generator can succeed and still make no unit for an entry it does not accept. No failure
    // is recorded here; the caller does that.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray execStart;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // "ExecStart=" is 10 characters long. The values of several such lines are joined, so a
        // unit with an unexpected extra command would not match the expected one.
        if (line.startsWith("ExecStart="))
            execStart += line.mid(10);
    }
    QProcess verify;
    verify.setProcessEnvironment(env);
    verify.setProcessChannelMode(QProcess::MergedChannels);
    verify.start(QStandardPaths::findExecutable(QStringLiteral("systemd-analyze")), {QStringLiteral("--user"),
        QStringLiteral("verify"), unit});
    if (!verify.waitForFinished(60000) || verify.exitStatus() != QProcess::NormalExit || verify.exitCode() != 0) {
        ADD_FAILURE() << "systemd-analyze verify: " << verify.readAll().toStdString();
        return std::nullopt;
    }
    return execStart;
}

// For a program in each of these folders, turning autostart on either writes
// an entry from which systemd's autostart generator makes a unit that systemd
// accepts and that runs this very program with "--autostart", or fails with
// one line logged and leaves autostart off.
TEST(AutoStart, TheLoginSessionStartsTheProgramOrTurningOnFails)
{
    if (isChild())
        GTEST_SKIP();
    const QString generator = QStringLiteral("/usr/lib/systemd/user-generators/systemd-xdg-autostart-generator");
    // Without these tools the test still checks for each folder whether an entry was written, but
    // not what systemd makes of it.
    const bool haveGenerator = QFileInfo(generator).isExecutable()
        && !QStandardPaths::findExecutable(QStringLiteral("systemd-analyze")).isEmpty();
    struct Case {
        const char* folder;
        bool starts;
    };
    // The folder names carry characters that have a meaning in desktop entries, in units or in
    // both. Where starts is false, turning on must be refused and no entry may appear.
    const Case cases[] = {
        {"my apps", true},
        {"caf\xc3\xa9", true},
        {"a;b", true},
        {"Bob's apps", true},
        {"100%", true},
        {"say \"hi\"", true},
        {"a$b", false},
        {"back\\slash", false},
        {"a`b", false},
    };
    for (const Case& c : cases) {
        const QString folderName = QString::fromUtf8(c.folder);
        SCOPED_TRACE(folderName.toStdString());
        lumora::test::TempDir dir;
        const QString folder = qstr(dir) + QLatin1Char('/') + folderName;
        const QString config = qstr(dir) + QLatin1String("/config");
        const QString program = folder + QLatin1String("/app");
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), program));
        // Set in this process for the child to inherit; generatedExecStart gives the generator the
        // same folder, which is not created.
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(qstr(dir) + QLatin1String("/system")));

        ASSERT_TRUE(runChild(program, QStringLiteral("AutoStartChild.EnableOrTellWhyNot"), {}, config));

        const QString entry = config + QLatin1String("/autostart/") + appName + QLatin1String(".desktop");
        EXPECT_EQ(QFileInfo::exists(entry), c.starts);
        if (!c.starts || !haveGenerator)
            continue;
        const std::optional<QByteArray> execStart = generatedExecStart(generator, config, qstr(dir));
        if (!execStart) {
            ADD_FAILURE() << "no unit systemd starts";
            continue;
        }
        // A command with an unresolved specifier becomes a single word that cannot equal the
        // expected list, so the comparison below fails and prints the unit's line.
        QStringList command = systemdCommand(*execStart).value_or(QStringList{QStringLiteral("(a specifier)")});
        // The unit may start the program through env; dropping that word leaves the command to
        // compare. value(0) gives an empty string for an empty list, where indexing would be out
        // of range.
        if (command.value(0) == QLatin1String("/usr/bin/env"))
            command.removeFirst();
        EXPECT_EQ(command, (QStringList{program, QStringLiteral("--autostart")})) << execStart->toStdString();
    }
}

// A program in a folder whose name is not UTF-8 cannot name its own file:
// no entry is written, and the log tells why.
TEST(AutoStart, AProgramWhosePlaceIsNotKnownWritesNoEntry)
{
    if (isChild())
        GTEST_SKIP();
    lumora::test::TempDir dir;
    // The byte 0xff does not occur in UTF-8, so a QString cannot carry this name. The folder and
    // the copy are therefore made with std::filesystem, which passes the bytes through unchanged.
    const std::filesystem::path folder = dir.str() + "/inst\xff";
    std::filesystem::create_directories(folder);
    const std::filesystem::path program = folder / "app";
    // Takes the running program from /proc, as a file name to copy from that needs no decoding.
    std::filesystem::copy_file(std::filesystem::read_symlink("/proc/self/exe"), program);
    // Started through a link of a plain name; the process's own file is the target.
    const QString link = qstr(dir) + QLatin1String("/app");
    // runChild takes the program as a QString, which can name this link but not its target.
    std::filesystem::create_symlink(program, QFile::encodeName(link).toStdString());
    // Names decode as UTF-8 in the child whatever this process's locale.
    const QByteArray locale = qgetenv("LC_ALL");
    qputenv("LC_ALL", "C.UTF-8");
    EXPECT_TRUE(runChild(link, QStringLiteral("AutoStartChild.EnableFromAProgramWhosePlaceIsNotKnown"), {},
        qstr(dir) + QLatin1String("/config")));
    // Puts the earlier value back, so that children started later from this process do not inherit
    // the changed locale.
    qputenv("LC_ALL", locale);
}

TEST(AutoStart, ArgumentIsRecognisedInAnyCase)
{
    if (isChild())
        GTEST_SKIP();
    lumora::test::TempDir dir;
    // The child just reads its own argument and writes no entry, so the bare temporary folder is
    // enough as its config folder.
    EXPECT_TRUE(runChild(QCoreApplication::applicationFilePath(), QStringLiteral("AutoStartChild.StartedWithUpperCaseArgument"),
        {QStringLiteral("--AUTOSTART")}, qstr(dir)));
}

} // namespace

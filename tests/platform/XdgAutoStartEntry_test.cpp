/*
 * Runs the autostart desktop entries against real files: how they are written, how their state is
 * read, how they are removed and how the Exec line is quoted. The first tests hand the entry a
 * folder. The fixture further down points the XDG variables into a temporary folder and uses a
 * default-constructed entry, so that a user's folder and two system folders compete for one name.
 * Its tests plant a text, ask for the state, then write or remove and compare the bytes left on
 * disk. Environment, working folder and injected read faults belong to the whole process, so the
 * fixture sets its variables anew before each test.
 */
#include "platform/XdgAutoStartEntry.h"

#include "ReadFaults.h"
#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>

namespace {

using State = ::Platform::AutoStartEntry::State;

QString qstr(const lumora::test::TempDir& dir)
{
    return QString::fromStdString(dir.str());
}

// A file that cannot be opened gives an empty list. Otherwise a text ending in a newline gives one
// empty string as its last element.
QStringList linesOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

// Returns the first Exec value as it stands in the file, escapes and quotes included; 5 is the
// length of "Exec=". Without such a line the result is an empty string, which then fails the
// comparison in the caller.
QString execLineOf(const QString& path)
{
    for (const QString& line : linesOf(path)) {
        if (line.startsWith(QLatin1String("Exec=")))
            return line.mid(5);
    }
    return {};
}

TEST(XdgAutoStartEntry, WriteCreatesADesktopFileThatContainsReports)
{
    lumora::test::TempDir dir;
    ::Platform::XdgAutoStartEntry entry(qstr(dir) + QLatin1String("/autostart"));

    // The autostart folder does not exist yet: that counts as no entry, not as a failed lookup,
    // and write has to make the folder.
    EXPECT_EQ(entry.state(QStringLiteral("Lumora")), State::Off);
    ASSERT_TRUE(entry.write(QStringLiteral("Lumora"), QStringLiteral("/opt/lumora/app"), {QStringLiteral("--autostart")}));

    EXPECT_EQ(entry.state(QStringLiteral("Lumora")), State::On);
    EXPECT_EQ(entry.filePath(QStringLiteral("Lumora")), qstr(dir) + QLatin1String("/autostart/Lumora.desktop"));
    const QStringList lines = linesOf(entry.filePath(QStringLiteral("Lumora")));
    // A desktop file must open with its group header, so the position matters here, while the
    // other keys may stand anywhere. value(0) gives an empty string for an empty list, so an
    // unreadable file fails the check instead of ending the program.
    EXPECT_EQ(lines.value(0), QStringLiteral("[Desktop Entry]"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Type=Application")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Name=Lumora")));
}

TEST(XdgAutoStartEntry, ExecQuotesAProgramPathWithASpace)
{
    lumora::test::TempDir dir;
    ::Platform::XdgAutoStartEntry entry(qstr(dir));
    ASSERT_TRUE(entry.write(QStringLiteral("App"), QStringLiteral("/opt/my apps/app"), {QStringLiteral("--autostart")}));
    EXPECT_EQ(execLineOf(entry.filePath(QStringLiteral("App"))), QStringLiteral("\"/opt/my apps/app\" --autostart"));
}

struct ExecCase {
    const char* name;
    QString program;
    QStringList arguments;
    // The whole Exec value as it is written to the file, or nullopt where no entry can start the
    // program with these arguments.
    std::optional<QString> exec;
};

// GoogleTest finds this by argument-dependent lookup and names the case in its messages; without
// it the bytes of the struct would be printed.
void PrintTo(const ExecCase& c, std::ostream* os)
{
    *os << c.name;
}

class XdgExecValue : public ::testing::TestWithParam<ExecCase> {
};

TEST_P(XdgExecValue, EscapesForTheDesktopEntryFormat)
{
    // Two layers of escaping meet here. In /a"b'c the quoting puts a backslash before the double
    // quote, and the string format of the file doubles that backslash, so the file holds two. A
    // percent sign is doubled, 100% to 100%%, and a newline becomes a backslash and an n. A quote
    // or percent in the program moves it behind /usr/bin/env as an argument; env would take a word
    // with "=" for an assignment, which is why /opt/a=b'c/app has no value while /opt/a;b=c/app,
    // started directly, has one.
    EXPECT_EQ(::Platform::XdgAutoStartEntry::execValue(GetParam().program, GetParam().arguments), GetParam().exec);
    // canStart has to agree with execValue in both directions, so that a caller can ask beforehand
    // whether a write has a chance.
    EXPECT_EQ(::Platform::XdgAutoStartEntry().canStart(GetParam().program, GetParam().arguments),
        GetParam().exec.has_value());
}

// systemd's autostart generator takes neither quotes nor "%" in the program
// it starts, nor a backslash, "$" or "`" anywhere.
INSTANTIATE_TEST_SUITE_P(Cases, XdgExecValue,
    ::testing::Values(ExecCase{"PlainPathIsStillQuoted", "/usr/bin/app", {"--autostart"}, "\"/usr/bin/app\" --autostart"},
        ExecCase{"QuotesThroughEnv", "/a\"b'c", {}, "/usr/bin/env \"/a\\\\\"b'c\""},
        ExecCase{"PercentThroughEnvAndDoubled", "/opt/100%/app", {"50%"}, "/usr/bin/env \"/opt/100%%/app\" 50%%"},
        ExecCase{"SemicolonAndEqualsAsTheProgram", "/opt/a;b=c/app", {}, "\"/opt/a;b=c/app\""},
        ExecCase{"Dollar", "/a$b", {}, std::nullopt},
        ExecCase{"Backtick", "/a`b", {}, std::nullopt},
        ExecCase{"Backslash", "/a\\b", {}, std::nullopt},
        ExecCase{"DollarInAnArgument", "/app", {"$HOME"}, std::nullopt},
        ExecCase{"EqualsWhereEnvIsNeeded", "/opt/a=b'c/app", {}, std::nullopt},
        ExecCase{"RelativeWhereEnvIsNeeded", "Bob's app", {}, std::nullopt},
        ExecCase{"ArgumentWithSpaceIsQuoted", "/app", {"a b", "plain"}, "\"/app\" \"a b\" plain"},
        ExecCase{"EmptyArgumentIsKept", "/app", {""}, "\"/app\" \"\""},
        ExecCase{"NewlineIsEscaped", "/odd\nname", {}, "/usr/bin/env \"/odd\\nname\""}),
    [](const ::testing::TestParamInfo<ExecCase>& info) { return std::string(info.param.name); });

TEST(XdgAutoStartEntry, WritingAgainReplacesTheOneFile)
{
    lumora::test::TempDir dir;
    ::Platform::XdgAutoStartEntry entry(qstr(dir));
    ASSERT_TRUE(entry.write(QStringLiteral("App"), QStringLiteral("/first"), {}));
    ASSERT_TRUE(entry.write(QStringLiteral("App"), QStringLiteral("/second"), {}));
    // Hidden names are listed too, so that a temporary or backup file left beside the entry would
    // fail the test.
    EXPECT_EQ(QDir(qstr(dir)).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("App.desktop")});
    EXPECT_EQ(execLineOf(entry.filePath(QStringLiteral("App"))), QStringLiteral("\"/second\""));
}

TEST(XdgAutoStartEntry, RemoveDeletesTheFileAndIsFineWhenAbsent)
{
    lumora::test::TempDir dir;
    ::Platform::XdgAutoStartEntry entry(qstr(dir));
    // Removing what is not there is a success: the wanted end, no entry, is already reached.
    EXPECT_TRUE(entry.remove(QStringLiteral("App")));
    ASSERT_TRUE(entry.write(QStringLiteral("App"), QStringLiteral("/app"), {}));
    EXPECT_TRUE(entry.remove(QStringLiteral("App")));
    EXPECT_EQ(entry.state(QStringLiteral("App")), State::Off);
    EXPECT_FALSE(QFileInfo::exists(entry.filePath(QStringLiteral("App"))));
}

TEST(XdgAutoStartEntry, NameWithSlashesStaysInsideTheFolder)
{
    lumora::test::TempDir dir;
    ::Platform::XdgAutoStartEntry entry(qstr(dir) + QLatin1String("/autostart"));
    // Taken as a path, this name would lead from the autostart folder to "evil" beside the
    // temporary folder. The checks below want the file directly in the autostart folder, and the
    // same name to find it again.
    const QString name = QStringLiteral("../../evil/App");
    ASSERT_TRUE(entry.write(name, QStringLiteral("/app"), {}));
    EXPECT_EQ(QFileInfo(entry.filePath(name)).absolutePath(), qstr(dir) + QLatin1String("/autostart"));
    EXPECT_EQ(entry.state(name), State::On);
}

TEST(XdgAutoStartEntry, DefaultFolderFollowsXdgConfigHome)
{
    lumora::test::TempDir dir;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(qstr(dir)));
    // Names a system folder that the test does not create, so that entries installed on the
    // machine cannot take part.
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(qstr(dir) + QLatin1String("/system")));
    ::Platform::XdgAutoStartEntry entry;
    ASSERT_TRUE(entry.write(QStringLiteral("App"), QStringLiteral("/app"), {}));
    EXPECT_TRUE(QFileInfo::exists(qstr(dir) + QLatin1String("/autostart/App.desktop")));
}

TEST(XdgAutoStartEntry, WriteFailsWhenTheFolderCannotBeMade)
{
    lumora::test::TempDir dir;
    // A regular file stands where a parent folder is needed. Unlike missing permissions, this
    // stops root as well, so the test does not depend on who runs it.
    QFile blocker(qstr(dir) + QLatin1String("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ::Platform::XdgAutoStartEntry entry(blocker.fileName() + QLatin1String("/autostart"));
    EXPECT_FALSE(entry.write(QStringLiteral("App"), QStringLiteral("/app"), {}));
    EXPECT_EQ(entry.state(QStringLiteral("App")), State::Off);
}

// Makes the parent folders first. A failure of mkpath shows in the open that follows, so its
// result is not looked at. Empty bytes still create a file, which the "Empty" case relies on, and
// an existing text is cut off before writing.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A missing or unreadable file gives an empty array, so a comparison with an empty text also holds
// when there is no file.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Entries in a temporary XDG_CONFIG_HOME, over two system folders, read on a
// desktop that names itself "ubuntu:GNOME".
class XdgAutoStartFolders : public ::testing::Test {
protected:
    // Runs after the members are constructed, so entry_ exists before the variables point to this
    // test's folders. The tests therefore need an entry that looks up its folders at each call and
    // not once in its constructor.
    void SetUp() override
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(path("config")));
        // The order is the order of importance: an entry in "first" hides one of the same name in
        // "second".
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(path("first") + QLatin1Char(':') + path("second")));
        // Two names in order of preference; OnlyShowIn and NotShowIn are matched against "ubuntu"
        // before "GNOME".
        qputenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    }

    QString path(const QString& folder) const { return qstr(dir_) + QLatin1Char('/') + folder; }
    QString user() const { return path("config") + QLatin1String("/autostart/App.desktop"); }
    QString system(const char* folder) const { return path(folder) + QLatin1String("/autostart/App.desktop"); }

    // Each test has its own folder, in which "config", "first" and "second" do not exist until the
    // test makes them.
    lumora::test::TempDir dir_;
    ::Platform::XdgAutoStartEntry entry_;
    const QString name_ = QStringLiteral("App");
};

struct EntryCase {
    const char* name;
    // Bytes and not a QString, because some cases hold a NUL or bytes that are not UTF-8.
    QByteArray text;
    State state;
};

void PrintTo(const EntryCase& c, std::ostream* os)
{
    *os << c.name;
}

// The folder fixture already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class XdgAutoStartReading : public XdgAutoStartFolders, public ::testing::WithParamInterface<EntryCase> {
};

TEST_P(XdgAutoStartReading, ReadsTheEntryAsTheSessionDoes)
{
    // The system folders stay empty, so the state comes from this text alone.
    ASSERT_TRUE(writeBytes(user(), GetParam().text));
    EXPECT_EQ(entry_.state(name_), GetParam().state);
}

// A valid entry apart from its Exec line. It ends in a newline, so that the cases can append whole
// lines.
const QByteArray noExec = "[Desktop Entry]\nType=Application\nName=App\n";
// Built from noExec during start-up, so it has to stay below it: objects of one source file are
// initialised in the order of their definitions.
const QByteArray head = noExec + "Exec=\"/opt/app\" --autostart\n";

// Off needs one definite reason, On needs everything understood, and Unknown covers what readers
// may take differently. Off is the stronger: Hidden=true settles it even beside an unreadable
// GNOME value or a missing Exec. In "FirstDesktopDecides" the name ubuntu is found in OnlyShowIn
// first, so NotShowIn=GNOME no longer counts. In "TryExecEscaped" the file holds /bin/\sh, where
// \s stands for a space, so the program looked for is "/bin/ h", which does not exist. The NUL
// case gives its length of 12 because a plain literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(Entries, XdgAutoStartReading,
    ::testing::Values(EntryCase{"Plain", head, State::On},
        EntryCase{"Hidden", head + "Hidden=true\n", State::Off},
        EntryCase{"NotHidden", head + "Hidden=false\n", State::On},
        EntryCase{"GnomeDisabled", head + "X-GNOME-Autostart-enabled=false\n", State::Off},
        EntryCase{"GnomeEnabled", head + "X-GNOME-Autostart-enabled=true\n", State::On},
        // Booleans are "true" or "false" exactly; sessions read others apart.
        EntryCase{"HiddenCapitalised", head + "Hidden=True\n", State::Unknown},
        EntryCase{"GnomeUpperCase", head + "X-GNOME-Autostart-enabled=FALSE\n", State::Unknown},
        EntryCase{"HiddenAsNumber", head + "Hidden=1\n", State::Unknown},
        EntryCase{"SpacesAroundTheEquals", head + "Hidden \t= true  \n", State::Off},
        EntryCase{"CrLfLines", "[Desktop Entry]\r\nType=Application\r\nHidden=true\r\n", State::Off},
        EntryCase{"LastOfARepeatedKey", head + "Hidden=true\nHidden=false\n", State::On},
        EntryCase{"OffWinsOverAValueNotRead", head + "Hidden=true\nX-GNOME-Autostart-enabled=no\n", State::Off},
        // Keys are compared whole and in their case.
        EntryCase{"LocaleSuffix", head + "Hidden[de]=true\nX-GNOME-Autostart-enabled[en_GB]=false\n", State::On},
        EntryCase{"KeyInLowerCase", head + "hidden=true\n", State::On},
        EntryCase{"Comment", head + "# Hidden=true\n  #X-GNOME-Autostart-enabled=false\n\n", State::On},
        EntryCase{"OtherGroup", head + "[Desktop Action Quit]\nHidden=true\n", State::On},
        EntryCase{"BackToTheEntryGroup", head + "[X-Other]\nA=b\n[Desktop Entry]\nHidden=true\n", State::Off},
        EntryCase{"TypeLink", "[Desktop Entry]\nType=Link\nURL=https://example.com/\n", State::Off},
        EntryCase{"NoType", "[Desktop Entry]\nExec=app\n", State::Off},
        EntryCase{"OnlyShowInOtherDesktop", head + "OnlyShowIn=KDE;XFCE;\n", State::Off},
        EntryCase{"OnlyShowInThisDesktop", head + "OnlyShowIn=KDE;GNOME;\n", State::On},
        EntryCase{"NotShowInThisDesktop", head + "NotShowIn=GNOME\n", State::Off},
        EntryCase{"NotShowInOtherDesktop", head + "NotShowIn=KDE;\n", State::On},
        EntryCase{"FirstDesktopDecides", head + "OnlyShowIn=ubuntu;\nNotShowIn=GNOME;\n", State::On},
        EntryCase{"ListWithUnknownEscape", head + "OnlyShowIn=GNOME\\x;\n", State::Unknown},
        EntryCase{"TryExecMissing", head + "TryExec=/nonexistent/lumora-app\n", State::Off},
        EntryCase{"TryExecAbsolute", head + "TryExec=/bin/sh\n", State::On},
        EntryCase{"TryExecInPath", head + "TryExec=sh\n", State::On},
        EntryCase{"TryExecNotInPath", head + "TryExec=lumora-no-such-program\n", State::Off},
        EntryCase{"TryExecEscaped", head + "TryExec=/bin/\\sh\n", State::Off},
        EntryCase{"TryExecRelativePath", head + "TryExec=bin/sh\n", State::Unknown},
        // The program as systemd's autostart generator takes it; where it
        // cannot start it, other readers may.
        EntryCase{"ExecSingleQuotedWithSpace", noExec + "Exec='/opt/my apps/app' --autostart\n", State::On},
        EntryCase{"ExecUnquoted", noExec + "Exec=app\n", State::On},
        EntryCase{"ExecSemicolon", noExec + "Exec=\"/opt/a;b/app\"\n", State::On},
        EntryCase{"ExecThroughEnv", noExec + "Exec=/usr/bin/env \"/home/u/Bob's apps/app\" --autostart\n", State::On},
        EntryCase{"ExecQuoteInTheProgram", noExec + "Exec=\"/home/u/Bob's apps/app\" --autostart\n", State::Unknown},
        EntryCase{"ExecEscapedQuote", noExec + "Exec=\"/home/u/say \\\\\"hi\\\\\"/app\"\n", State::Unknown},
        EntryCase{"ExecPercent", noExec + "Exec=\"/home/u/100%%/app\" --autostart\n", State::Unknown},
        EntryCase{"ExecDollar", noExec + "Exec=\"/home/u/a\\\\$b/app\"\n", State::Unknown},
        EntryCase{"ExecBackslash", noExec + "Exec=\"/home/u/a\\\\\\\\b/app\"\n", State::Unknown},
        EntryCase{"ExecUnknownEscape", noExec + "Exec=/bin/\\$true\n", State::Unknown},
        EntryCase{"ExecEmpty", noExec + "Exec=  \n", State::Unknown},
        EntryCase{"ExecMissing", noExec, State::Unknown},
        EntryCase{"OffWinsOverExec", noExec + "Hidden=true\n", State::Off},
        // Texts the session cannot load.
        EntryCase{"FirstGroupNotTheEntry", "[X-Other]\nA=b\n" + head, State::Unknown},
        EntryCase{"KeyBeforeAnyGroup", "Hidden=false\n" + head, State::Unknown},
        EntryCase{"LineWithoutEquals", head + "Hidden\n", State::Unknown},
        EntryCase{"EmptyKey", head + "=true\n", State::Unknown},
        EntryCase{"UnclosedGroup", head + "[Desktop Action\n", State::Unknown},
        EntryCase{"NotUtf8", head + "Name[fr]=caf\xe9\n", State::Unknown},
        EntryCase{"Nul", head + QByteArray("Comment=a\0b\n", 12), State::Unknown},
        EntryCase{"Empty", "", State::Unknown}),
    [](const ::testing::TestParamInfo<EntryCase>& info) { return std::string(info.param.name); });

TEST_F(XdgAutoStartFolders, AnEntryThatIsNoRegularFileIsUnknown)
{
    // Makes a folder at the path of the entry file itself.
    ASSERT_TRUE(QDir().mkpath(user()));
    EXPECT_EQ(entry_.state(name_), State::Unknown);
    ASSERT_TRUE(QDir().rmdir(user()));
    // A link to nothing. A check for existence that follows links would report no entry and so
    // Off, but the name is taken and has to count as Unknown.
    ASSERT_TRUE(QFile::link(path("nowhere"), user()));
    EXPECT_EQ(entry_.state(name_), State::Unknown);
}

// The user's entry overrides a system one of the same name, and the first
// system folder one in the next.
TEST_F(XdgAutoStartFolders, TheMostImportantFolderHoldingTheNameDecides)
{
    // From here the folders are filled from the least important up, each new entry with the
    // opposite state, so every step shows that the new one has taken over.
    EXPECT_EQ(entry_.state(name_), State::Off);
    ASSERT_TRUE(writeBytes(system("second"), head));
    EXPECT_EQ(entry_.state(name_), State::On);
    ASSERT_TRUE(writeBytes(system("first"), head + "Hidden=true\n"));
    EXPECT_EQ(entry_.state(name_), State::Off);
    ASSERT_TRUE(writeBytes(user(), head));
    EXPECT_EQ(entry_.state(name_), State::On);
    // Now the other way round: the user's entry is off while both system entries would start, and
    // it still decides.
    ASSERT_TRUE(writeBytes(user(), head + "X-GNOME-Autostart-enabled=false\n"));
    ASSERT_TRUE(writeBytes(system("first"), head));
    EXPECT_EQ(entry_.state(name_), State::Off);
}

// The session's readers keep relative and empty XDG_CONFIG_DIRS entries, each
// from its own working folder (systemd's generator from "/", the session
// managers from theirs): once the lookup reaches one, the state is unknown,
// and turning autostart off masks whatever that folder may hold.
TEST_F(XdgAutoStartFolders, ARelativeOrEmptySystemFolderLeavesTheStateUnknown)
{
    const QString working = path("working");
    ASSERT_TRUE(QDir().mkpath(working));
    // The working folder belongs to the process. It is put back at the end, before the temporary
    // folder it lies in is removed.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(working));
    struct Case {
        const char* what;
        QString dirs;
        QStringList entries; // folders under the temporary folder holding the name
        State state;
    };
    const QString first = path("first");
    const QString second = path("second");
    // The lookup goes from left to right and stops at the first entry it finds. With
    // first:relative:second, an entry in "first" is found before the relative folder is reached,
    // so the state is On. An entry in "second" lies behind it, so the state is Unknown, although
    // that entry can be read. An entry placed in working/relative makes no difference either: this
    // process sees it, but another reader with another working folder may not.
    const Case cases[] = {
        {"relative, entry after it", first + ":relative:" + second, {"second"}, State::Unknown},
        {"relative, entry in it from here", first + ":relative:" + second, {"working/relative"}, State::Unknown},
        {"relative, no entry", first + ":relative:" + second, {}, State::Unknown},
        {"dot relative", "./relative:" + second, {"second"}, State::Unknown},
        {"empty entry", first + "::" + second, {"second"}, State::Unknown},
        {"trailing colon, no entry", first + ":" + second + ":", {}, State::Unknown},
        {"entry before the relative folder", first + ":relative:" + second, {"first"}, State::On},
        {"user's entry first", first + ":relative", {"config"}, State::On},
        {"absolute folders only", first + ":" + second, {"second"}, State::On},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The mask that remove left in the previous case is a user's entry and would decide this
        // one too, so it goes first.
        QDir(path("config")).removeRecursively();
        for (const char* folder : {"first", "second", "working/relative", "working/autostart"})
            QDir(path(folder)).removeRecursively();
        // Set again for each case while entry_ stays the same object, so the list must not be
        // remembered between calls.
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(c.dirs));
        for (const QString& folder : c.entries)
            ASSERT_TRUE(writeBytes(path(folder) + QLatin1String("/autostart/App.desktop"), head));
        EXPECT_EQ(entry_.state(name_), c.state);
        // The rest is about masking, which is expected where an unresolved folder might still
        // start something.
        if (c.state != State::Unknown)
            continue;
        // There is no user's file to delete in these cases. Success means that one was written
        // with Hidden=true, which comes before every system folder and so makes the state
        // definite.
        ASSERT_TRUE(entry_.remove(name_));
        EXPECT_EQ(entry_.state(name_), State::Off);
        // The newlines on both sides make sure that it is a whole line and not part of another
        // value.
        EXPECT_TRUE(bytesOf(user()).contains("\nHidden=true\n")) << "not masked";
    }
    ASSERT_TRUE(QDir::setCurrent(previous));
}

TEST_F(XdgAutoStartFolders, WritingOverAnEntryTurnedOffStartsIt)
{
    // Three separate reasons to be off, each enough by itself, so write has to get rid of all of
    // them and not just of Hidden.
    ASSERT_TRUE(writeBytes(user(), head + "Hidden=true\nX-GNOME-Autostart-enabled=false\nOnlyShowIn=KDE;\n"));
    ASSERT_TRUE(writeBytes(system("first"), head + "Hidden=true\n"));
    ASSERT_TRUE(entry_.write(name_, QStringLiteral("/opt/app"), {QStringLiteral("--autostart")}));
    EXPECT_EQ(entry_.state(name_), State::On);
}

TEST_F(XdgAutoStartFolders, AnEntryThatCannotBeReadIsNeitherWrittenNorRemoved)
{
    // Three ways to be unreadable: a boolean in the wrong case, a byte that is not UTF-8, and a
    // key before any group. In each the file is the user's own, so both write and remove refuse
    // and leave every byte in place.
    for (const QByteArray& text : {head + "Hidden=True\n", head + "Name[fr]=caf\xe9\n", QByteArray("Exec=app\n")}) {
        SCOPED_TRACE(text.toStdString());
        ASSERT_TRUE(writeBytes(user(), text));
        EXPECT_FALSE(entry_.write(name_, QStringLiteral("/opt/app"), {}));
        EXPECT_EQ(bytesOf(user()), text);
        EXPECT_FALSE(entry_.remove(name_));
        EXPECT_EQ(bytesOf(user()), text);
        EXPECT_EQ(entry_.state(name_), State::Unknown);
    }
}

// An entry whose reads fail partway, as at a bad block of the disk, is not
// taken for its first part: here the user turned it off in its last line.
TEST_F(XdgAutoStartFolders, AnEntryWhoseReadFailsPartwayIsUnknownAndLeftAsItIs)
{
    // The comment line fills the entry up to 70 + 4001 = 4071 bytes. That first part is a complete
    // entry which, read alone, would be On.
    const QByteArray first = head + QByteArray(4000, '#') + '\n';
    const QByteArray text = first + "Hidden=true\n";
    ASSERT_TRUE(writeBytes(user(), text));
    // The fault begins exactly where the Hidden line does, so what can be read before it gives no
    // hint that something is missing.
    lumora::test::ReadFaults::failSystemReads(
        user().toStdString(), first.size(), std::numeric_limits<off64_t>::max());
    const State state = entry_.state(name_);
    const bool written = entry_.write(name_, QStringLiteral("/opt/app"), {});
    // Cleared before any check, because bytesOf below reads the same file; the results are kept in
    // variables until then.
    lumora::test::ReadFaults::clear();
    EXPECT_EQ(state, State::Unknown);
    EXPECT_FALSE(written);
    EXPECT_EQ(bytesOf(user()), text);
    // The control: once reads work again the last line counts, which shows that On would have been
    // the wrong answer above.
    EXPECT_EQ(entry_.state(name_), State::Off);
}

// A name that cannot be looked up, in the user's folder or a system one, may
// be an entry that starts: the state is unknown, and turning autostart off
// fails where it is the user's entry. A file where the folder should be
// holds no entry.
TEST_F(XdgAutoStartFolders, ANameThatCannotBeLookedUpIsUnknown)
{
    // The autostart folder becomes a link to itself. Looking up a name through it fails with an
    // error other than "not found", which is the difference this test is about. The parent has to
    // exist before the link can be made.
    const auto loop = [this](const char* folder) {
        const QString autostart = path(folder) + QLatin1String("/autostart");
        return QDir().mkpath(path(folder)) && QFile::link(autostart, autostart);
    };
    struct Case {
        const char* what;
        std::function<bool()> make;
        State state;
        // What remove returns. Where it is true the state must be Off afterwards, where it is
        // false the state must be as before.
        bool removed;
    };
    // In the second case an entry that would start lies in "second", but the loop in "first" comes
    // before it, so the state is Unknown and not On. Removing still works there, since the user's
    // folder is sound and can take a mask. In the first case the loop is in the user's own folder,
    // so there is no place for one.
    const Case cases[] = {
        {"user's folder a loop of links", [&] { return loop("config"); }, State::Unknown, false},
        {"system folder a loop of links", [&] { return loop("first") && writeBytes(system("second"), head); },
            State::Unknown, true},
        // Control: no entry lies below a file, for the session either.
        {"user's folder a file", [&] { return writeBytes(path("config") + QLatin1String("/autostart"), "x"); },
            State::Off, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* folder : {"config", "first", "second"})
            QDir(path(folder)).removeRecursively();
        ASSERT_TRUE(c.make());
        EXPECT_EQ(entry_.state(name_), c.state);
        EXPECT_EQ(entry_.remove(name_), c.removed);
        EXPECT_EQ(entry_.state(name_), c.removed ? State::Off : c.state);
    }
}

// An entry whose program systemd cannot start is read, so it is replaced
// and removed as any other.
TEST_F(XdgAutoStartFolders, AnEntryWithAProgramSystemdCannotStartIsReplacedAndRemoved)
{
    const QByteArray text = noExec + "Exec=\"/home/u/100%%/app\" --autostart\n";
    ASSERT_TRUE(writeBytes(user(), text));
    // The same state as for a text that cannot be read, yet write and remove succeed here. The
    // state alone does not tell a caller which of the two it has.
    EXPECT_EQ(entry_.state(name_), State::Unknown);
    ASSERT_TRUE(entry_.write(name_, QStringLiteral("/home/u/100%/app"), {QStringLiteral("--autostart")}));
    EXPECT_EQ(entry_.state(name_), State::On);
    // The same program, now behind env: with the percent sign out of the program's place, the
    // entry can be started and its state is On.
    EXPECT_TRUE(bytesOf(user()).contains("\nExec=/usr/bin/env \"/home/u/100%%/app\" --autostart\n"));
    ASSERT_TRUE(writeBytes(user(), text));
    ASSERT_TRUE(entry_.remove(name_));
    EXPECT_EQ(entry_.state(name_), State::Off);
    // No system folder holds the name, so the file is deleted and not turned into a mask.
    EXPECT_FALSE(QFileInfo::exists(user()));
}

// Nothing is written for a program no entry starts: an old entry stays.
TEST_F(XdgAutoStartFolders, WritingAProgramNoEntryStartsLeavesTheEntry)
{
    // No entry at all, one that is off and one that is on: the refused write must change none of
    // them.
    for (const QByteArray& text : {QByteArray(), head + "Hidden=true\n", head}) {
        SCOPED_TRACE(text.toStdString());
        QFile::remove(user());
        if (!text.isEmpty()) {
            ASSERT_TRUE(writeBytes(user(), text));
        }
        const State before = entry_.state(name_);
        EXPECT_FALSE(entry_.write(name_, QStringLiteral("/home/u/a$b/app"), {QStringLiteral("--autostart")}));
        EXPECT_EQ(bytesOf(user()), text);
        // Needed beside the bytes: a missing file and an empty one both read as no bytes, but the
        // first is Off and the second Unknown.
        EXPECT_EQ(entry_.state(name_), before);
    }
}

// Over a system entry that cannot be read or is off, the user's entry is
// written: it is the one the session reads.
TEST_F(XdgAutoStartFolders, ASystemEntryIsNeverWrittenOver)
{
    const QByteArray text = head + "Hidden=True\n";
    ASSERT_TRUE(writeBytes(system("first"), text));
    EXPECT_EQ(entry_.state(name_), State::Unknown);
    // In the user's folder the same text would make write fail. Here it lies in a system folder,
    // so it does not stand in the way.
    ASSERT_TRUE(entry_.write(name_, QStringLiteral("/opt/app"), {}));
    EXPECT_EQ(entry_.state(name_), State::On);
    EXPECT_EQ(bytesOf(system("first")), text);
}

TEST_F(XdgAutoStartFolders, RemovingMasksASystemEntryThatWouldStillStart)
{
    ASSERT_TRUE(writeBytes(system("second"), head));
    ASSERT_TRUE(entry_.write(name_, QStringLiteral("/opt/app"), {}));
    ASSERT_TRUE(entry_.remove(name_));
    EXPECT_EQ(entry_.state(name_), State::Off);
    // The file stays on purpose: without it the entry in "second" would be found again and start.
    EXPECT_TRUE(QFileInfo::exists(user()));
    EXPECT_EQ(bytesOf(system("second")), head);
    // Once the system entry is gone the user's own is removed.
    ASSERT_TRUE(QFile::remove(system("second")));
    // Written over the mask, so that remove meets an entry that is on, this time with nothing
    // behind it.
    ASSERT_TRUE(entry_.write(name_, QStringLiteral("/opt/app"), {}));
    ASSERT_TRUE(entry_.remove(name_));
    EXPECT_EQ(entry_.state(name_), State::Off);
    EXPECT_FALSE(QFileInfo::exists(user()));
}

} // namespace

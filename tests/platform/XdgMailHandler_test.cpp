// The mailto handler through fake xdg-mime and xdg-open scripts put first on
// PATH, with desktop entries in a temporary XDG_DATA_HOME.
#include "platform/XdgMailHandler.h"

#include "LogCapture.h"
#include "ReadFaults.h"
#include "RefusedCalls.h"
#include "SetVariable.h"
#include "TempDir.h"
#include "TestPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

namespace {

using Platform::XdgMailHandler;

// The environment a case changes comes back as it was, set or absent, when
// the case ends: a PATH without the tools or a desktop a case chose would
// otherwise reach the cases after it.
class SavedEnvironment {
public:
    // Reads the values at once, so it must be built before anything changes them. An unset
    // variable is kept as nullopt, which keeps it apart from one set to an empty string.
    explicit SavedEnvironment(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            saved_.emplace_back(name,
                qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt);
    }
    ~SavedEnvironment()
    {
        // A variable that was set, even to an empty value, is set again. One that was absent is
        // removed, since an empty value and no value can mean different things to the tools.
        for (const auto& [name, value] : saved_) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }
    // A copy would write the same values back a second time, at its own end, over whatever had
    // been set in between.
    SavedEnvironment(const SavedEnvironment&) = delete;
    SavedEnvironment& operator=(const SavedEnvironment&) = delete;

private:
    // The names are kept as bare pointers, so the strings given to the constructor must outlive
    // this object. String literals do.
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

// Each case gets a fresh fixture: the members save the environment and make the temporary folder,
// then SetUp() points PATH and the data folders into it. A case steers the two scripts through
// LUMORA_FAKE_ variables, which they inherit from this process, and reads back the files they
// write.
class XdgMailHandlerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString bin = folder("bin");
        // The answer is printed before the exit status is chosen, so a case can have a right
        // answer with a failing exit. The form ${XDG_DATA_DIRS--} prints "-" for an unset variable
        // and an empty line for an empty one.
        writeScript(bin + "/xdg-mime",
            "#!/bin/sh\nsleep \"${LUMORA_FAKE_MIME_SLEEP:-0}\"\nprintf '%s\\n' \"$LUMORA_FAKE_HANDLER\"\n"
            "if [ -n \"$LUMORA_FAKE_ENV\" ]; then\n"
            "  printf '%s\\n' \"${XDG_DATA_DIRS--}\" \"${XDG_DATA_HOME--}\" > \"$LUMORA_FAKE_ENV.mime\"\n"
            "fi\n"
            "exit \"${LUMORA_FAKE_MIME_EXIT:-0}\"\n");
        // LUMORA_FAKE_CLIENT: a mail program started in the background, which
        // writes to its output a moment later and then records how that went.
        writeScript(bin + "/xdg-open",
            "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n--\\n' \"$a\"; done >> \"$LUMORA_FAKE_ARGS\"\n"
            "if [ -n \"$LUMORA_FAKE_ENV\" ]; then\n"
            "  printf '%s\\n' \"${XDG_DATA_DIRS--}\" \"${XDG_DATA_HOME--}\" > \"$LUMORA_FAKE_ENV.open\"\n"
            "fi\n"
            "if [ -n \"$LUMORA_FAKE_CLIENT\" ]; then\n"
            "  ( ( sleep 0.5; echo client-error >&2; echo client-output ); echo $? > \"$LUMORA_FAKE_CLIENT\" ) &\n"
            "fi\n"
            "sleep \"${LUMORA_FAKE_SLEEP:-0}\"\n"
            "if [ -n \"$LUMORA_FAKE_DONE\" ]; then echo done > \"$LUMORA_FAKE_DONE\"; fi\n"
            "exit \"${LUMORA_FAKE_EXIT:-0}\"\n");
        // The scripts' folder comes first so that they hide the installed tools. The rest of PATH
        // stays because the scripts themselves call sleep.
        qputenv("PATH", (bin + ":" + qEnvironmentVariable("PATH")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", folder("data").toLocal8Bit());
        // Replacing the system folders as well keeps the desktop entries installed on the machine
        // out of the lookups.
        qputenv("XDG_DATA_DIRS", folder("system").toLocal8Bit());
        qputenv("LUMORA_FAKE_ARGS", (root() + "/args").toLocal8Bit());
        // These variables are not among the saved ones, so what one case sets stays in the process
        // until it is cleared here for the next.
        qunsetenv("LUMORA_FAKE_EXIT");
        qunsetenv("LUMORA_FAKE_SLEEP");
        qunsetenv("LUMORA_FAKE_CLIENT");
        qunsetenv("LUMORA_FAKE_DONE");
        qunsetenv("LUMORA_FAKE_MIME_EXIT");
        qunsetenv("LUMORA_FAKE_MIME_SLEEP");
        qunsetenv("LUMORA_FAKE_ENV");
        // A desktop whose own opener takes the link, whatever the session
        // running the tests is.
        qputenv("XDG_CURRENT_DESKTOP", "KDE");
    }

    QString root() const { return QString::fromStdString(dir.str()); }
    // Creates the folder with its parents when it is not there yet, so callers can name a nested
    // path and use the result at once. An existing folder is left as it is.
    QString folder(const QString& name) const
    {
        QDir().mkpath(root() + "/" + name);
        return root() + "/" + name;
    }
    // Replaces a script already at that path. A failed ASSERT_TRUE leaves only this helper and the
    // calling case runs on, though it is marked as failed.
    static void writeScript(const QString& path, const QByteArray& text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        // Closed before it is made executable and run: Linux refuses to execute a file that is
        // still open for writing.
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // The folder name is "data" for the user's entries, which are looked up first, or "system" for
    // those in XDG_DATA_DIRS. The entry lies directly in the applications folder; writeFile()
    // makes the nested ones.
    void writeEntry(const QString& folderName, const QString& id, const QString& categories)
    {
        QFile file(folder(folderName + "/applications") + "/" + id);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(("[Desktop Entry]\nType=Application\nName=X\nCategories=" + categories + "\n").toUtf8());
    }
    // A file of that text at a path under the temporary folder.
    void writeFile(const QString& path, const QByteArray& text)
    {
        const QString full = root() + "/" + path;
        // The parent folders are made first, so a path such as
        // data/applications/vendor/webby.desktop needs no preparation.
        QDir().mkpath(QFileInfo(full).path());
        QFile file(full);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // Every argument xdg-open received, in order.
    QStringList arguments() const
    {
        QFile file(root() + "/args");
        // No file means that xdg-open was not run, which reads as an empty list.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // The script ends each argument with a line of two dashes: "a" and "b" are stored as
        // "a\n--\nb\n--\n" and split into a, b and an empty tail that is dropped. An empty
        // argument would be dropped with it, and the file grows over several runs in one case.
        QStringList result = QString::fromUtf8(file.readAll()).split("\n--\n", Qt::SkipEmptyParts);
        return result;
    }

    static QString gioProgram()
    {
        return QString::fromStdString(lumora::test::inBuildTree(LUMORA_TEST_GIO_MAILTO_HANDLER));
    }

    // Declared first, so it is built before SetUp() changes anything and destroyed last, after the
    // handler and the temporary folder. A case that sets another variable which matters to later
    // cases has to add it here or restore it itself.
    const SavedEnvironment environment{"PATH", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CURRENT_DESKTOP",
        "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "DESKTOP", "LXQT_SESSION_CONFIG",
        "DESKTOP_SESSION", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "BROWSER"};
    lumora::test::TempDir dir;
    XdgMailHandler handler{gioProgram()};
};

TEST_F(XdgMailHandlerTest, TheDefaultHandlerIsXdgMimesTrimmedAnswer)
{
    // The blanks on both sides must go, as the result is compared with desktop entry names.
    qputenv("LUMORA_FAKE_HANDLER", "  thunderbird.desktop ");
    EXPECT_EQ(handler.defaultHandler(), "thunderbird.desktop");
    // An empty answer is still an answer, "no handler is set", and differs from the nullopt of a
    // query that failed.
    qputenv("LUMORA_FAKE_HANDLER", "");
    EXPECT_EQ(handler.defaultHandler(), "");
}

// The feedback page is opened when the handler cannot be found out: it may
// be a browser.
TEST_F(XdgMailHandlerTest, AQueryThatFailsOrHangsLeavesTheHandlerUnknown)
{
    // The script prints this name in both halves of the case, so it is the exit status and the
    // delay that must make the result unknown, not a lack of output.
    qputenv("LUMORA_FAKE_HANDLER", "x.desktop");
    qputenv("LUMORA_FAKE_MIME_EXIT", "4");
    EXPECT_EQ(handler.defaultHandler(), std::nullopt) << "a failing tool";
    // Cleared so that the second expectation cannot be met by the failing exit of the first.
    qunsetenv("LUMORA_FAKE_MIME_EXIT");
    // The script sleeps 8 seconds before it prints and would then succeed, so the expectation
    // holds only if defaultHandler() gives up sooner.
    qputenv("LUMORA_FAKE_MIME_SLEEP", "8");
    EXPECT_EQ(handler.defaultHandler(), std::nullopt) << "a tool that does not answer";
}

TEST_F(XdgMailHandlerTest, BrowsersByNameOrByTheirDesktopEntry)
{
    writeEntry("data", "mail-client.desktop", "Office;Email;");
    writeEntry("system", "viewer.desktop", "Network;WebBrowser;");
    // The same name in both folders with opposite categories: the user's entry hides the system's,
    // so the expected answer is false.
    writeEntry("data", "shadowed.desktop", "Office;");
    writeEntry("system", "shadowed.desktop", "WebBrowser;");
    struct Case {
        const char* handler;
        bool browser;
    };
    // No entry is written for Firefox, Chrome, Chromium or Edge, so these must be known by name
    // alone, the Windows command line included. viewer.desktop is the reverse: its name says
    // nothing and its Categories decide. An empty handler and a name that climbs out of the folder
    // are no browsers on the KDE desktop that SetUp() chose.
    for (const Case& c : {Case{"mail-client.desktop", false}, Case{"firefox.desktop", true},
             Case{"firefox-esr.desktop", true}, Case{"google-chrome.desktop", true},
             Case{"chromium.desktop", true}, Case{"microsoft-edge.desktop", true},
             Case{"C:\\Program Files\\msedge.exe --single-argument %1", true}, Case{"viewer.desktop", true},
             Case{"shadowed.desktop", false}, Case{"", false}, Case{"../../etc/x.desktop", false}})
        EXPECT_EQ(handler.isBrowser(QString::fromUtf8(c.handler)), c.browser) << c.handler;
}

// The entry is found as xdg-open and GIO find it, and its Categories read as a
// key file reader reads them.
TEST_F(XdgMailHandlerTest, DesktopEntriesAreFoundAndReadAsTheOpenerReadsThem)
{
    const QByteArray browser = "[Desktop Entry]\nType=Application\nCategories=Network;WebBrowser;\n";
    const QByteArray office = "[Desktop Entry]\nType=Application\nCategories=Office;Email;\n";
    // A dash in a handler's name may stand for a folder separator, so vendor-webby.desktop is
    // found as vendor/webby.desktop.
    writeFile("data/applications/vendor/webby.desktop", browser);
    // Both dashes are separators here: org-example-web.desktop is org/example/web.desktop.
    writeFile("system/applications/org/example/web.desktop", browser);
    // Only the second dash is a separator: the folder's own name holds the first one. A lookup
    // that turned every dash into a slash would look for two/part/app.desktop and miss it.
    writeFile("system/applications/two-part/app.desktop", browser);
    // The user's nested entry must win over the system's flat one on the next line. Searching all
    // folders for the flat name first would find the browser instead.
    writeFile("data/applications/mail/client.desktop", office);
    writeFile("system/applications/mail-client.desktop", browser);
    // Blanks around the equals sign do not belong to the key or the value, and the indented header
    // and key of the next file count as well.
    writeFile("system/applications/spaced.desktop", "[Desktop Entry]\nCategories = Network;WebBrowser;\n");
    writeFile("system/applications/indented.desktop", "  [Desktop Entry]\n\tCategories\t=WebBrowser;\n");
    // Only the Categories of the [Desktop Entry] group count; the browser category here belongs to
    // an action.
    writeFile("system/applications/other-group.desktop",
        "[Desktop Entry]\nCategories=Office;\n[Desktop Action web]\nCategories=WebBrowser;\n");
    writeFile("system/applications/commented.desktop", "[Desktop Entry]\n# Categories=WebBrowser;\nName=X\n");
    // A key with a language in brackets is another key, so this entry has no Categories at all.
    writeFile("system/applications/localised.desktop", "[Desktop Entry]\nCategories[de]=WebBrowser;\n");
    // The file holds a backslash before the semicolon, which makes it part of the text. The list
    // then has the single category "Network;WebBrowser", which is not WebBrowser.
    writeFile("system/applications/escaped.desktop", "[Desktop Entry]\nCategories=Network\\;WebBrowser\n");
    struct Case {
        const char* handler;
        bool browser;
    };
    for (const Case& c : {Case{"vendor-webby.desktop", true}, Case{"org-example-web.desktop", true},
             Case{"two-part-app.desktop", true}, Case{"mail-client.desktop", false},
             Case{"spaced.desktop", true}, Case{"indented.desktop", true}, Case{"other-group.desktop", false},
             Case{"commented.desktop", false}, Case{"localised.desktop", false}, Case{"escaped.desktop", false},
             Case{"vendor-missing.desktop", false}})
        EXPECT_EQ(handler.isBrowser(QString::fromUtf8(c.handler)), c.browser) << c.handler;
}

// An entry that may be there but cannot be looked up counts as a browser's.
TEST_F(XdgMailHandlerTest, AnEntryThatCannotBeLookedUpIsTakenForABrowser)
{
    const QString applications = folder("data/applications");
    // A link to itself makes the lookup fail with too many levels of links, which is not the same
    // as finding nothing. It is made once as the entry and once as a folder, which
    // looped-app.desktop reaches as looped/app.desktop.
    ASSERT_TRUE(QFile::link(applications + "/loop.desktop", applications + "/loop.desktop"));
    ASSERT_TRUE(QFile::link(applications + "/looped", applications + "/looped"));
    // A mail program's entry waits in the next folder. The lookup must not pass over the failing
    // link and answer from this one.
    writeEntry("system", "loop.desktop", "Office;");
    lumora::test::LogCapture log;
    EXPECT_TRUE(handler.isBrowser("loop.desktop"));
    EXPECT_TRUE(handler.isBrowser("looped-app.desktop"));
    // One line for each of the two handlers.
    EXPECT_EQ(log.count("Cannot look up the desktop entry"), 2u);
}

TEST_F(XdgMailHandlerTest, AnEntryThatCannotBeReadIsTakenForABrowser)
{
    // Permission bits do not stop root, so the entry would be readable and the case would prove
    // nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads any file";
    writeEntry("data", "locked.desktop", "Office;");
    // The entry is first written as a mail program's, so an answer of "browser" can only come from
    // the failed read.
    QFile::setPermissions(folder("data/applications") + "/locked.desktop", {});
    lumora::test::LogCapture log;
    EXPECT_TRUE(handler.isBrowser("locked.desktop"));
    EXPECT_EQ(log.count("Cannot read the desktop entry"), 1u);
}

// An entry whose reads fail partway, as at a bad block of the disk, is not
// taken for its first part, which lacks the Categories of its last line.
TEST_F(XdgMailHandlerTest, AnEntryWhoseReadFailsPartwayIsTakenForABrowser)
{
    // The long comment line pushes Categories to byte 4041: 40 bytes for the first three lines,
    // 4000 signs and a newline. What comes before that point is a valid entry by itself, so a
    // reader that ignored the error would see an entry without categories.
    const QByteArray first = "[Desktop Entry]\nType=Application\nName=X\n" + QByteArray(4000, '#') + '\n';
    writeFile("data/applications/cut.desktop", first + "Categories=Office;Email;\n");
    const QString path = folder("data/applications") + "/cut.desktop";
    // The same file without the fault is a mail program's, which shows that the change below is
    // due to the failing reads alone.
    EXPECT_FALSE(handler.isBrowser("cut.desktop"));
    // The failing range starts at first.size(), exactly where the Categories line begins.
    lumora::test::ReadFaults::failSystemReads(path.toStdString(), first.size(), std::numeric_limits<off64_t>::max());
    lumora::test::LogCapture log;
    // The answer is kept and the fault cleared before anything is checked, so that no later read
    // runs into it.
    const bool browser = handler.isBrowser("cut.desktop");
    lumora::test::ReadFaults::clear();
    EXPECT_TRUE(browser);
    EXPECT_EQ(log.count("Cannot read the desktop entry " + path.toStdString() + ": Input/output error"), 1u);
}

// An entry the session's key-file reader cannot load, or whose Categories
// it cannot read, may be a browser's.
TEST_F(XdgMailHandlerTest, AnEntryTheSessionCannotLoadIsTakenForABrowser)
{
    // Each entry names Office, so reading it leniently would give false. What stops the reader is,
    // in order, a byte that is not UTF-8, a first group other than [Desktop Entry], a line that is
    // neither key, group nor comment, and an unknown escape.
    const struct {
        const char* id;
        QByteArray text;
    } cases[] = {
        {"latin1.desktop", "[Desktop Entry]\nName=Caf\xe9\nCategories=Office;\n"},
        {"othergroup.desktop", "[Other]\nX=1\n[Desktop Entry]\nCategories=Office;\n"},
        {"badline.desktop", "[Desktop Entry]\nnot a key pair\nCategories=Office;\n"},
        {"badescape.desktop", "[Desktop Entry]\nCategories=Office\\q;\n"},
    };
    for (const auto& c : cases) {
        writeFile(QStringLiteral("data/applications/") + c.id, c.text);
        // A new capture for each entry, so that the count of one is not carried over from the
        // entry before.
        lumora::test::LogCapture log;
        EXPECT_TRUE(handler.isBrowser(c.id)) << c.id;
        EXPECT_EQ(log.count("Cannot read the desktop entry"), 1u) << c.id;
    }
    // The same entry the session loads is read as it is.
    writeFile(QStringLiteral("data/applications/office.desktop"), "[Desktop Entry]\nCategories=Office;\n");
    EXPECT_FALSE(handler.isBrowser(QStringLiteral("office.desktop")));
}

// xdg-open's generic opener hands a mailto link to $BROWSER or a browser it
// knows when it has no display or finds no desktop entry for the handler; the
// desktops' own openers do not. The desktop is detected as xdg-open does, and
// one it would find through D-Bus or the X root window is not known here.
TEST_F(XdgMailHandlerTest, WhereXdgOpenFallsBackToABrowserNoHandlerIsABrowser)
{
    writeEntry("data", "mail-client.desktop", "Office;Email;");
    // Each case below replaces PATH with a folder that holds just its own tools. Otherwise a gio
    // or exo-open installed on the machine would decide the result.
    const QString savedPath = qEnvironmentVariable("PATH");
    // Cleared before each case, so that a desktop or display set for one, or by the session
    // running the tests, does not reach the next.
    const char* const detection[] = {"XDG_CURRENT_DESKTOP", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
        "MATE_DESKTOP_SESSION_ID", "DESKTOP", "LXQT_SESSION_CONFIG", "DESKTOP_SESSION", "DISPLAY", "WAYLAND_DISPLAY",
        "XDG_RUNTIME_DIR"};
    writeFile("flatpak/flatpak-info", "[Application]\n");
    // The three answers are for no handler (""), for a handler without an entry, and for a mail
    // program whose entry exists. The last is true only in the case without desktop and display,
    // where even an existing entry is not used.
    struct Case {
        const char* what;
        QStringList environment;
        QStringList tools;
        bool noHandler;
        bool noEntry;
        bool mailEntry;
    };
    const QString flatpak = "XDG_RUNTIME_DIR=" + root() + "/flatpak";
    // Cases come in pairs where a tool decides. GNOME with gio gives false for all three
    // questions; with gnome-open alone the desktop has no opener of its own, so the generic rules
    // apply and the first two turn true. GNOME 2 adds one more tool and gives false again.
    const Case cases[] = {
        {"no desktop", {"DISPLAY=:0"}, {}, true, true, false},
        {"no desktop, no display", {}, {"gio"}, true, true, true},
        {"no desktop, Wayland", {"WAYLAND_DISPLAY=wayland-0"}, {}, true, true, false},
        {"X-Generic", {"XDG_CURRENT_DESKTOP=X-Generic", "DISPLAY=:0"}, {"gio", "exo-open"}, true, true, false},
        {"GNOME with gio", {"XDG_CURRENT_DESKTOP=GNOME", "DISPLAY=:0"}, {"gio"}, false, false, false},
        {"GNOME, no display", {"XDG_CURRENT_DESKTOP=GNOME-Classic:GNOME"}, {"gvfs-open"}, false, false, false},
        {"GNOME without its openers", {"XDG_CURRENT_DESKTOP=GNOME", "DISPLAY=:0"}, {"gnome-open"}, true, true,
            false},
        {"GNOME 2", {"XDG_CURRENT_DESKTOP=GNOME", "DISPLAY=:0"},
            {"gnome-open", "gnome-default-applications-properties"}, false, false, false},
        {"whole value only", {"XDG_CURRENT_DESKTOP=ubuntu:GNOME", "DISPLAY=:0"}, {"gio"}, true, true, false},
        {"GNOME session id", {"XDG_CURRENT_DESKTOP=ubuntu:GNOME", "GNOME_DESKTOP_SESSION_ID=x", "DISPLAY=:0"},
            {"gio", "dbus-send"}, false, false, false},
        {"a session on D-Bus may be GNOME's", {"DISPLAY=:0"}, {"gio", "dbus-send"}, true, true, false},
        {"GNOME either way", {"DESKTOP_SESSION=gnome", "DISPLAY=:0"}, {"gio", "dbus-send", "xprop"}, false, false,
            false},
        {"a GNOME session without gio", {"DESKTOP_SESSION=gnome", "DISPLAY=:0"}, {"dbus-send"}, true, true, false},
        {"KDE", {"XDG_CURRENT_DESKTOP=KDE"}, {}, false, false, false},
        {"KDE full session", {"KDE_FULL_SESSION=true", "DISPLAY=:0"}, {"dbus-send"}, false, false, false},
        {"XFCE", {"XDG_CURRENT_DESKTOP=XFCE", "DISPLAY=:0"}, {"exo-open"}, false, false, false},
        {"XFCE without its openers", {"XDG_CURRENT_DESKTOP=XFCE", "DISPLAY=:0"}, {}, true, true, false},
        {"Xfce session", {"DESKTOP_SESSION=Xfce Session", "DISPLAY=:0"}, {"gio"}, false, false, false},
        {"MATE", {"MATE_DESKTOP_SESSION_ID=x", "DISPLAY=:0"}, {"mate-open"}, false, false, false},
        {"LXQt", {"XDG_CURRENT_DESKTOP=LXQt", "DISPLAY=:0"}, {"gio"}, true, true, false},
        {"LXQt session", {"LXQT_SESSION_CONFIG=session", "DISPLAY=:0"}, {"gio"}, true, true, false},
        {"LXDE", {"DESKTOP_SESSION=Lubuntu", "DISPLAY=:0"}, {"gio", "pcmanfm"}, true, true, false},
        {"Enlightenment", {"DESKTOP=Enlightenment-0.17", "DISPLAY=:0"}, {"enlightenment_open"}, false, false,
            false},
        {"Enlightenment without its opener", {"XDG_CURRENT_DESKTOP=ENLIGHTENMENT", "DISPLAY=:0"}, {}, true, true,
            false},
        {"Deepin", {"XDG_CURRENT_DESKTOP=Deepin", "DISPLAY=:0"}, {"dde-open"}, false, false, false},
        {"Cinnamon without its openers", {"XDG_CURRENT_DESKTOP=X-Cinnamon", "DISPLAY=:0"}, {}, true, true, false},
        {"Flatpak", {flatpak}, {}, false, false, false},
    };
    int number = 0;
    for (const Case& c : cases) {
        for (const char* name : detection)
            qunsetenv(name);
        // Split at the first equals sign only, so a value that contains one stays whole.
        for (const QString& setting : c.environment)
            qputenv(setting.section('=', 0, 0).toLatin1(), setting.section('=', 1).toLocal8Bit());
        // A new folder for each case, since the tools of an earlier one would otherwise still be
        // found.
        const QString tools = folder("tools" + QString::number(number++));
        // The scripts do nothing but succeed. They name /bin/sh in full, so they would run even
        // with this narrow PATH.
        for (const QString& tool : c.tools)
            writeScript(tools + "/" + tool, "#!/bin/sh\nexit 0\n");
        qputenv("PATH", tools.toLocal8Bit());
        EXPECT_EQ(handler.isBrowser(""), c.noHandler) << c.what << ": no handler";
        EXPECT_EQ(handler.isBrowser("missing.desktop"), c.noEntry) << c.what << ": no entry";
        EXPECT_EQ(handler.isBrowser("mail-client.desktop"), c.mailEntry) << c.what << ": a mail program";
    }
    qputenv("PATH", savedPath.toLocal8Bit());
}

// xdg-open's generic opener searches the subfolders of each applications
// folder before the next folder: one whose listing fails may hold the entry
// it starts, so the handler is not known and may be a browser.
TEST_F(XdgMailHandlerTest, InGenericModeAFolderThatCannotBeListedLeavesTheEntryUnknown)
{
    // In this style the child is the test program started anew, which runs this case again up to
    // the EXPECT_EXIT. A plain fork would carry over a process whose other threads are gone.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* name : {"KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "DESKTOP",
             "LXQT_SESSION_CONFIG", "DESKTOP_SESSION", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"})
        qunsetenv(name);
    qputenv("XDG_CURRENT_DESKTOP", "X-Generic");
    qputenv("DISPLAY", ":0");
    const QString savedPath = qEnvironmentVariable("PATH");
    qputenv("PATH", folder("no-tools").toLocal8Bit());
    // The browser lies in a subfolder of the user's folder and the mail program directly in the
    // system folder. Going through whole folders in turn finds the browser first; looking for the
    // plain name first would find the mail program.
    writeFile("data/applications/web/foo.desktop",
        "[Desktop Entry]\nType=Application\nName=X\nCategories=Network;WebBrowser;\n");
    writeEntry("system", "foo.desktop", "Office;Email;");
    EXPECT_TRUE(handler.isBrowser("foo.desktop")) << "the browser in the subfolder comes first";
    // The listing of folders is refused in a child process, so that the refusal ends with it. The
    // exit code tells what went wrong: 1 when the refusal could not be set up, 2 when the handler
    // was not taken for a browser, 3 when the log line was not written exactly once.
    EXPECT_EXIT(
        {
            if (!lumora::test::refuseCalls({{SYS_getdents64, EIO}}))
                ::_exit(1);
            lumora::test::LogCapture log;
            if (!handler.isBrowser("foo.desktop"))
                ::_exit(2);
            ::_exit(log.count("as xdg-open does: " + std::string(std::strerror(EIO))) == 1 ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
    qputenv("PATH", savedPath.toLocal8Bit());
}

// In xdg-open's generic mode the handler's entry is the one its script finds
// and starts, which differs from GIO's lookup in subfolders, link loops and
// the order of the folders. Each layout is also run through the installed
// xdg-open, with a stub on $BROWSER and stubs as the entries' programs.
TEST_F(XdgMailHandlerTest, InXdgOpensGenericModeTheEntryIsTheOneItStarts)
{
    const QString xdgOpen = QStringLiteral("/usr/bin/xdg-open");
    ASSERT_TRUE(QFileInfo(xdgOpen).isExecutable()) << "xdg-utils is not installed";
    const QString bin = folder("bin");
    // Writes its first argument, the tag from the entry's Exec line, so the file tells which entry
    // was started.
    writeScript(bin + "/launched", "#!/bin/sh\nprintf '%s\\n' \"$1\" > \"$LUMORA_FAKE_OPENED\"\n");
    // Writes "browser" when xdg-open finds no entry to start and falls back to $BROWSER.
    writeScript(bin + "/web-browser", "#!/bin/sh\necho browser > \"$LUMORA_FAKE_OPENED\"\n");
    const QString savedPath = qEnvironmentVariable("PATH");
    for (const char* name : {"KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "DESKTOP",
             "LXQT_SESSION_CONFIG", "DESKTOP_SESSION", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "XDG_MENU_PREFIX"})
        qunsetenv(name);
    qputenv("XDG_CURRENT_DESKTOP", "X-Generic");
    qputenv("DISPLAY", ":0");
    qputenv("BROWSER", (bin + "/web-browser").toLocal8Bit());
    qputenv("PATH", (bin + ":/usr/bin:/bin").toLocal8Bit());

    // An entry whose program records its tag; tags of browsers begin "web".
    const auto entry = [](const char* tag) {
        // The tag sets both the program's argument and the category: entry("web-sub") gives
        // "Exec=launched web-sub %u" and a browser's Categories, entry("mail-z") an office
        // program's.
        return QByteArray("[Desktop Entry]\nType=Application\nExec=launched ") + tag + " %u\nCategories="
            + (QByteArray(tag).startsWith("web") ? "Network;WebBrowser;" : "Office;Email;") + "\n";
    };
    struct Case {
        const char* what;
        const char* handler;
        std::vector<std::pair<QString, QByteArray>> files; // under data/ or system/
        std::vector<std::pair<QString, QString>> links;    // link, target
        const char* opened;                                // what xdg-open starts
        bool browser;
    };
    // The expected starts are the script's own behaviour. For a-b-c.desktop it turns only the
    // first dash into a slash and looks for a/b-c.desktop, so the entry at a/b/c.desktop is not
    // found and the browser opens. In the last case nothing is started at all, and a handler that
    // cannot be known counts as a browser.
    const Case cases[] = {
        {"a plain entry", "mail.desktop", {{"system/applications/mail.desktop", entry("mail")}}, {}, "mail", false},
        {"a vendor folder", "vendor-web.desktop", {{"data/applications/vendor/web.desktop", entry("web")}}, {},
            "web", true},
        {"an entry in a subfolder by its file name", "foo.desktop",
            {{"data/applications/kde4/foo.desktop", entry("mail-kde4")}}, {}, "mail-kde4", false},
        {"the first dash only", "a-b-c.desktop", {{"system/applications/a/b/c.desktop", entry("mail-abc")}}, {},
            "browser", true},
        {"the dash in a subfolder", "vendor-app.desktop",
            {{"data/applications/kde4/vendor/app.desktop", entry("mail-vendor")}}, {}, "mail-vendor", false},
        {"the user's subfolders before the system folder", "foo.desktop",
            {{"data/applications/web/foo.desktop", entry("web-sub")},
                {"system/applications/foo.desktop", entry("mail-system")}},
            {}, "web-sub", true},
        {"subfolders in byte order", "foo.desktop",
            {{"data/applications/B/foo.desktop", entry("mail-upper")},
                {"data/applications/a/foo.desktop", entry("web-lower")}},
            {}, "mail-upper", false},
        {"hidden folders are not searched", "foo.desktop",
            {{"data/applications/.hidden/foo.desktop", entry("mail-hidden")}}, {}, "browser", true},
        {"a handler naming a subfolder", "kde4/foo.desktop",
            {{"data/applications/kde4/foo.desktop", entry("mail-path")}}, {}, "mail-path", false},
        {"a link loop is passed over", "foo.desktop", {{"system/applications/foo.desktop", entry("mail-after")}},
            {{"data/applications/foo.desktop", "foo.desktop"}}, "mail-after", false},
        {"a folder leading back to its parent", "foo.desktop",
            {{"data/applications/z/foo.desktop", entry("mail-z")}}, {{"data/applications/loop", "."}}, "mail-z",
            false},
        {"a folder named as the entry stops the search", "foo.desktop",
            {{"data/applications/foo.desktop/x", "x"}, {"system/applications/foo.desktop", entry("mail-x")}}, {},
            "", true},
    };
    // Each layout in folders of its own, run by xdg-open all at once.
    const auto layout = [this](int number) { return root() + "/layout" + QString::number(number); };
    // Held by pointer because a QProcess can be neither copied nor moved. The order is that of the
    // cases, so the same index serves both below.
    std::vector<std::unique_ptr<QProcess>> runs;
    for (const Case& c : cases) {
        // The number of runs so far is the index of this case, as its own run is added at the end
        // of the loop.
        const QString folder = layout(int(runs.size()));
        // writeFile() wants a path relative to the temporary folder, so the root and its slash are
        // cut off, leaving for example "layout3".
        for (const auto& file : c.files)
            writeFile(folder.mid(root().size() + 1) + "/" + file.first, file.second);
        for (const auto& link : c.links) {
            QDir().mkpath(QFileInfo(folder + "/" + link.first).path());
            // The targets are relative and resolve from the link's own folder: foo.desktop linked
            // to "foo.desktop" is a loop, and loop linked to "." leads back into the applications
            // folder.
            ASSERT_TRUE(QFile::link(link.second, folder + "/" + link.first)) << c.what;
        }
        // Each run gets its own copy of the environment. They all run at the same time with
        // different data folders, so the variables of this process cannot serve them.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_DATA_HOME", folder + "/data");
        environment.insert("XDG_DATA_DIRS", folder + "/system");
        environment.insert("LUMORA_FAKE_HANDLER", c.handler);
        environment.insert("LUMORA_FAKE_OPENED", folder + "/opened");
        auto run = std::make_unique<QProcess>();
        run->setProcessEnvironment(environment);
        // Nothing can wait for input from the terminal, while error output goes on to that of the
        // tests, where it helps to explain a failure.
        run->setStandardInputFile(QProcess::nullDevice());
        run->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        run->start(xdgOpen, {QStringLiteral("mailto:a@example.org")});
        runs.push_back(std::move(run));
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        const Case& c = cases[i];
        // Runs still going when this returns early are killed by the destructors of the processes
        // in the vector.
        ASSERT_TRUE(runs[i]->waitForFinished(60000)) << c.what;
        QFile record(layout(int(i)) + "/opened");
        // A record that was not written reads as an empty string, which is also what the case that
        // starts nothing expects.
        const QString started = record.open(QIODevice::ReadOnly) ? QString::fromUtf8(record.readAll().trimmed()) : "";
        EXPECT_EQ(started, QString::fromUtf8(c.opened)) << c.what << ": what xdg-open starts";
        // The handler reads the environment of this process, so it is pointed at the layout that
        // this run used before it is asked.
        qputenv("XDG_DATA_HOME", (layout(int(i)) + "/data").toLocal8Bit());
        qputenv("XDG_DATA_DIRS", (layout(int(i)) + "/system").toLocal8Bit());
        EXPECT_EQ(handler.isBrowser(QString::fromUtf8(c.handler)), c.browser) << c.what;
    }
    qputenv("PATH", savedPath.toLocal8Bit());
}

TEST_F(XdgMailHandlerTest, OpenPassesTheUriAsItsOneArgument)
{
    const QString marker = root() + "/touched";
    // The text ends in a quote and a touch command, once percent-encoded and once plain. If the
    // link were pasted into a shell's command line, the marker file would appear.
    const QString uri = "mailto:support@example.org?subject=a&body=x%22%3B%20touch%20" + marker + "\"; touch " + marker;
    EXPECT_TRUE(handler.open(uri));
    // One element holding the whole link, blanks included, shows that it was neither split nor
    // decoded on the way.
    EXPECT_EQ(arguments(), QStringList{uri});
    EXPECT_FALSE(QFileInfo::exists(marker));
}

TEST_F(XdgMailHandlerTest, ANonZeroExitIsAFailure)
{
    qputenv("LUMORA_FAKE_EXIT", "3");
    EXPECT_FALSE(handler.open("mailto:a@example.org"));
    // The script did run and receive the link, so the failure comes from its exit status and not
    // from a failed start.
    EXPECT_EQ(arguments().size(), 1);
}

// Kept outside the case because Qt's message handler is a plain function that cannot carry any
// state of its own.
QStringList warnings;
void recordWarning(QtMsgType, const QMessageLogContext&, const QString& message)
{
    warnings.append(message);
}

TEST_F(XdgMailHandlerTest, AnOpenerStillRunningAfterTheWaitCountsAsOpenedAndIsReapedLater)
{
    // The script runs for 7 seconds, so an open() that returns within 6.5 cannot have waited for
    // its end.
    qputenv("LUMORA_FAKE_SLEEP", "7");
    // Installed before the process exists, so that a warning at any point of its life is recorded.
    const QtMessageHandler previous = qInstallMessageHandler(&recordWarning);
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(handler.open("mailto:a@example.org"));
    EXPECT_LT(clock.elapsed(), 6500);
    // A process that outlasts the wait belongs to the application object, which is where it is
    // counted.
    const auto running = [] { return QCoreApplication::instance()->findChildren<QProcess*>().size(); };
    EXPECT_EQ(running(), 1);
    // The script ends after about 7 seconds; the limit of 15 leaves time for its end to be noticed
    // and keeps a failure from hanging the run.
    while (running() > 0 && clock.elapsed() < 15000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // processEvents() alone does not carry out deleteLater() outside a running event loop, so
        // these events are sent by hand. Without this the finished process would stay a child of
        // the application.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(running(), 0) << "not reaped";
    qInstallMessageHandler(previous);
    // Qt prints this when a QProcess is deleted before its program has ended, so an empty list
    // shows that the end was waited for.
    EXPECT_TRUE(warnings.filter("Destroyed while process").isEmpty()) << warnings.join('\n').toStdString();
}

// What the file reads once something is written to it, waiting up to limitMs.
QString waitForContent(const QString& path, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < limitMs) {
        // Opened again on each round, since the file may not exist when the wait begins.
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray text = file.readAll().trimmed();
            // A shell creates the target of a redirection before the command writes to it, so an
            // empty file means "not yet" and not an empty result.
            if (!text.isEmpty())
                return QString::fromUtf8(text);
        }
        // Events are kept going during the wait, so that the handler can notice the end of its
        // processes as it would in the running application.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // No script writes this text, so a timeout cannot be mistaken for a result.
    return QStringLiteral("(none)");
}

// xdg-open returns at once and the mail program it started goes on: writing to
// its output after open() has returned must not end it (with SIGPIPE, 141).
TEST_F(XdgMailHandlerTest, TheMailProgramOutlivesTheOpenersEnd)
{
    const QString status = root() + "/client-status";
    // The script's background part waits half a second, writes to both outputs and then records
    // the status of those writes. xdg-open itself has ended by then. If the outputs were pipes
    // closed along with the process object, the record would read 141, which is 128 plus signal
    // 13.
    qputenv("LUMORA_FAKE_CLIENT", status.toLocal8Bit());
    EXPECT_TRUE(handler.open("mailto:a@example.org"));
    EXPECT_EQ(waitForContent(status, 5000), "0") << "the mail program's exit status";
}

// The user's mail program is not ended with the application.
TEST_F(XdgMailHandlerTest, AnOpenerStillRunningWhenTheApplicationQuitsIsLeftRunning)
{
    const QString done = root() + "/done";
    qputenv("LUMORA_FAKE_SLEEP", "6");
    qputenv("LUMORA_FAKE_DONE", done.toLocal8Bit());
    EXPECT_TRUE(handler.open("mailto:a@example.org"));
    // The signal cannot be emitted from outside the application class, so it is invoked by name.
    // The direct connection runs whatever is attached to it before the call returns, while the
    // test program itself goes on.
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
    // The script writes "done" after its sleep, so the text appears only if the script was left to
    // finish.
    EXPECT_EQ(waitForContent(done, 5000), "done") << "the opener was ended";
}

TEST_F(XdgMailHandlerTest, AMissingOpenerIsAFailure)
{
    // PATH holds one empty folder, so neither tool can be started. That is a failure for open()
    // and an unknown handler for the query.
    qputenv("PATH", folder("empty").toLocal8Bit());
    EXPECT_FALSE(handler.open("mailto:a@example.org"));
    EXPECT_EQ(handler.defaultHandler(), std::nullopt);
}

// xdg-mime and xdg-open get the data folders of the opener's environment,
// and the desktop's opener, started by xdg-open, looks up entries in them.
struct ToolEnvironmentCase {
    const char* name;
    const char* dataDirs;
    const char* dataHome;
    const char* seenDataDirs; // "-": unset
    const char* seenDataHome;
    QStringList folders; // what applicationFolders() gives; "~": HOME
    // How many folders are dropped for one start of a tool, counted in log lines.
    int leftOut;
};

class XdgMailHandlerEnvironmentTest : public XdgMailHandlerTest,
                                      public ::testing::WithParamInterface<ToolEnvironmentCase> {};

TEST_P(XdgMailHandlerEnvironmentTest, TheToolsAndTheLookupsReadTheDataFoldersXdgOpenWouldNotMisread)
{
    const ToolEnvironmentCase& c = GetParam();
    qputenv("XDG_DATA_DIRS", c.dataDirs);
    qputenv("XDG_DATA_HOME", c.dataHome);
    // Makes the scripts write what they see of the two variables, to env.mime and env.open.
    qputenv("LUMORA_FAKE_ENV", (root() + "/env").toLocal8Bit());
    qputenv("LUMORA_FAKE_HANDLER", "mail.desktop");
    // The same two lines that the scripts write, the data folders first and the user's folder
    // second.
    const std::string seen = std::string(c.seenDataDirs) + '\n' + c.seenDataHome + '\n';
    const auto seenBy = [this](const char* tool) {
        QFile file(root() + "/env." + tool);
        // A tool that was not started gives a text that matches no expected value, which keeps it
        // apart from one that saw empty variables.
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<not run>");
    };
    lumora::test::LogCapture capture;

    EXPECT_EQ(handler.defaultHandler(), "mail.desktop");
    EXPECT_EQ(seenBy("mime"), seen) << "xdg-mime";
    EXPECT_TRUE(handler.open("mailto:a@example.org"));
    EXPECT_EQ(seenBy("open"), seen) << "xdg-open";
    QStringList folders = c.folders;
    folders.replaceInStrings(QRegularExpression("^~"), QDir::homePath());
    // Joined into one string so that the order counts too and a failure shows both lists whole.
    EXPECT_EQ(XdgMailHandler::applicationFolders().join(':').toStdString(), folders.join(':').toStdString());

    const auto lines = capture.containing("Left out of the opener's environment");
    // Two tools are started, xdg-mime and xdg-open, and each start logs its dropped folders: the
    // three patterns of pattern_entries make six lines. The call to applicationFolders() adds
    // none.
    EXPECT_EQ(static_cast<int>(lines.size()), 2 * c.leftOut) << "one line a start";
    for (const auto& line : lines)
        EXPECT_EQ(line.severity, lumora::severity_level::info);
    // The folders are dropped from the environment given to the tools, not from that of this
    // process.
    EXPECT_EQ(qgetenv("XDG_DATA_DIRS"), QByteArray(c.dataDirs)) << "the program's own environment";
}

// A blank splits a folder in two when the shell script reads the list, and *, ? or [ ] may turn it
// into other folders, so such entries are left out. When none remains the variable is unset, and
// the lookup falls back to /usr/local/share and /usr/share. A user's folder with a blank gives way
// to ~/.local/share in the same way.
const ToolEnvironmentCase toolEnvironmentCases[] = {
    {"blank_entry", "/opt/my apps/share:/usr/share", "/home/u/data", "/usr/share", "/home/u/data",
        {"/home/u/data/applications", "/usr/share/applications"}, 1},
    {"pattern_entries", "/opt/*/share:/usr/share:/opt/s?:/opt/[ab]", "/home/u/data", "/usr/share", "/home/u/data",
        {"/home/u/data/applications", "/usr/share/applications"}, 3},
    {"only_misread_entries", "/opt/x y", "/home/u/data", "-", "/home/u/data",
        {"/home/u/data/applications", "/usr/local/share/applications", "/usr/share/applications"}, 1},
    {"blank_data_home", "/usr/share", "/home/u/my data", "/usr/share", "-",
        {"~/.local/share/applications", "/usr/share/applications"}, 1},
    {"control_plain_folders", "/usr/local/share:/usr/share", "/home/u/data", "/usr/local/share:/usr/share",
        "/home/u/data", {"/home/u/data/applications", "/usr/local/share/applications", "/usr/share/applications"},
        0},
};

// The case's name becomes part of the test's name, so it must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, XdgMailHandlerEnvironmentTest, ::testing::ValuesIn(toolEnvironmentCases),
    [](const ::testing::TestParamInfo<ToolEnvironmentCase>& info) { return std::string(info.param.name); });

// Through the installed xdg-open in its generic mode: a data folder it would
// read as other folders, one under the working folder or those a pattern
// names, chooses neither the entry it starts nor the browser check, which
// both take the system folder's mail program.
TEST_F(XdgMailHandlerTest, AMisreadDataFolderChoosesNeitherTheProgramStartedNorTheCheck)
{
    const QString xdgOpen = QStringLiteral("/usr/bin/xdg-open");
    ASSERT_TRUE(QFileInfo(xdgOpen).isExecutable()) << "xdg-utils is not installed";
    const QString bin = folder("bin");
    writeScript(bin + "/launched", "#!/bin/sh\nprintf '%s\\n' \"$1\" > \"$LUMORA_FAKE_OPENED\"\n");
    writeScript(bin + "/web-browser", "#!/bin/sh\necho browser > \"$LUMORA_FAKE_OPENED\"\n");
    // The installed xdg-open before the stand-in; xdg-mime stays the stand-in.
    ASSERT_TRUE(QFile::link(xdgOpen, folder("real") + "/xdg-open"));
    const QString savedPath = qEnvironmentVariable("PATH");
    for (const char* name : {"KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "DESKTOP",
             "LXQT_SESSION_CONFIG", "DESKTOP_SESSION", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "XDG_MENU_PREFIX"})
        qunsetenv(name);
    qputenv("XDG_CURRENT_DESKTOP", "X-Generic");
    qputenv("DISPLAY", ":0");
    qputenv("BROWSER", (bin + "/web-browser").toLocal8Bit());
    qputenv("PATH", (folder("real") + ":" + bin + ":/usr/bin:/bin").toLocal8Bit());
    qputenv("LUMORA_FAKE_HANDLER", "mail.desktop");
    const auto entry = [](const char* tag, const char* categories) {
        return QByteArray("[Desktop Entry]\nType=Application\nExec=launched ") + tag + " %u\nCategories="
            + categories + "\n";
    };
    // Three entries share one name, and their tags tell which folder was used. Only the one in the
    // system folder is a mail program.
    writeFile("system/applications/mail.desktop", entry("mail-system", "Office;Email;"));
    // Split at its blank, the data folder "my apps" yields "apps", which is relative and would
    // lead here from the working folder.
    writeFile("work/apps/applications/mail.desktop", entry("web-work", "Network;WebBrowser;"));
    writeFile("other/applications/mail.desktop", entry("web-other", "Network;WebBrowser;"));
    folder("data/applications");
    const QString previous = QDir::currentPath();
    // Needed for the case with the blank: a relative folder is looked up from the working folder,
    // which the started tools inherit.
    ASSERT_TRUE(QDir::setCurrent(folder("work")));
    struct Case {
        const char* what;
        QString dataDirs;
    };
    // The pattern o* matches the folder "other". In both cases the second folder is the right one,
    // so the correct outcome is the same.
    const Case cases[] = {
        {"a blank", root() + "/my apps:" + root() + "/system"},
        {"a pattern", root() + "/o*:" + root() + "/system"},
    };
    for (const Case& c : cases) {
        const QString opened = root() + "/opened";
        // The record of the case before would otherwise be read at once as the result of this one.
        QFile::remove(opened);
        qputenv("LUMORA_FAKE_OPENED", opened.toLocal8Bit());
        qputenv("XDG_DATA_DIRS", QFile::encodeName(c.dataDirs));
        EXPECT_FALSE(handler.isBrowser("mail.desktop")) << c.what;
        EXPECT_TRUE(handler.open("mailto:a@example.org")) << c.what;
        EXPECT_EQ(waitForContent(opened, 10000), "mail-system") << c.what << ": what xdg-open starts";
    }
    // The working folder lies inside the temporary folder, so it is left before that is removed.
    QDir::setCurrent(previous);
    qputenv("PATH", savedPath.toLocal8Bit());
}

// A user's mailto settings in folders of their own under the temporary
// folder: a mail program and a browser in the system folder, both taking
// mailto links, whose programs record their names in "opened".
class GioLayout {
public:
    GioLayout(const QString& folder, const QByteArray& mimeapps, const QByteArray& cache) : folder_(folder)
    {
        for (const char* sub : {"home", "config", "data/applications", "system/applications", "bin"})
            QDir().mkpath(folder + "/" + sub);
        for (const char* name : {"mailer", "webby"}) {
            const QString program = folder + "/bin/launch-" + name;
            // Both programs write to the same file, so its content names the one that was started.
            // The path is quoted for the shell.
            write(program, QByteArray("#!/bin/sh\necho ") + name + " > '" + QFile::encodeName(folder) + "/opened'\n");
            QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            // Both entries claim the mailto scheme, so neither is ruled out and the choice rests
            // on the settings written below.
            write(folder + "/system/applications/" + name + ".desktop",
                "[Desktop Entry]\nType=Application\nName=" + QByteArray(name) + "\nExec=" + QFile::encodeName(program)
                    + " %u\nMimeType=x-scheme-handler/mailto;\nCategories="
                    + (QByteArray(name) == "webby" ? "Network;WebBrowser;" : "Office;Email;") + "\n");
        }
        write(folder + "/config/mimeapps.list", mimeapps);
        // The cache lists which entries take a type. Without text for it no file is written, and
        // the group header is added here so that callers give just the keys.
        if (!cache.isEmpty())
            write(folder + "/system/applications/mimeinfo.cache", "[MIME Cache]\n" + cache);
    }

    // The environment of a session on that desktop with these settings.
    void apply(const char* desktop) const
    {
        // The home folder is replaced too, so that no setting of the user running the tests is
        // found through it.
        qputenv("HOME", QFile::encodeName(folder_ + "/home"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder_ + "/config"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(folder_ + "/data"));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(folder_ + "/system"));
        qputenv("XDG_CURRENT_DESKTOP", desktop);
    }

    QString opened() const { return folder_ + "/opened"; }

private:
    // The folder must already be there, which is why the constructor makes all of them first.
    static void write(const QString& path, const QByteArray& text)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
    }

    QString folder_;
};

// The variables a test of a desktop session sets or clears, given back at
// its end: the session's detection, the user's folders, the display and the
// session bus (gio reaches for neither).
struct SessionVariables {
    std::vector<std::unique_ptr<lumora::test::SetVariable>> saved;

    SessionVariables()
    {
        // Set to the value they have, just to have it recorded: the case changes them later
        // through GioLayout::apply().
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CURRENT_DESKTOP", "PATH"})
            saved.push_back(std::make_unique<lumora::test::SetVariable>(name, qgetenv(name)));
        for (const char* name : {"XDG_CONFIG_DIRS", "KDE_FULL_SESSION", "KDE_SESSION_VERSION",
                 "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "DESKTOP", "LXQT_SESSION_CONFIG",
                 "DESKTOP_SESSION", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS",
                 "BROWSER"}) {
            // Set first so that the old value is recorded, then removed, because an empty variable
            // can still count as a set one.
            saved.push_back(std::make_unique<lumora::test::SetVariable>(name, QByteArray()));
            qunsetenv(name);
        }
        // The installed xdg-utils and gio, not the stand-ins.
        qputenv("PATH", "/usr/bin:/bin");
    }
};

// Where xdg-open hands the link to gio, GIO chooses the handler by GLib's
// reading of mimeapps.list, not by xdg-mime's: the last of repeated keys,
// blanks around "=", the added associations when there is no default. Where
// the two differ the handler is unknown. Each layout is also opened through
// the installed xdg-open and gio, with stubs as the entries' programs.
TEST_F(XdgMailHandlerTest, WhereGioOpensTheLinkItsChoiceMustBeXdgMimes)
{
    ASSERT_TRUE(QFileInfo(QStringLiteral("/usr/bin/xdg-open")).isExecutable()) << "xdg-utils is not installed";
    ASSERT_TRUE(QFileInfo(QStringLiteral("/usr/bin/gio")).isExecutable()) << "libglib2.0-bin is not installed";
    // Built before the layouts are applied, so that it records the values from before them.
    const SessionVariables session;
    // Looked up after the session object has reduced PATH to the system folders, so it sees the
    // same tools that xdg-open will.
    const bool exo = !QStandardPaths::findExecutable(QStringLiteral("exo-open")).isEmpty();
    // The two readings part here: xdg-mime answers with the first entry, mailer.desktop, while
    // GLib merges the two groups and lets the later key win, webby.desktop. The handler is
    // therefore unknown, except on KDE, where gio is not the opener.
    const QByteArray repeated = "[Default Applications]\nx-scheme-handler/mailto=mailer.desktop\n"
                                "[Default Applications]\nx-scheme-handler/mailto=webby.desktop\n";
    struct Case {
        const char* what;
        const char* desktop;
        QByteArray mimeapps;
        QByteArray cache;
        const char* opened;  // what xdg-open starts; "" when it is not run
        const char* handler; // "(unknown)" for none
    };
    const Case cases[] = {
        {"a repeated group: GLib takes the last key", "GNOME", repeated, "", "webby", "(unknown)"},
        {"added associations without a default",
            "GNOME", "[Added Associations]\nx-scheme-handler/mailto=webby.desktop;\n",
            "x-scheme-handler/mailto=mailer.desktop;webby.desktop;\n", "webby", "(unknown)"},
        {"blanks around the equals sign", "GNOME",
            "[Default Applications]\nx-scheme-handler/mailto = mailer.desktop\n",
            "x-scheme-handler/mailto=webby.desktop;mailer.desktop;\n", "mailer", "(unknown)"},
        {"Cinnamon", "X-Cinnamon", repeated, "", "webby", "(unknown)"},
        {"MATE", "MATE", repeated, "", "webby", "(unknown)"},
        {"Xfce without exo-open", "XFCE", repeated, "", "webby", "(unknown)"},
        {"control: both name the mail program", "GNOME",
            "[Default Applications]\nx-scheme-handler/mailto=mailer.desktop\n", "", "mailer", "mailer.desktop"},
        {"control: KDE's opener keeps xdg-mime's answer", "KDE", repeated, "", "", "mailer.desktop"},
    };
    int number = 0;
    for (const Case& c : cases) {
        // exo-open, where it is installed, is Xfce's opener.
        if (exo && std::strcmp(c.desktop, "XFCE") == 0)
            continue;
        // A folder for each case, so that no record or cache of an earlier one is there to be
        // read.
        const GioLayout layout(root() + "/gio" + QString::number(number++), c.mimeapps, c.cache);
        layout.apply(c.desktop);
        EXPECT_EQ(handler.defaultHandler().value_or("(unknown)").toStdString(), c.handler) << c.what;
        if (*c.opened == '\0')
            continue;
        QProcess open;
        // With the null device for all three, no pipe ties the started programs to this process
        // object, which goes away at the end of the round.
        open.setStandardInputFile(QProcess::nullDevice());
        open.setStandardOutputFile(QProcess::nullDevice());
        open.setStandardErrorFile(QProcess::nullDevice());
        open.start(QStringLiteral("xdg-open"), {QStringLiteral("mailto:a@example.org")});
        ASSERT_TRUE(open.waitForFinished(30000)) << c.what;
        // Polled, as the end of xdg-open does not promise that the program has already written its
        // record.
        EXPECT_EQ(waitForContent(layout.opened(), 10000), QString::fromUtf8(c.opened))
            << c.what << ": what xdg-open starts";
    }
}

// GIO's choice that cannot be had leaves the handler unknown where gio opens
// the link.
TEST_F(XdgMailHandlerTest, WhereGioOpensTheLinkAndCannotBeAskedTheHandlerIsUnknown)
{
    const SessionVariables session;
    const GioLayout layout(root() + "/layout", "[Default Applications]\nx-scheme-handler/mailto=mailer.desktop\n", "");
    layout.apply("GNOME");
    // All three scripts print the name that the settings really give. An answer taken without a
    // look at the exit status, the newline or the signal would seem right, so only those checks
    // can make the handler unknown.
    writeScript(root() + "/bin/failing", "#!/bin/sh\necho mailer.desktop\nexit 1\n");
    writeScript(root() + "/bin/unended", "#!/bin/sh\nprintf mailer.desktop\n");
    writeScript(root() + "/bin/killed", "#!/bin/sh\necho mailer.desktop\nkill -9 $$\n");
    struct Case {
        const char* what;
        QString program;
        const char* handler; // "(unknown)" for none
        const char* logged;
    };
    // The last case asks the real program about the same settings, which shows that the unknown
    // results come from the programs and not from the layout.
    const Case cases[] = {
        {"a missing program", root() + "/bin/missing", "(unknown)", "cannot be started"},
        {"a failing program", root() + "/bin/failing", "(unknown)", "failed (exit code 1)"},
        {"an answer cut short", root() + "/bin/unended", "(unknown)", "gave no whole line"},
        {"a killed program", root() + "/bin/killed", "(unknown)", "ended by a signal"},
        {"control: GIO's answer", gioProgram(), "mailer.desktop", ""},
    };
    for (const Case& c : cases) {
        // A handler of its own for each case, since the program to ask is given to the
        // constructor; the fixture's handler has the real one.
        XdgMailHandler asking(c.program);
        lumora::test::LogCapture log;
        EXPECT_EQ(asking.defaultHandler().value_or("(unknown)").toStdString(), c.handler) << c.what;
        // The control expects an answer and has no message to look for.
        if (*c.logged != '\0') {
            EXPECT_EQ(log.count(std::string(c.logged) + ": the mailto handler is unknown"), 1u) << c.what;
        }
    }
}

} // namespace

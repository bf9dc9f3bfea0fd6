#include "platform/ShellLauncherImpl.h"

#include "LogCapture.h"
#include "PrivateSessionBus.h"
#include "TempDir.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace {

// Stands in for a file manager on a private bus.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    // Collects the URIs of all calls, so comparing it with a list of one also catches a second
    // call.
    QStringList shownUris;

public slots:
    // The parameter types form the D-Bus signature that callers must match, so the startup id
    // stays in the list although nothing reads it.
    void ShowItems(const QStringList& uris, const QString& startupId)
    {
        Q_UNUSED(startupId);
        shownUris << uris;
    }
};

// A file manager that takes ShowItems and shows the file, but answers only
// after the caller gave up, or answers with an error.
class SlowFileManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    // Late lets the caller's wait run out; Failure answers at once with a D-Bus error.
    enum class Answer { Late, Failure };

    explicit SlowFileManager(Answer answer)
        : answer_(answer)
    {
    }

    QStringList shownUris;

public slots:
    // The URIs are noted before the kind of answer is chosen, so the test can tell that the call
    // arrived even when the caller sees a time-out or an error.
    void ShowItems(const QStringList& uris, const QString& startupId)
    {
        Q_UNUSED(startupId);
        shownUris << uris;
        // Qt replies by itself when an exported slot returns. A delayed reply turns that off, so
        // the caller hears nothing; the error reply takes the place of the normal one.
        if (answer_ == Answer::Late)
            setDelayedReply(true);
        else
            sendErrorReply(QDBusError::Failed, QStringLiteral("could not show it"));
    }

private:
    Answer answer_;
};

// An object at the file manager's path that is something else.
class OtherObject : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.example.Other")

public slots:
    // Gives the object a slot to export. A ShowItems call reaches the path but finds no slot that
    // fits it.
    void Ping() {}
};

using lumora::test::waitFor;

class ShellLauncherImplTest : public ::testing::Test {
protected:
    // Writes an opener that stores its argument count and then each argument on a line of its own.
    // It writes to a temporary name and renames that at the end, so once the .args file exists it
    // is complete.
    void SetUp() override
    {
        opener = folder() + "/opener.sh";
        QFile script(opener);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n"
                     "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$0.tmp\"\n"
                     "mv \"$0.tmp\" \"$0.args\"\n");
        // Closing writes out what QFile still buffers, so the script is whole before it becomes
        // executable.
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    QString folder() const { return QString::fromStdString(dir.str()); }

    // The arguments the opener received: their count first, then one a line.
    QStringList openerArguments()
    {
        // The file is left in place after reading, so a test may call this repeatedly for one
        // launch but must remove the file before the next launch, or it reads the old arguments.
        const QString argsFile = opener + ".args";
        // A time-out gives a marker instead of an empty list, so the failed comparison says what
        // went wrong.
        if (!waitFor([&] { return QFileInfo::exists(argsFile); }))
            return {"<opener did not run>"};
        QFile file(argsFile);
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    // No connection was ever opened under this name, so Qt returns one that is not connected.
    static QDBusConnection noBus() { return QDBusConnection(QStringLiteral("lumora-test-no-bus")); }

    lumora::test::TempDir dir;
    QString opener;
};

using PrivateBus = lumora::test::PrivateSessionBus;

// Fails on a short write as well as on a failed open. Empty content is fine, since 0 bytes written
// equals its size. Without a permissions argument the file keeps the mode it was created with.
bool writeFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions = {})
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    return permissions == QFileDevice::Permissions() || file.setPermissions(permissions);
}

// The real xdg-open without a desktop it knows, so that it takes its generic
// road, with a recorder entry as the default application of the fixtures'
// types. The recorder writes the one path it gets to "record".
class ShellLauncherImplXdgOpenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before the first change to the environment, so a skipped test leaves nothing for
        // TearDown to put back.
        if (!QFileInfo(xdgOpen).isExecutable())
            GTEST_SKIP() << "xdg-open is not installed";
        // Values inherited from the session running the tests could send xdg-open to a desktop's
        // own opener or to a browser, and the result would differ between machines.
        for (const char* name : {"XDG_CURRENT_DESKTOP", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
                 "MATE_DESKTOP_SESSION_ID", "DESKTOP_SESSION", "DESKTOP", "LXQT_SESSION_CONFIG", "BROWSER",
                 "WAYLAND_DISPLAY"})
            unset(name);
        set("DISPLAY", ":99");
        // No session bus and no X server: xdg-open's desktop probes find nothing.
        set("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/lumora-test-bus");
        set("XDG_DATA_HOME", path("data"));
        set("XDG_DATA_DIRS", path("no-system-data"));
        set("XDG_CONFIG_HOME", path("config"));
        set("XDG_CONFIG_DIRS", path("no-system-config"));
        set("XDG_RUNTIME_DIR", path("runtime"));
        ASSERT_TRUE(QDir().mkpath(path("data/applications")));
        ASSERT_TRUE(QDir().mkpath(path("config")));
        ASSERT_TRUE(QDir().mkpath(path("bin")));
        ASSERT_TRUE(QDir().mkpath(path("runtime")));
        // The XDG base directory specification wants a runtime folder that only its owner can use,
        // which is mode 0700.
        ASSERT_TRUE(QFile::setPermissions(path("runtime"),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        // The path is written without a newline after it, so a file name that itself ends in a
        // newline can be read back exactly. The rename makes the record appear only when complete.
        ASSERT_TRUE(writeFile(path("bin/rec"),
            "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.tmp\"\nmv \"$0.tmp\" \"$(dirname \"$0\")/../record\"\n",
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        // %f makes the recorder receive one local path rather than a URL, so it can be compared
        // with the path given to the launcher.
        ASSERT_TRUE(writeFile(path("data/applications/rec.desktop"),
            "[Desktop Entry]\nType=Application\nName=Rec\nExec=" + QFile::encodeName(path("bin/rec")) + " %f\n"));
        QByteArray defaults = "[Default Applications]\n";
        // The type found for a fixture may depend on its name or its content: an empty p.jpg can
        // count as image/jpeg or as inode/x-empty. Both lead to the recorder, as does a folder.
        for (const char* type : {"text/plain", "application/octet-stream", "inode/x-empty", "image/jpeg",
                 "inode/directory"})
            defaults += QByteArray(type) + "=rec.desktop\n";
        ASSERT_TRUE(writeFile(path("config/mimeapps.list"), defaults));
    }

    void TearDown() override
    {
        // Goes from the newest entry to the oldest, because a variable may be saved more than
        // once. When a test sets XDG_DATA_HOME again after SetUp, the first step brings back the
        // fixture's value and a later one the value from before the test.
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            // A null pointer means the variable was not set, which differs from set but empty, so
            // it is removed and not set to an empty text.
            if (it->second)
                qputenv(it->first, *it->second);
            else
                qunsetenv(it->first);
        }
    }

    QString path(const QString& name) const { return QString::fromStdString(dir.str()) + '/' + name; }

    // The path the recorder got, once it ran.
    QString recorded()
    {
        // The record is removed once read, so in a loop of launches each call waits for the next
        // recorder run and cannot take the previous path for a new one. The bytes are decoded
        // without trimming, which keeps a newline at the end of a name.
        const QString record = path("record");
        if (!waitFor([&] { return QFileInfo::exists(record); }))
            return "<recorder did not run>";
        QFile file(record);
        file.open(QIODevice::ReadOnly);
        const QString got = QFile::decodeName(file.readAll());
        file.remove();
        return got;
    }

    void set(const char* name, const QString& value)
    {
        // Has to come before the change, which overwrites the only copy of the old value.
        save(name);
        qputenv(name, QFile::encodeName(value));
    }

    void unset(const char* name)
    {
        save(name);
        qunsetenv(name);
    }

    const QString xdgOpen = "/usr/bin/xdg-open";
    lumora::test::TempDir dir;

private:
    void save(const char* name)
    {
        // Only the pointer to the name is kept, so callers must pass a string that lives until
        // TearDown, as literals do.
        saved.emplace_back(name,
            qEnvironmentVariableIsSet(name) ? std::make_unique<QByteArray>(qgetenv(name)) : nullptr);
    }

    std::vector<std::pair<const char*, std::unique_ptr<QByteArray>>> saved;
};

} // namespace

TEST_F(ShellLauncherImplTest, OpenPassesTheFileUrlAsOneArgument)
{
    // Holds blanks, both kinds of quotes, a command substitution and a semicolon. A shell between
    // launcher and opener would split or change this path.
    const QString path = folder() + "/a b 'c' \"d\" $(touch x); e.pdf";
    Platform::ShellLauncherImpl launcher(noBus(), opener);
    launcher.openWithDefaultApplication(path);
    // The leading 1 is the argument count: the whole path arrived as one argument, in its fully
    // encoded URL form.
    EXPECT_EQ(openerArguments(), (QStringList {"1", QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)}));
    EXPECT_FALSE(QFileInfo::exists(folder() + "/x"));
    // Decoding the URL must give the same path again, so nothing was lost in the encoding.
    EXPECT_EQ(QUrl(openerArguments().value(1)).toLocalFile(), path);
}

TEST_F(ShellLauncherImplTest, ShowWithoutBusOpensTheFolder)
{
    Platform::ShellLauncherImpl launcher(noBus(), opener);
    // Neither the file nor its folder was created, so the folder to open comes from the path
    // alone. Its blank arrives as %20.
    launcher.showInFolder(folder() + "/sub dir/file.txt");
    EXPECT_EQ(openerArguments(),
        (QStringList {"1", QUrl::fromLocalFile(folder() + "/sub dir").toString(QUrl::FullyEncoded)}));
}

TEST_F(ShellLauncherImplTest, MissingOpenerIsLogged)
{
    lumora::test::LogCapture capture;
    Platform::ShellLauncherImpl launcher(noBus(), folder() + "/no-such-opener");
    launcher.openWithDefaultApplication(folder());
    // Read right after the call without waiting, so the failed start has to be logged before
    // openWithDefaultApplication returns.
    const auto records = capture.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].severity, lumora::severity_level::warning);
    EXPECT_EQ(records[0].channel, "ShellLauncher");
}

TEST_F(ShellLauncherImplTest, ShowAsksTheFileManagerOnTheBus)
{
    // Declared before the connections and the file manager, so it is destroyed after them.
    PrivateBus bus;
    if (!bus.available())
        GTEST_SKIP() << "dbus-daemon is not available";
    QDBusConnection service = bus.connect(QStringLiteral("lumora-test-service"));
    ASSERT_TRUE(service.isConnected());
    FakeFileManager fileManager;
    // The object is in place before the name is taken, so whoever finds the name on the bus also
    // finds the object.
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager,
        QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.FileManager1")));

    Platform::ShellLauncherImpl launcher(bus.connect(QStringLiteral("lumora-test-client")), opener);
    // An unencoded # would start the URL's fragment and cut the name to "a b"; fully encoded, the
    // name becomes "a%20b%23c.txt".
    const QString file = folder() + "/a b#c.txt";
    launcher.showInFolder(file);
    ASSERT_TRUE(waitFor([&] { return !fileManager.shownUris.isEmpty(); }));
    EXPECT_EQ(fileManager.shownUris, QStringList {QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)});
    // Handles events still waiting, such as the answer to the call, before the test looks for a
    // trace of the opener.
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFileInfo::exists(opener + ".args"));
}

TEST_F(ShellLauncherImplTest, ShowFallsBackToTheFolderWithoutFileManager)
{
    PrivateBus bus;
    if (!bus.available())
        GTEST_SKIP() << "dbus-daemon is not available";
    Platform::ShellLauncherImpl launcher(bus.connect(QStringLiteral("lumora-test-client")), opener);
    // Nothing in this test takes the file manager's name, so the launcher has a working bus but no
    // one to answer, and the opener gets the parent folder.
    launcher.showInFolder(folder() + "/file.txt");
    EXPECT_EQ(openerArguments(), (QStringList {"1", QUrl::fromLocalFile(folder()).toString(QUrl::FullyEncoded)}));
}

// What answers ShowItems on the bus, and whether the folder is opened then.
struct ShowCase {
    // Becomes part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    // The first two have an owner of the name that cannot take ShowItems, the next two one that
    // receives the call, and the last two no owner but a service file for the bus to start one.
    enum { NoObject, OtherInterface, LateAnswer, FailureAnswer, StartFails, StartExits } fileManager;
    bool folderOpened;
};

class ShellLauncherImplShowTest : public ShellLauncherImplTest, public ::testing::WithParamInterface<ShowCase> {};

// A file manager that got the call may show the file after all: only a bus
// where none takes it gets the folder opened.
TEST_P(ShellLauncherImplShowTest, OpensTheFolderOnlyWhenNoFileManagerTakesTheCall)
{
    const ShowCase& c = GetParam();
    // A file manager the bus starts on demand, with a program that cannot
    // run or that exits at once.
    const bool started = c.fileManager == ShowCase::StartFails || c.fileManager == ShowCase::StartExits;
    const QString services = folder() + "/services";
    if (started) {
        ASSERT_TRUE(QDir().mkpath(services));
        // The missing program fails when the bus tries to run it. /bin/false does run, but exits
        // without taking the name. Both must count as no file manager.
        const QString program =
            c.fileManager == ShowCase::StartFails ? folder() + "/no-such-file-manager" : QStringLiteral("/bin/false");
        ASSERT_TRUE(writeFile(services + "/org.freedesktop.FileManager1.service",
            "[D-BUS Service]\nName=org.freedesktop.FileManager1\nExec=" + QFile::encodeName(program) + "\n"));
    }
    // Created after the service file, so the file is already there when the bus starts. The other
    // cases pass no services folder.
    PrivateBus bus(started ? services : QString());
    if (!bus.available())
        GTEST_SKIP() << "dbus-daemon is not available";
    QDBusConnection service = bus.connect(QStringLiteral("lumora-test-service"));
    ASSERT_TRUE(service.isConnected());
    const QString path = QStringLiteral("/org/freedesktop/FileManager1");
    OtherObject other;
    // Built in every case but exported only when it is to take the call; in the other cases its
    // kind of answer plays no part.
    SlowFileManager fileManager(
        c.fileManager == ShowCase::FailureAnswer ? SlowFileManager::Answer::Failure : SlowFileManager::Answer::Late);
    const bool takesShowItems = c.fileManager == ShowCase::LateAnswer || c.fileManager == ShowCase::FailureAnswer;
    // NoObject exports nothing, yet the name is still taken below, so its call reaches a live
    // connection that has no object at the path.
    if (c.fileManager == ShowCase::OtherInterface) {
        ASSERT_TRUE(service.registerObject(path, &other, QDBusConnection::ExportAllSlots));
    }
    if (takesShowItems) {
        ASSERT_TRUE(service.registerObject(path, &fileManager, QDBusConnection::ExportAllSlots));
    }
    // For the start cases the name must stay free: with an owner present the bus would deliver the
    // call to it and not start the service.
    if (!started) {
        ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    }

    // A missing opener makes starting it show in the log at once.
    lumora::test::LogCapture capture;
    // The bus answers a failed start at once; a late answer is waited for briefly.
    Platform::ShellLauncherImpl launcher(
        bus.connect(QStringLiteral("lumora-test-client")), folder() + "/no-such-opener", started ? 5000 : 200);
    launcher.showInFolder(folder() + "/file.txt");
    // Every case leaves at least one record: a warning from the missing opener when the folder is
    // opened, or an information record when a file manager got the call.
    ASSERT_TRUE(waitFor([&] { return !capture.records().empty(); }));
    QCoreApplication::processEvents();

    const auto records = capture.records();
    // The warning stands for an attempt to start the opener. Other records may come with it, so
    // the search covers all of them and not just the first.
    const bool openerStarted = std::any_of(records.cbegin(), records.cend(),
        [](const auto& record) { return record.severity == lumora::severity_level::warning; });
    EXPECT_EQ(openerStarted, c.folderOpened);
    if (!c.folderOpened) {
        // Exactly one record means that the time-out or error was noted and nothing further was
        // tried.
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].severity, lumora::severity_level::info);
        EXPECT_EQ(records[0].channel, "ShellLauncher");
    }
    if (takesShowItems) {
        // The call came once: neither the time-out nor the error made the launcher repeat it.
        EXPECT_EQ(fileManager.shownUris.size(), 1);
    }
}

// The dividing line is whether ShowItems was received, not whether the answer was good.
// ErrorAnswer expects no folder although the reply is an error, because the slot already had the
// file; NoObjectAtThePath expects it, because no slot ran.
INSTANTIATE_TEST_SUITE_P(Answers, ShellLauncherImplShowTest,
    ::testing::Values(ShowCase {"NoObjectAtThePath", ShowCase::NoObject, true},
        ShowCase {"AnotherInterfaceAtThePath", ShowCase::OtherInterface, true},
        ShowCase {"AnswerAfterTheTimeOut", ShowCase::LateAnswer, false},
        ShowCase {"ErrorAnswer", ShowCase::FailureAnswer, false},
        ShowCase {"StartingItFails", ShowCase::StartFails, true},
        ShowCase {"StartedOneExits", ShowCase::StartExits, true}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// Stands in for systemd on a bus that has systemd start its services: it
// refuses every unit the bus asks it to start with one error, as systemd
// answers a unit it will not start.
class RefusingSystemd : public QObject {
    Q_OBJECT

public:
    RefusingSystemd(const QDBusConnection& bus, const QString& error)
        : bus_(bus)
        , error_(error)
    {
    }

    // Takes systemd's name, to which the bus addresses its start requests, and subscribes to those
    // requests. The subscription is tried only if the name was gained, and true means both worked.
    // The slot's single QString matches the signal's one argument, the unit name.
    bool listen()
    {
        return bus_.registerService(QStringLiteral("org.freedesktop.systemd1"))
            && bus_.connect(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                QStringLiteral("org.freedesktop.systemd1.Activator"), QStringLiteral("ActivationRequest"), this,
                SLOT(refuse(QString)));
    }

    // Units in the order the bus asked for them, repeats included.
    QStringList asked;

private slots:
    // The refusal goes back as a signal aimed at the bus itself, not as a method reply. It carries
    // the unit, the error name and a text, in that order; the bus finds the waiting call by the
    // unit and fails it with that error.
    void refuse(const QString& unit)
    {
        asked << unit;
        QDBusMessage failure = QDBusMessage::createTargetedSignal(QStringLiteral("org.freedesktop.DBus"),
            QStringLiteral("/org/freedesktop/systemd1"), QStringLiteral("org.freedesktop.systemd1.Activator"),
            QStringLiteral("ActivationFailure"));
        failure << unit << error_ << QStringLiteral("Unit %1 refused.").arg(unit);
        bus_.send(failure);
    }

private:
    QDBusConnection bus_;
    QString error_;
};

struct RefusalCase {
    const char* name;
    const char* error;
    bool folderOpened;
};

class ShellLauncherImplSystemdTest : public ShellLauncherImplTest,
                                     public ::testing::WithParamInterface<RefusalCase> {};

} // namespace

// Where systemd starts the bus's services, the bus fails the call with
// systemd's own refusal and never delivers it: a unit that cannot be started
// means no file manager, as the bus's own Spawn errors do. A name not known
// to mean that keeps meaning the file manager may still show the file.
TEST_P(ShellLauncherImplSystemdTest, ASystemdRefusalToStartTheFileManagerOpensTheFolder)
{
    const RefusalCase& c = GetParam();
    const QString services = folder() + "/services";
    ASSERT_TRUE(QDir().mkpath(services));
    // SystemdService names the unit the bus requests from systemd, in place of running Exec
    // itself. The unit's name differs from the bus name, so the test can tell which of the two was
    // asked for.
    ASSERT_TRUE(writeFile(services + "/org.freedesktop.FileManager1.service",
        "[D-BUS Service]\nName=org.freedesktop.FileManager1\nExec=/bin/false\n"
        "SystemdService=dbus-org.freedesktop.FileManager1.service\n"));
    PrivateBus bus(services, PrivateBus::Activation::Systemd);
    if (!bus.available())
        GTEST_SKIP() << "dbus-daemon is not available";
    RefusingSystemd systemd(bus.connect(QStringLiteral("lumora-test-systemd")), QString::fromLatin1(c.error));
    ASSERT_TRUE(systemd.listen());

    lumora::test::LogCapture capture;
    Platform::ShellLauncherImpl launcher(
        bus.connect(QStringLiteral("lumora-test-client")), folder() + "/no-such-opener", 5000);
    launcher.showInFolder(folder() + "/file.txt");
    ASSERT_TRUE(waitFor([&] { return !capture.records().empty(); }));
    QCoreApplication::processEvents();

    // Exactly one request, for the unit from the service file: the bus did go through systemd, and
    // the call was made once.
    EXPECT_EQ(systemd.asked, QStringList {QStringLiteral("dbus-org.freedesktop.FileManager1.service")});
    const auto records = capture.records();
    // Stops the test on an empty list, because the next check reads the first record.
    ASSERT_FALSE(records.empty());
    // The refusal came through the bus as the answer to the call.
    EXPECT_NE(records[0].message.find("Unit dbus-org.freedesktop.FileManager1.service refused."), std::string::npos)
        << records[0].message;
    const bool openerStarted = std::any_of(records.cbegin(), records.cend(),
        [](const auto& record) { return record.severity == lumora::severity_level::warning; });
    // Unlike in the test above, the number of records is not checked; only a warning, or its
    // absence, decides.
    EXPECT_EQ(openerStarted, c.folderOpened);
}

// The refusals that mean the unit cannot start open the folder. The controls mark the limits: the
// bus's own Spawn error also opens it, while an unknown name does not, and neither does a
// time-out, after which a file manager may still come up.
INSTANTIATE_TEST_SUITE_P(Refusals, ShellLauncherImplSystemdTest,
    ::testing::Values(RefusalCase {"NoSuchUnit", "org.freedesktop.systemd1.NoSuchUnit", true},
        RefusalCase {"UnitMasked", "org.freedesktop.systemd1.UnitMasked", true},
        RefusalCase {"BadUnitSetting", "org.freedesktop.systemd1.BadUnitSetting", true},
        RefusalCase {"LoadFailed", "org.freedesktop.systemd1.LoadFailed", true},
        RefusalCase {"OnlyByDependency", "org.freedesktop.systemd1.OnlyByDependency", true},
        RefusalCase {"ShuttingDown", "org.freedesktop.systemd1.ShuttingDown", true},
        RefusalCase {"TransactionIsDestructive", "org.freedesktop.systemd1.TransactionIsDestructive", true},
        RefusalCase {"Control_SpawnError", "org.freedesktop.DBus.Error.Spawn.Failed", true},
        // dbus-broker's answer when it cannot start the service.
        RefusalCase {"NameHasNoOwner", "org.freedesktop.DBus.Error.NameHasNoOwner", true},
        RefusalCase {"Control_UnknownName", "org.example.Error.Unknown", false},
        RefusalCase {"Control_TimedOut", "org.freedesktop.DBus.Error.TimedOut", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellLauncherImplXdgOpenTest, OpensThePathGivenWhereXdgOpenWouldReadAnother)
{
    const QString d = path("d");
    // The folder is called Scans\new with a real backslash; a shell that interprets escapes reads
    // \n in it as a newline.
    const QString scans = path("Scans\\new");
    ASSERT_TRUE(QDir().mkpath(d));
    ASSERT_TRUE(QDir().mkpath(scans));
    // Each given file has a neighbour under the name xdg-open's shell makes of it.
    for (const QString& name :
        QStringList {"a\\0141.txt", "aa.txt", "q.txt\n", "q.txt", "b%41.txt", "bA.txt", "m\nx.txt", "t\tab.txt"})
        ASSERT_TRUE(writeFile(d + '/' + name, "text of " + name.toUtf8() + "\n"));
    // Left empty: only the recorded path is compared, never the content.
    ASSERT_TRUE(writeFile(scans + "/p.jpg", QByteArray()));

    enum class Call { Open, Show };
    // Without care these names turn into their neighbours: \0141 is octal for the letter a, so
    // a\0141.txt becomes aa.txt; a shell's command substitution drops the newline at the end of
    // q.txt; and %41 decodes to A, so b%41.txt becomes bA.txt. "opened" is the file or folder that
    // must really be reached, which for Show is the parent folder.
    const struct {
        Call call;
        QString given;
        QString opened;
    } cases[] = {
        {Call::Open, d + "/a\\0141.txt", d + "/a\\0141.txt"},
        {Call::Open, d + "/q.txt\n", d + "/q.txt\n"},
        {Call::Open, scans + "/p.jpg", scans + "/p.jpg"},
        {Call::Open, scans, scans},
        {Call::Show, scans + "/p.jpg", scans},
        // Read by xdg-open as they are.
        {Call::Open, d + "/b%41.txt", d + "/b%41.txt"},
        {Call::Open, d + "/m\nx.txt", d + "/m\nx.txt"},
        {Call::Open, d + "/t\tab.txt", d + "/t\tab.txt"},
    };
    // Without a bus, Show has to go through xdg-open too, so both calls end at the recorder.
    Platform::ShellLauncherImpl launcher(QDBusConnection(QStringLiteral("lumora-test-no-bus")), xdgOpen);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        if (c.call == Call::Open)
            launcher.openWithDefaultApplication(c.given);
        else
            launcher.showInFolder(c.given);
        const QString got = recorded();
        // A missing file has an empty canonical path, so two missing files would pass as equal
        // below; this check rules that out.
        EXPECT_TRUE(QFileInfo::exists(got)) << got.toStdString();
        // The launcher may pass a link in place of the path, so both sides are resolved to the
        // real file before they are compared.
        EXPECT_EQ(QFileInfo(got).canonicalFilePath().toStdString(),
            QFileInfo(c.opened).canonicalFilePath().toStdString());
    }
}

TEST_F(ShellLauncherImplTest, LinksStandInForMisreadPathsAndOutliveTheLauncher)
{
    const QString runtime = folder() + "/runtime";
    ASSERT_TRUE(QDir().mkpath(runtime));
    ASSERT_TRUE(
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    // Points the launcher at a runtime folder of the test's own before it is created, so the links
    // can be looked for there.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    // Both the folder and the file name contain a backslash, so a link to the folder alone would
    // still leave a misread name.
    const QString file = folder() + "/Scans\\new/a\\0141.txt";
    ASSERT_TRUE(QDir().mkpath(folder() + "/Scans\\new"));
    ASSERT_TRUE(writeFile(file, "text\n"));

    auto launcher = std::make_unique<Platform::ShellLauncherImpl>(noBus(), opener);
    launcher->openWithDefaultApplication(file);
    const QStringList arguments = openerArguments();
    ASSERT_EQ(arguments.value(0), "1");
    const QString link = QUrl(arguments.value(1)).toLocalFile();
    EXPECT_FALSE(link.contains('\\'));
    // The link must lie in the runtime folder and must itself be free of backslashes, or the
    // opener would misread the link as well.
    EXPECT_TRUE(link.startsWith(runtime + '/')) << link.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // The extension is kept, so an application that goes by the name still sees a text file.
    EXPECT_EQ(QFileInfo(link).suffix(), "txt");
    EXPECT_EQ(QFileInfo(link).canonicalFilePath(), QFileInfo(file).canonicalFilePath());
    // The links' folder is closed to others.
    const QString linksFolder = link.section('/', 0, runtime.count('/') + 1);
    struct stat info {};
    // The folder is the link's path cut one level below runtime. With runtime /tmp/x/runtime,
    // which has 3 slashes, parts 0 to 4 of /tmp/x/runtime/l/a.txt give /tmp/x/runtime/l. lstat
    // does not follow links, so a link in the folder's place would fail the directory check.
    ASSERT_EQ(::lstat(QFile::encodeName(linksFolder).constData(), &info), 0) << linksFolder.toStdString();
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // 077 covers all rights of group and others: mode 0700 leaves 0, while 0755 would leave 055.
    EXPECT_EQ(info.st_mode & 077, 0u);

    // A folder gets a link too.
    QFile::remove(opener + ".args");
    // The first launch's .args file is removed before this call, not after it; otherwise the wait
    // would end at once on the old arguments, or the new ones could be deleted.
    launcher->openWithDefaultApplication(folder() + "/Scans\\new");
    const QString folderLink = QUrl(openerArguments().value(1)).toLocalFile();
    EXPECT_TRUE(QFileInfo(folderLink).isSymLink());
    EXPECT_EQ(QFileInfo(folderLink).canonicalFilePath(), QFileInfo(folder() + "/Scans\\new").canonicalFilePath());

    // The application the opener starts may follow a link after the
    // launcher, or the whole program, is gone.
    launcher.reset();
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
    // Both links must still lead to their targets, so destroying the launcher may not remove them.
    EXPECT_EQ(QFileInfo(link).canonicalFilePath().toStdString(), QFileInfo(file).canonicalFilePath().toStdString());
    EXPECT_EQ(QFileInfo(folderLink).canonicalFilePath().toStdString(),
        QFileInfo(folder() + "/Scans\\new").canonicalFilePath().toStdString());
}

// A path the opener would misread goes to it only through a link; with no
// folder for links it does not go at all, neither as it is nor as an empty
// argument. The opener here cannot start, so any start shows in the log.
TEST_F(ShellLauncherImplTest, AMisreadPathWithoutALinkIsNotHandedToTheOpener)
{
    // The backslash is in the runtime folder's own name, so a link made there would have a path
    // the opener misreads just the same.
    const QString runtime = folder() + "/run\\time";
    ASSERT_TRUE(QDir().mkpath(runtime));
    ASSERT_TRUE(
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    const QString file = folder() + "/a\\0141.txt";
    ASSERT_TRUE(writeFile(file, "text\n"));

    lumora::test::LogCapture capture;
    Platform::ShellLauncherImpl launcher(noBus(), folder() + "/no-such-opener");
    launcher.openWithDefaultApplication(file);
    qputenv("XDG_RUNTIME_DIR", savedRuntime);

    // The launcher reports once that it has no place for a link. Since this opener cannot start,
    // any attempt, with whatever argument, would add a "Failed to start" record; zero of them
    // proves there was none.
    EXPECT_EQ(capture.count("Cannot make a private folder for links"), 1u);
    EXPECT_EQ(capture.count("Failed to start"), 0u);
}

// The data folders the opener is started with, from a stand-in that records
// its environment.
struct OpenerEnvironmentCase {
    const char* name;
    const char* dataDirs; // nullptr: unset
    const char* dataHome;
    // What the opener must see. The dash is what the script prints for an unset variable, so a
    // variable set to an empty text cannot pass for it.
    const char* seenDataDirs; // "-": unset
    const char* seenDataHome;
    // How many folders are dropped from both variables together; the launcher logs one information
    // record for each.
    int leftOut;
};

class ShellLauncherImplEnvironmentTest : public ShellLauncherImplTest,
                                         public ::testing::WithParamInterface<OpenerEnvironmentCase> {
protected:
    void SetUp() override
    {
        // Runs first because it sets the opener's path and makes the script executable. The text
        // is then replaced in the same file, which keeps its permissions.
        ShellLauncherImplTest::SetUp();
        // An empty optional records that the variable was unset, so TearDown can tell that from an
        // empty value.
        for (const char* name : {"XDG_DATA_DIRS", "XDG_DATA_HOME"})
            saved.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name))
                                                                     : std::nullopt);
        QFile script(opener);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // In the shell, ${NAME--} gives a dash only when NAME is unset. The script prints the two
        // variables, one a line, in place of arguments.
        script.write("#!/bin/sh\n"
                     "printf '%s\\n' \"${XDG_DATA_DIRS--}\" \"${XDG_DATA_HOME--}\" > \"$0.tmp\"\n"
                     "mv \"$0.tmp\" \"$0.args\"\n");
    }
    void TearDown() override
    {
        for (const auto& [name, value] : saved) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }

    // Null removes the variable, so a table row can ask for unset as well as for a value.
    static void put(const char* name, const char* value)
    {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }

    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved;
};

TEST_P(ShellLauncherImplEnvironmentTest, DataFoldersTheOpenerWouldSplitAreLeftOut)
{
    const OpenerEnvironmentCase& c = GetParam();
    // Both variables are set before the launcher exists, so it works with the row's values
    // whenever it reads them.
    put("XDG_DATA_DIRS", c.dataDirs);
    put("XDG_DATA_HOME", c.dataHome);
    lumora::test::LogCapture capture;
    Platform::ShellLauncherImpl launcher(noBus(), opener);
    launcher.openWithDefaultApplication(folder());
    // This script writes no argument count, so the list is just the two values, data folders
    // first.
    EXPECT_EQ(openerArguments(), (QStringList {c.seenDataDirs, c.seenDataHome}));
    const auto records = capture.records();
    EXPECT_EQ(static_cast<int>(records.size()), c.leftOut);
    for (const auto& record : records)
        EXPECT_EQ(record.severity, lumora::severity_level::info);
    // The launcher's own environment stays as it was.
    EXPECT_EQ(qEnvironmentVariableIsSet("XDG_DATA_DIRS"), c.dataDirs != nullptr);
    if (c.dataDirs) {
        EXPECT_EQ(qgetenv("XDG_DATA_DIRS"), QByteArray(c.dataDirs));
    }
}

// A shell splits unquoted text at blanks, tabs and newlines and expands *, ? and [ ] as patterns,
// so entries with these are dropped. In blank_entry, /opt/my apps/share goes, /usr/share stays and
// one record is logged. When no entry is left, as in only_blank_entries, the variable is unset
// rather than empty.
const OpenerEnvironmentCase openerEnvironmentCases[] = {
    {"blank_entry", "/opt/my apps/share:/usr/share", "/home/u/.local/share", "/usr/share", "/home/u/.local/share", 1},
    {"tab_and_newline_entries", "/a\tb:/usr/share:/c\nd", nullptr, "/usr/share", "-", 2},
    {"pattern_entries", "/opt/*/share:/usr/share:/opt/s?:/opt/[ab]", nullptr, "/usr/share", "-", 3},
    {"only_blank_entries", "/opt/x y:/opt/z w", nullptr, "-", "-", 2},
    {"blank_data_home", "/usr/share", "/home/u/my data", "/usr/share", "-", 1},
    {"control_plain_folders", "/usr/local/share:/usr/share", "/home/u/.local/share", "/usr/local/share:/usr/share",
        "/home/u/.local/share", 0},
    {"control_unset", nullptr, nullptr, "-", "-", 0},
};

INSTANTIATE_TEST_SUITE_P(Table, ShellLauncherImplEnvironmentTest, ::testing::ValuesIn(openerEnvironmentCases),
    [](const ::testing::TestParamInfo<OpenerEnvironmentCase>& info) { return std::string(info.param.name); });

// A data folder with a blank: xdg-open's generic opener would read its last
// word as a folder under the working folder, whose entry of the same name
// starts another program.
TEST_F(ShellLauncherImplXdgOpenTest, ADataFolderWithABlankDoesNotLetTheWorkingFolderChooseTheApplication)
{
    const QString work = path("work");
    ASSERT_TRUE(QDir().mkpath(path("my apps/applications")));
    ASSERT_TRUE(QDir().mkpath(path("system/applications")));
    ASSERT_TRUE(QDir().mkpath(work + "/apps/applications"));
    ASSERT_TRUE(QDir().mkpath(path("user-data")));
    // Moves the recorder's entry out of the user's data folder, so it can only be found through
    // XDG_DATA_DIRS, where the folder with the blank stands first.
    ASSERT_TRUE(QFile::rename(path("data/applications/rec.desktop"), path("system/applications/rec.desktop")));
    // Writes to the same record but puts "other " in front, so the final comparison shows which of
    // the two programs ran.
    ASSERT_TRUE(writeFile(path("bin/other"),
        "#!/bin/sh\nprintf 'other %s' \"$1\" > \"$0.tmp\"\nmv \"$0.tmp\" \"$(dirname \"$0\")/../record\"\n",
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    // The trap: split at its blank, "my apps" ends in the word apps, which as a relative path
    // leads to this entry under the working folder. It has the same name, rec.desktop, but starts
    // the other program.
    ASSERT_TRUE(writeFile(work + "/apps/applications/rec.desktop",
        "[Desktop Entry]\nType=Application\nName=Other\nExec=" + QFile::encodeName(path("bin/other")) + " %f\n"));
    set("XDG_DATA_HOME", path("user-data"));
    set("XDG_DATA_DIRS", path("my apps") + ':' + path("system"));
    const QString file = path("a.txt");
    ASSERT_TRUE(writeFile(file, "text\n"));

    const QString previous = QDir::currentPath();
    // The opener inherits the working folder at its start, so the change comes before the launch.
    ASSERT_TRUE(QDir::setCurrent(work));
    Platform::ShellLauncherImpl launcher(QDBusConnection(QStringLiteral("lumora-test-no-bus")), xdgOpen);
    launcher.openWithDefaultApplication(file);
    const QString got = recorded();
    // Put back only after recorded() has returned, so the opener's whole search runs while the
    // trap is in reach.
    QDir::setCurrent(previous);
    EXPECT_EQ(got.toStdString(), file.toStdString());
}

#include "ShellLauncherImpl_test.moc"

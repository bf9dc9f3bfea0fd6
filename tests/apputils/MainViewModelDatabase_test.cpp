// The application database's life cycle under the main view model: opening,
// moving a damaged file aside, and the failures that must leave the file alone.
#include "apputils/ApplicationDatabase.h"
#include "apputils/ApplicationDatabaseSQLite.h"
#include "apputils/MainViewModelWithDefaultAppDb.h"
#include "feedback/Analytics.h"
#include "feedback/NewsCenter.h"
#include "base/NotifyList.h"
#include "notification/Center.h"
#include "notification/Notification.h"
#include "notification/NotificationsFilter.h"
#include "platform/FakeDesktopNotifications.h"
#include "platform/PlatformServices.h"

#include "FailureInfo.h"
#include "LogCapture.h"
#include "ReadFaults.h"
#include "SqliteShell.h"
#include "TempDir.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "ParamName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <iostream>
#include <limits>
#include <random>
#include <string>
#include <vector>

using lumora::test::LogCapture;
using lumora::test::messageOf;
using lumora::test::sqliteShell;

namespace {

const QString kVersion = QStringLiteral("1.5.0.0280");

QString today()
{
    return QDate::currentDate().toString(Qt::ISODate);
}

// The fixed seed gives the same bytes in each run and each call, so a failure repeats. Such bytes
// do not start with SQLite's header, which makes the file damaged rather than empty.
QByteArray randomBytes(int size)
{
    std::mt19937 generator(20240305);
    QByteArray bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(generator() & 0xff);
    return bytes;
}

// True only if the file opened and took all the bytes. An existing file is truncated first, and
// QFile closes on return, so the next reader finds the content on disk.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened reads as empty, just like an empty one, so compare the result with
// content that is not empty.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The files of a folder other than the given ones.
QStringList otherEntries(const QString& folder, const QStringList& known)
{
    // Names in known that are absent are ignored, so callers can list the -wal and -shm companions
    // whether or not SQLite has left them there. Hidden entries and folders count too.
    QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& name : known)
        entries.removeAll(name);
    return entries;
}

class ViewModel : public AppUtils::Qml::MainViewModelWithDefaultAppDb {
public:
    ViewModel()
        : MainViewModelWithDefaultAppDb({}, {}, nullptr, QString())
    {
    }
    using MainViewModel::tryLoadAppDb;
};

// A view model whose own backup step fails, counting what it is asked.
class FailingBackupViewModel : public ViewModel {
public:
    // Refuses without touching the file, so the load takes the path of a failed backup while the
    // damaged file stays.
    bool backupAppDb() override
    {
        ++backups;
        return false;
    }
    // Counts and then runs the real creation, whose failure on a damaged file is what leads to the
    // backup.
    void createAppDb() override
    {
        ++creations;
        ViewModel::createAppDb();
    }
    int backups = 0;
    int creations = 0;
};

// Keeps the data and settings folders inside a temporary folder and collects the log, from which
// the tests read both messages and analytics events. The notification and news centres keep their
// stores after a view model lets go of its database, so a test that loads one takes the stores out
// again before it ends.
class MainViewModelDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString root = QString::fromStdString(dir.str());
        // Qt takes its data and configuration folders from these variables on Linux, so they are
        // set before a view model asks for its path; otherwise the tests would work on the user's
        // own files.
        qputenv("XDG_DATA_HOME", QFile::encodeName(root + "/data"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + "/config"));
        // As the program names them: without an organisation QSettings reports an access error.
        QCoreApplication::setOrganizationName(QStringLiteral("LumoraTest"));
        QCoreApplication::setApplicationName(QStringLiteral("LumoraTest"));
        QCoreApplication::setApplicationVersion(kVersion);
        Feedback::Analytics::create(nullptr, QStringLiteral("tracking"), QStringLiteral("client"),
            QStringLiteral("LumoraTest"), kVersion, 0);
        Feedback::NewsCenter::create(nullptr, QStringLiteral("news.json"));
        Platform::PlatformServices::setDesktopNotifications(std::make_unique<Platform::FakeDesktopNotifications>());
    }

    void TearDown() override
    {
        if (HasFailure())
            for (const auto& record : log.records())
                std::cerr << "log: " << record.message << "\n";
    }

    // Leaves out the Notification category, which would otherwise be counted among the events of
    // the load and upset the exact numbers the tests expect.
    std::vector<std::string> events() const
    {
        std::vector<std::string> result;
        for (const auto& record : log.records())
            if (record.channel == std::string("Feedback") && record.message.rfind("event ", 0) == 0
                && record.message.rfind("event category=Notification ", 0) != 0)
                result.push_back(record.message);
        return result;
    }

    std::size_t linesAtLeast(lumora::severity_level severity) const
    {
        const auto records = log.records();
        return std::count_if(records.begin(), records.end(), [&](const auto& r) { return r.severity >= severity; });
    }

    // A load that ends without a database: the exception, exactly two events,
    // the fatal line, nothing moved aside and nothing handed over.
    void expectFailedLoad(ViewModel& viewModel)
    {
        // Clears the log first, so the counts cover this load alone. A caller must not leave a
        // store in either centre, as the last checks want both empty. A failed assertion returns
        // to the caller, which then goes on with its own checks.
        log.clear();
        const auto failure = lumora::test::failureOf([&] { viewModel.loadAppDb(); });
        ASSERT_TRUE(failure);
        EXPECT_THROW(std::rethrow_exception(failure), std::runtime_error);
        EXPECT_EQ(messageOf(failure), "loadAppDb: Failed to create a backup");
        EXPECT_FALSE(viewModel.appDb());
        const auto sent = events();
        ASSERT_EQ(sent.size(), 2u);
        // The end of the label depends on the failure, so only the start is compared; the second
        // event is fixed and compared whole.
        EXPECT_EQ(sent[0].rfind("event category=Database action=Open Failed (createAppDb) label=", 0), 0u) << sent[0];
        EXPECT_EQ(sent[1], "event category=AppDatabase action=BackupFailed label=loadAppDb value= properties=");
        const auto fatal = log.containing("Backup has failed. Can't create application databases");
        ASSERT_EQ(fatal.size(), 1u);
        EXPECT_EQ(fatal[0].severity, lumora::severity_level::fatal);
        EXPECT_EQ(log.count("Backing up"), 0u);
        EXPECT_FALSE(Notification::Center::instance()->storage());
        EXPECT_FALSE(Feedback::NewsCenter::weakInstance()->storage());
    }

    lumora::test::TempDir dir;
    LogCapture log;
};

} // namespace

TEST_F(MainViewModelDatabaseTest, DatabasePathIsAppDbInTheWritableDataFolder)
{
    ViewModel viewModel;
    const QString expected = QString::fromStdString(dir.str()) + "/data/LumoraTest/LumoraTest/LumoraTest/app.db";
    EXPECT_EQ(viewModel.databasePath(), expected);
    // Asking for the path makes the folder but not the file. Other tests rely on this when they
    // write straight to the path.
    EXPECT_TRUE(QFileInfo(QFileInfo(expected).path()).isDir());
    EXPECT_FALSE(QFileInfo::exists(expected));
}

TEST_F(MainViewModelDatabaseTest, HealthyDatabaseOpensAtOnceWithoutLogLinesOrBackup)
{
    ViewModel viewModel;
    const QString path = viewModel.databasePath();
    AppUtils::Qml::ApplicationDatabaseSQLite::create(path.toStdString()).reset();
    ASSERT_EQ(sqliteShell(path.toStdString(), "INSERT INTO News VALUES('{kept}', 1)").exitCode, 0);
    log.clear();

    viewModel.loadAppDb();

    auto database = viewModel.appDb();
    ASSERT_TRUE(database);
    EXPECT_EQ(linesAtLeast(lumora::severity_level::warning), 0u);
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(otherEntries(QFileInfo(path).path(), {"app.db", "app.db-wal", "app.db-shm"}), QStringList());
    EXPECT_EQ(Notification::Center::instance()->storage(), database->notificationStorage());
    EXPECT_EQ(Feedback::NewsCenter::weakInstance()->storage(), database->newsStorage());

    // The centres hold the stores, and through them the connection.
    database.reset();
    viewModel.releaseAppDb();
    Notification::Center::instance()->setStorage(nullptr);
    Feedback::NewsCenter::weakInstance()->setStorage(nullptr);
    EXPECT_EQ(sqliteShell(path.toStdString(), "SELECT count(*) FROM News").output, "1");
}

TEST_F(MainViewModelDatabaseTest, UnreadableNotificationRowIsOnlyALogLine)
{
    ViewModel viewModel;
    const std::string path = viewModel.databasePath().toStdString();
    AppUtils::Qml::ApplicationDatabaseSQLite::create(path).reset();
    const std::string now = std::to_string(QDateTime::currentSecsSinceEpoch());
    // The first key has 15 bytes where the second has 16, which is what the reader objects to.
    // x'303037' is the text 007 stored as a blob; it must come out as text with its zeros.
    ASSERT_EQ(sqliteShell(path, "INSERT INTO Notifications VALUES(x'000102030405060708090a0b0c0d0e', 'damaged', 'd', 1, " +
                                    now + ", '');"
                                    "INSERT INTO Notifications VALUES(randomblob(16), 'kept', x'303037', 1, " + now + ", '')")
                  .exitCode,
        0);
    log.clear();

    ASSERT_FALSE(lumora::test::failureOf([&] { viewModel.loadAppDb(); }));

    ASSERT_TRUE(viewModel.appDb());
    Notification::NotificationsFilter* full = Notification::Center::instance()->userNotificationList();
    // One of the two rows is listed; the other costs a log line and nothing else. The last count
    // shows 2, so the unreadable row is skipped and not deleted.
    ASSERT_EQ(full->rowCount(), 1);
    auto* kept = full->index(0, 0).data(Qt::UserRole + 1).value<QObject*>();
    EXPECT_EQ(kept->property("title").toString(), "kept");
    EXPECT_EQ(kept->property("description").toString(), "007");
    EXPECT_EQ(log.count("sqlite: invalid object size"), 1u);

    viewModel.releaseAppDb();
    Notification::Center::instance()->setStorage(nullptr);
    Feedback::NewsCenter::weakInstance()->setStorage(nullptr);
    EXPECT_EQ(sqliteShell(path, "SELECT count(*) FROM Notifications").output, "2");
}

TEST_F(MainViewModelDatabaseTest, DamagedFileMovesToFirstFreeBackupNameAndFreshDatabaseOpens)
{
    ViewModel viewModel;
    const QString path = viewModel.databasePath();
    const QString folder = QFileInfo(path).path();
    const QByteArray garbage = randomBytes(4096);
    ASSERT_TRUE(writeFile(path, garbage));
    // The first name has no number and the next ones count from 1. With the plain name and _1
    // taken, the search has to stop at _2 and leave both existing files as they are.
    const QString taken0 = folder + "/app_" + kVersion + "_" + today() + ".db";
    const QString taken1 = folder + "/app_" + kVersion + "_" + today() + "_1.db";
    const QString backup = folder + "/app_" + kVersion + "_" + today() + "_2.db";
    ASSERT_TRUE(writeFile(taken0, "zero"));
    ASSERT_TRUE(writeFile(taken1, "one"));
    // Puts an entry in the list before the load, so that the count of 0 afterwards shows it was
    // cleared.
    Notification::Center::instance()->pushNotification({}, QString(), nullptr, false);

    viewModel.loadAppDb();

    ASSERT_TRUE(viewModel.appDb());
    const QString original = QString::fromStdString(dir.str()) + "/original";
    ASSERT_TRUE(writeFile(original, garbage));
    EXPECT_EQ(QProcess::execute(QStringLiteral("cmp"), {QStringLiteral("-s"), original, backup}), 0);
    EXPECT_EQ(readFile(taken0), "zero");
    EXPECT_EQ(readFile(taken1), "one");
    EXPECT_EQ(log.count("Backing up App Database from " + path.toStdString() + " to " + backup.toStdString()), 1u);
    const auto backingUp = log.containing("Backing up App Database");
    ASSERT_EQ(backingUp.size(), 1u);
    EXPECT_EQ(backingUp[0].severity, lumora::severity_level::warning);
    EXPECT_EQ(backingUp[0].message,
        "Backing up App Database from " + path.toStdString() + " to " + backup.toStdString());

    const auto sent = events();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].rfind("event category=Database action=Open Failed (createAppDb) label=", 0), 0u);
    // The label is a short code; the path stays in the local error line.
    EXPECT_EQ(sent[0].find(path.toStdString()), std::string::npos) << sent[0];
    EXPECT_EQ(log.count("createAppDb:"), 1u);

    // Handed over in order: the list is cleared, then the two stores follow.
    std::vector<std::string> handOver;
    // The message is tested first, so className is read only for the two messages of the
    // hand-over. The list is cleared before the new store arrives; the other way round, clearing
    // would reach a centre that already has the new store.
    for (const auto& record : log.records())
        if (record.message == "clearNotifications(false)" || record.message == "setStorage")
            handOver.push_back(*record.className + " " + record.message);
    EXPECT_EQ(handOver, (std::vector<std::string>{"Center clearNotifications(false)", "Center setStorage",
                            "NewsCenter setStorage"}));
    EXPECT_EQ(Notification::Center::instance()->notificationList()->count(), 0);
    EXPECT_EQ(Notification::Center::instance()->storage(), viewModel.appDb()->notificationStorage());

    viewModel.releaseAppDb();
    Notification::Center::instance()->setStorage(nullptr);
    Feedback::NewsCenter::weakInstance()->setStorage(nullptr);
    // cmp exits with 1 for files that differ and with 2 for trouble, so 1 also shows that both
    // could be read.
    EXPECT_EQ(QProcess::execute(QStringLiteral("cmp"), {QStringLiteral("-s"), backup, path}), 1);
    EXPECT_EQ(sqliteShell(path.toStdString(), "PRAGMA integrity_check").output, "ok");
}

// Where a dangling link at the first backup name points, outside the data folder.
struct DanglingLinkCase {
    const char* name;
    const char* target; // relative to the test's folder
    // With the folder there, a write through the link would create the target; without it, such a
    // write would fail. Both cases have to end the same way.
    bool targetFolderExists;
};

class DanglingLinkAtBackupName : public MainViewModelDatabaseTest,
                                 public ::testing::WithParamInterface<DanglingLinkCase> {
};

// The link takes its name as a file would: the damaged file goes to the next
// name, nothing is written through the link, and a fresh database opens.
TEST_P(DanglingLinkAtBackupName, DamagedFileMovesToTheNextNameAndTheLinkStaysAsItWas)
{
    const DanglingLinkCase& c = GetParam();
    ViewModel viewModel;
    const QString path = viewModel.databasePath();
    const QString folder = QFileInfo(path).path();
    const QString root = QString::fromStdString(dir.str());
    const QString target = root + "/" + c.target;
    if (c.targetFolderExists) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
    }
    const QByteArray garbage = randomBytes(4096);
    ASSERT_TRUE(writeFile(path, garbage));
    const QString link = folder + "/app_" + kVersion + "_" + today() + ".db";
    const QString backup = folder + "/app_" + kVersion + "_" + today() + "_1.db";
    // QFileInfo::exists follows a link and answers false when its target is missing, so by that
    // check alone the first name would look free. The link itself has to be noticed for the search
    // to go on to _1.
    ASSERT_TRUE(QFile::link(target, link));

    viewModel.loadAppDb();

    ASSERT_TRUE(viewModel.appDb());
    EXPECT_EQ(readFile(backup), garbage);
    // isSymLink and symLinkTarget look at the link itself, exists at the target: the link is
    // unchanged and nothing was created behind it.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
    EXPECT_FALSE(QFileInfo::exists(target));
    if (c.targetFolderExists) {
        EXPECT_EQ(otherEntries(QFileInfo(target).path(), {}), QStringList());
    }
    EXPECT_EQ(log.count("Backing up App Database from " + path.toStdString() + " to " + backup.toStdString()), 1u);

    viewModel.releaseAppDb();
    Notification::Center::instance()->setStorage(nullptr);
    Feedback::NewsCenter::weakInstance()->setStorage(nullptr);
    EXPECT_EQ(sqliteShell(path.toStdString(), "PRAGMA integrity_check").output, "ok");
}

INSTANTIATE_TEST_SUITE_P(MainViewModelDatabase, DanglingLinkAtBackupName,
    ::testing::Values(DanglingLinkCase{"IntoAnExistingFolder", "x/moved.db", true},
        DanglingLinkCase{"IntoAMissingFolder", "missing/moved.db", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainViewModelDatabaseTest, DatabaseHeldByAnotherConnectionStaysWhereItIs)
{
    ViewModel viewModel;
    const QString path = viewModel.databasePath();
    // Kept open to the end of the test, so the load meets a file in use. That is no damage, and
    // moving the file would take it from under the other connection.
    auto other = AppUtils::Qml::ApplicationDatabaseSQLite::create(path.toStdString());
    other->execute("CREATE TABLE held(x)");
    const QByteArray before = readFile(path);

    expectFailedLoad(viewModel);
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(otherEntries(QFileInfo(path).path(), {"app.db", "app.db-wal"}), QStringList());
}

// Reads past the first page that fail for a reason other than damage (here
// an access refused) fail the load and leave the file in place; once those
// pages are truly damaged, the file is moved aside.
TEST_F(MainViewModelDatabaseTest, UnreadablePagesStayWhereTheyAreAndDamagedOnesMoveAside)
{
    ViewModel viewModel;
    const QString path = viewModel.databasePath();
    const std::string file = path.toStdString();
    AppUtils::Qml::ApplicationDatabaseSQLite::create(file).reset();
    ASSERT_EQ(sqliteShell(file, "INSERT INTO News VALUES('{kept}', 1)").exitCode, 0);
    const QByteArray before = readFile(path);
    // The fault starts at offset 4096, so the file must reach beyond it or no read would fail.
    ASSERT_GT(before.size(), 4096);

    // The first 4096 bytes stay readable, so SQLite gets past the header and fails later with an
    // access error.
    lumora::test::ReadFaults::failPositionedReads(file, 4096, std::numeric_limits<off64_t>::max(), EACCES);
    expectFailedLoad(viewModel);
    lumora::test::ReadFaults::clear();
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(otherEntries(QFileInfo(path).path(), {"app.db", "app.db-wal", "app.db-shm"}), QStringList());
    EXPECT_EQ(sqliteShell(file, "SELECT count(*) FROM News").output, "1");

    // The second page overwritten: a table page whose cells cannot be.
    QByteArray damaged = before;
    // Bytes 4096 to 8191 are the second page; the rest keeps the content of the good file, so only
    // the reason for the failure differs from the first half.
    damaged[4096] = 0x0d;
    for (int i = 4097; i < 8192; ++i)
        damaged[i] = static_cast<char>(0xff);
    ASSERT_TRUE(writeFile(path, damaged));
    log.clear();

    viewModel.loadAppDb();

    ASSERT_TRUE(viewModel.appDb());
    const QString backup = QFileInfo(path).path() + "/app_" + kVersion + "_" + today() + ".db";
    EXPECT_EQ(readFile(backup), damaged);
    EXPECT_EQ(log.count("Backing up App Database from " + file + " to " + backup.toStdString()), 1u);
    viewModel.releaseAppDb();
    Notification::Center::instance()->setStorage(nullptr);
    Feedback::NewsCenter::weakInstance()->setStorage(nullptr);
    // The row went aside with the damaged file; the fresh database has none.
    EXPECT_EQ(sqliteShell(file, "SELECT count(*) FROM News").output, "0");
}

// A layout mark that is no whole number fails the load as a file that cannot
// be opened does: no store is made, nothing is moved aside, and the news
// table keeps its layout, rows and mark.
TEST_F(MainViewModelDatabaseTest, LayoutMarkThatIsNoWholeNumberFailsTheLoadAndStaysAsItIs)
{
    ViewModel viewModel;
    const std::string path = viewModel.databasePath().toStdString();
    // Laid out by hand before the load: the news table has the column watched where a new one has
    // state, and the mark StorageVersion holds a word. The load has to stop there instead of
    // guessing the layout.
    ASSERT_EQ(sqliteShell(path, "CREATE TABLE meta (name TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID;"
                                "INSERT INTO meta VALUES('StorageVersion', 'one');"
                                "CREATE TABLE News (id BLOB PRIMARY KEY, watched INT) WITHOUT ROWID;"
                                "INSERT INTO News VALUES('{00000000-0000-0000-0000-00000000000a}', 1)")
                  .exitCode,
        0);

    expectFailedLoad(viewModel);
    EXPECT_EQ(log.count("StorageVersion \"one\" is no layout version; the database is left as it is"), 1u);
    EXPECT_EQ(otherEntries(QFileInfo(QString::fromStdString(path)).path(), {"app.db", "app.db-wal", "app.db-shm"}),
        QStringList());
    // No NewsStorageVersion appears, so the news layout was not taken forward.
    // NotificationsStorageVersion=1 is there because the notification mark is written before the
    // load fails. N sorts before S.
    EXPECT_EQ(sqliteShell(path, "SELECT name || '=' || value FROM meta WHERE name LIKE '%StorageVersion' ORDER BY name;"
                                "SELECT id || '=' || watched FROM News")
                  .output,
        "NotificationsStorageVersion=1\nStorageVersion=one\n{00000000-0000-0000-0000-00000000000a}=1");
}

TEST_F(MainViewModelDatabaseTest, FolderInPlaceOfTheDatabaseStaysWhereItIs)
{
    ViewModel viewModel;
    const QString path = viewModel.databasePath();
    // The inner folder makes the directory non-empty, so it would show if the load had removed or
    // replaced it.
    ASSERT_TRUE(QDir().mkpath(path + "/inside"));

    expectFailedLoad(viewModel);
    EXPECT_TRUE(QFileInfo(path + "/inside").isDir());
    EXPECT_EQ(otherEntries(QFileInfo(path).path(), {"app.db"}), QStringList());
}

TEST_F(MainViewModelDatabaseTest, FailedBackupOfDamagedFileTriesNoSecondCreation)
{
    FailingBackupViewModel viewModel;
    const QString path = viewModel.databasePath();
    const QByteArray garbage = randomBytes(4096);
    ASSERT_TRUE(writeFile(path, garbage));

    expectFailedLoad(viewModel);
    // One refused creation leads to one backup attempt, and its failure ends the load. A second
    // creation would meet the same damaged file.
    EXPECT_EQ(viewModel.backups, 1);
    EXPECT_EQ(viewModel.creations, 1);
    EXPECT_EQ(readFile(path), garbage);
}

TEST_F(MainViewModelDatabaseTest, MissingDataFolderOpensNothingAnywhere)
{
    // A file where the data folder would go: no folder can be made there.
    const QString blocker = QString::fromStdString(dir.str()) + "/data";
    ASSERT_TRUE(writeFile(blocker, "not a folder"));
    // An empty folder joined with the file name would give /app.db. The file is looked for only if
    // it was not there before, since one that existed says nothing about this load.
    const bool rootDatabaseExisted = QFileInfo::exists(QStringLiteral("/app.db"));
    ViewModel viewModel;
    EXPECT_TRUE(viewModel.databasePath().isEmpty());

    expectFailedLoad(viewModel);
    EXPECT_EQ(readFile(blocker), "not a folder");
    if (!rootDatabaseExisted) {
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/app.db")));
    }
}

TEST_F(MainViewModelDatabaseTest, ReleaseAndRecreateKeepOneDatabase)
{
    ViewModel viewModel;
    viewModel.createAppDb();
    const auto first = viewModel.appDb();
    ASSERT_TRUE(first);
    viewModel.releaseAppDb();
    EXPECT_FALSE(viewModel.appDb());
    // With the view model's pointer gone, first is the last owner, so createAppDb() and
    // releaseAppDb() keep no further copy.
    EXPECT_EQ(first.use_count(), 1);
}

struct BackupNameCase {
    const char* path;
    int n;
    const char* expected; // "%v" the version, "%d" today's date
};

class BackupFileNameTest : public ::testing::TestWithParam<BackupNameCase> {
};

TEST_P(BackupFileNameTest, JoinsPathVersionDateAndNumber)
{
    QCoreApplication::setApplicationVersion(kVersion);
    const BackupNameCase& c = GetParam();
    QString expected = QString::fromUtf8(c.expected);
    // The date is known only at run time, so the cases hold marks: /data/app_%v_%d_1.db becomes
    // /data/app_1.5.0.0280_ followed by today's date and _1.db.
    expected.replace("%v", kVersion).replace("%d", today());
    EXPECT_EQ(AppUtils::Qml::MainViewModel::backupFileName(QString::fromUtf8(c.path), c.n), expected);
}

// The insertion goes before the last dot: app.tar.db splits into app.tar and .db. Without a dot it
// goes to the end, and a dot that ends the name has no extension after it, so "app." gives "app._"
// and then the version.
INSTANTIATE_TEST_SUITE_P(Names, BackupFileNameTest,
    ::testing::Values(BackupNameCase{"/data/app.db", 0, "/data/app_%v_%d.db"},
        BackupNameCase{"/data/app.db", 1, "/data/app_%v_%d_1.db"},
        BackupNameCase{"/data/app.db", 2, "/data/app_%v_%d_2.db"},
        BackupNameCase{"/data/appdb", 0, "/data/appdb_%v_%d"},
        BackupNameCase{"/data/appdb", 3, "/data/appdb_%v_%d_3"},
        BackupNameCase{"/data/app.", 0, "/data/app._%v_%d"},
        BackupNameCase{"/data/app.tar.db", 0, "/data/app.tar_%v_%d.db"}),
    [](const auto& info) { return lumora::test::paramName(info.param.path, info.param.n); });

/*
 * Runs the crash report database on real folders in a temporary directory and compares its answers
 * with what is then on disk. A test opens the database first, puts files into its folders by hand,
 * and then lists, moves, cleans up or changes settings. Two database objects on one folder play
 * two writers or two uploaders. Failing system calls are brought about in a child process, and
 * failing locks by a fault that ends with its scope, so neither reaches another test.
 */
#include "CrashTestSupport.h"
#include "LockFaults.h"
#include "RefusedCalls.h"

#include "platform/crash/ReportDatabase.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

using namespace lumora::test;
using namespace std::chrono_literals;
using Platform::Crash::ReportDatabase;

namespace {

// The stream is a temporary, so the file is flushed and closed when the statement ends and the
// next call can read all of it. Content already there is replaced.
void writeFile(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

// Sorted, so that a comparison does not depend on the order in which the listing gives its
// reports.
std::vector<std::string> ids(const ReportDatabase::Listing& listing)
{
    std::vector<std::string> result;
    for (const auto& report : listing.reports)
        result.push_back(report.id);
    std::sort(result.begin(), result.end());
    return result;
}

// The mask drops the file type and keeps the permission, set-id and sticky bits: a private folder
// gives 0700, not 040700, and a stray special bit would still show.
mode_t modeOf(const std::string& path)
{
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// GoogleTest makes a new fixture object for each test, so no test sees the files of another.
class ReportDatabaseTest : public ::testing::Test {
protected:
    // This folder does not exist until a test opens a database on it, so open has to create it.
    std::string folder() const { return (dir_ / "crashdb").string(); }

    TempDir dir_;
};

TEST_F(ReportDatabaseTest, OpenMakesPrivateFoldersAndDefaultSettings)
{
    ReportDatabase database;
    // The slash at the end is dropped: folder() gives the name without it, and paths built from it
    // have no double slash.
    ASSERT_TRUE(database.open(folder() + "/"));
    EXPECT_EQ(database.folder(), folder());
    EXPECT_EQ(folderEntries(folder()),
        (std::vector<std::string>{"completed", "pending", "settings.json", "settings.lock"}));
    EXPECT_EQ(modeOf(folder()), 0700u);
    EXPECT_EQ(modeOf(database.pendingFolder()), 0700u);
    EXPECT_EQ(modeOf(database.completedFolder()), 0700u);
    EXPECT_EQ(modeOf(folder() + "/settings.json"), 0600u);
    EXPECT_EQ(modeOf(folder() + "/settings.lock"), 0600u);
    const auto settings = database.settings();
    EXPECT_TRUE(settings.known());
    EXPECT_FALSE(settings.uploadsEnabled);
    EXPECT_EQ(settings.lastUploadAttempt, 0);
}

TEST_F(ReportDatabaseTest, FolderThatCannotBeMadeGivesFalse)
{
    writeFile((dir_ / "file").string(), "x");
    ReportDatabase database;
    // A regular file stands where a parent folder is needed, so the creation fails for every user,
    // root included; taking away permissions would not stop root.
    EXPECT_FALSE(database.open((dir_ / "file" / "crashdb").string()));
    EXPECT_FALSE(database.isOpen());
    // A database that is not open answers with a listing that is not ok, so it cannot be mistaken
    // for one that holds no reports.
    EXPECT_FALSE(database.pendingReports().ok);
    EXPECT_FALSE(database.setUploadsEnabled(true));
}

// Names that do not say by themselves where the database is: nothing is made
// under the working folder (the test's own) nor where ".." leads.
struct RefusedFolderCase {
    const char* name;
    // A function rather than a string, since the temporary folder is known only once the test
    // runs, after the parameters were registered.
    std::function<std::string(const std::string& dir)> folder;
};

class ReportDatabaseRefusedFolderTest : public ::testing::TestWithParam<RefusedFolderCase> {
protected:
    TempDir dir_;
};

TEST_P(ReportDatabaseRefusedFolderTest, IsRefusedAndNothingIsMade)
{
    ASSERT_EQ(mkdir((dir_ / "data").string().c_str(), 0700), 0);
    // Given a null buffer, getcwd allocates the result itself, which is why it is released with
    // free below.
    char* previous = getcwd(nullptr, 0);
    ASSERT_NE(previous, nullptr);
    // The working folder becomes "data", so a relative name taken by mistake would leave its
    // folders inside this test's own directory, where the last two checks find them.
    ASSERT_EQ(chdir((dir_ / "data").string().c_str()), 0);

    // For "UpInTheMiddle" this is dir/data/../crashdb, which the system would resolve to
    // dir/crashdb. "RelativeUp" leads to the same place from the working folder. Both would show
    // as a second entry beside "data".
    const std::string folder = GetParam().folder(dir_.str());
    EXPECT_FALSE(ReportDatabase::isUsableFolder(folder)) << folder;
    ReportDatabase database;
    EXPECT_FALSE(database.open(folder)) << folder;
    EXPECT_FALSE(database.isOpen());
    EXPECT_FALSE(database.pendingReports().ok);

    // The working folder belongs to the whole process, so it is put back before the checks on the
    // disk. EXPECT rather than ASSERT keeps a failure here from skipping the free.
    EXPECT_EQ(chdir(previous), 0);
    std::free(previous);
    EXPECT_EQ(folderEntries(dir_.str()), std::vector<std::string>{"data"});
    EXPECT_TRUE(folderEntries((dir_ / "data").string()).empty());
}

INSTANTIATE_TEST_SUITE_P(Folders, ReportDatabaseRefusedFolderTest,
    ::testing::Values(
        // An empty data folder with "/../crashdb" appended.
        RefusedFolderCase{"UpFromTheRoot", [](const std::string& dir) { return "/.." + dir + "/crashdb"; }},
        RefusedFolderCase{"UpInTheMiddle", [](const std::string& dir) { return dir + "/data/../crashdb"; }},
        RefusedFolderCase{"UpAtTheEnd", [](const std::string& dir) { return dir + "/data/crashdb/.."; }},
        RefusedFolderCase{"UpWithATrailingSlash", [](const std::string& dir) { return dir + "/data/crashdb/../"; }},
        RefusedFolderCase{"Relative", [](const std::string&) { return std::string("crashdb"); }},
        RefusedFolderCase{"RelativeUp", [](const std::string&) { return std::string("../crashdb"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportDatabaseTest, ListsOnlyCompleteReportsOfEachFolder)
{
    ReportDatabase database;
    ASSERT_TRUE(database.open(folder()));
    // Three dumps make three reports, of which only a1 has a .meta. Of the names added below, d4
    // still has its temporary suffix, e5 has no dump, notes.txt is no dump at all, and folder.dmp
    // has the right name but is a folder. None of these may be listed.
    for (const char* id : {"a1", "b2", "c3"})
        writeFile(database.pendingFolder() + "/" + id + ".dmp", "MDMP");
    writeFile(database.pendingFolder() + "/a1.meta", "{}");
    writeFile(database.pendingFolder() + "/d4.dmp.tmp", "MDMP");
    writeFile(database.pendingFolder() + "/notes.txt", "unrelated");
    writeFile(database.pendingFolder() + "/e5.meta", "{}");
    mkdir((database.pendingFolder() + "/folder.dmp").c_str(), 0700);
    for (const char* id : {"x1", "y2"})
        writeFile(database.completedFolder() + "/" + id + ".dmp", "MDMP");

    const auto pending = database.pendingReports();
    ASSERT_TRUE(pending.ok);
    EXPECT_EQ(ids(pending), (std::vector<std::string>{"a1", "b2", "c3"}));
    for (const auto& report : pending.reports) {
        EXPECT_EQ(report.dumpPath, database.pendingFolder() + "/" + report.id + ".dmp");
        // A report without a .meta is still listed, with an empty metaPath.
        EXPECT_EQ(report.metaPath, report.id == "a1" ? database.pendingFolder() + "/a1.meta" : "");
    }
    const auto completed = database.completedReports();
    ASSERT_TRUE(completed.ok);
    EXPECT_EQ(ids(completed), (std::vector<std::string>{"x1", "y2"}));
}

// A folder whose listing fails is not known to hold no report: the listing
// is not ok, and no reports are given.
TEST_F(ReportDatabaseTest, AListingThatFailsIsNotOk)
{
    // In this style the child starts the test program anew and runs this test up to the statement,
    // instead of going on from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ReportDatabase database;
    ASSERT_TRUE(database.open(folder()));
    writeFile(database.pendingFolder() + "/a1.dmp", "MDMP");
    // The child's exit code tells the outcomes apart: 1 when the refusal could not be set up, 2
    // when the listing was wrong, 0 when it was right. The report a1 is there, so an empty list
    // that claimed to be ok would be a false answer. The refusal ends with the child.
    EXPECT_EXIT(
        {
            if (!refuseCalls({{SYS_getdents64, EIO}}))
                ::_exit(1);
            const auto pending = database.pendingReports();
            ::_exit(!pending.ok && pending.reports.empty() ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}

// Settings whose file's status cannot be read say so, not that they are
// no regular file.
TEST_F(ReportDatabaseTest, SettingsWhoseStatusCannotBeReadTellTheError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ReportDatabase database;
    ASSERT_TRUE(database.open(folder()));
    // The refusal is set up after open, so that only the reading of the settings meets it. The
    // whole text is compared, since it has to name the file and give the system's cause; a wrong
    // text exits with 2.
    EXPECT_EXIT(
        {
            if (!refuseCalls({{SYS_newfstatat, EIO}}))
                ::_exit(1);
            const auto settings = database.settings();
            ::_exit(settings.problem == database.settingsPath() + " cannot be read: " + std::strerror(EIO) ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}

// Whatever is at <id>.meta is the report's, even what cannot be read as a
// file: only a missing one is no .meta.
TEST_F(ReportDatabaseTest, MetaThatIsThereButNoFileKeepsItsPath)
{
    ReportDatabase database;
    ASSERT_TRUE(database.open(folder()));
    for (const char* id : {"file", "folder", "dangling", "none"})
        writeFile(database.pendingFolder() + "/" + id + ".dmp", "MDMP");
    writeFile(database.pendingFolder() + "/file.meta", "{}");
    ASSERT_EQ(mkdir((database.pendingFolder() + "/folder.meta").c_str(), 0700), 0);
    // The link's target does not exist. A check that followed the link would find nothing and
    // report no .meta, yet the path is expected, so the entry itself has to be looked at.
    ASSERT_EQ(symlink((dir_ / "nowhere").c_str(), (database.pendingFolder() + "/dangling.meta").c_str()), 0);

    const auto pending = database.pendingReports();
    ASSERT_TRUE(pending.ok);
    ASSERT_EQ(ids(pending), (std::vector<std::string>{"dangling", "file", "folder", "none"}));
    for (const auto& report : pending.reports) {
        SCOPED_TRACE(report.id);
        EXPECT_EQ(report.metaPath, report.id == "none" ? "" : database.pendingFolder() + "/" + report.id + ".meta");
    }
}

// The first database is destroyed at the end of its block, so the values read by the second come
// from the file. Setting one field afterwards must leave the other at its stored value.
TEST_F(ReportDatabaseTest, SettingsRoundTripAndSurviveReopening)
{
    {
        ReportDatabase database;
        ASSERT_TRUE(database.open(folder()));
        ASSERT_TRUE(database.setUploadsEnabled(true));
        ASSERT_TRUE(database.setLastUploadAttempt(1765700000));
    }
    ReportDatabase database;
    ASSERT_TRUE(database.open(folder()));
    auto settings = database.settings();
    EXPECT_TRUE(settings.uploadsEnabled);
    EXPECT_EQ(settings.lastUploadAttempt, 1765700000);
    ASSERT_TRUE(database.setUploadsEnabled(false));
    settings = database.settings();
    EXPECT_FALSE(settings.uploadsEnabled);
    EXPECT_EQ(settings.lastUploadAttempt, 1765700000);
    // Only the settings file and its lock remain: the temporary files were renamed.
    EXPECT_EQ(folderEntries(folder()),
        (std::vector<std::string>{"completed", "pending", "settings.json", "settings.lock"}));
}

// A readable object gives its fields, and a missing field, like a missing
// file, has its default. A file that cannot be read, or that holds a field of
// another type, is unknown: it reads as uploads off, and neither a setter nor
// opening the database again replaces it, since the field a setter does not
// set would be lost.
TEST_F(ReportDatabaseTest, SettingsAreUnknownWhereAFieldCannotBeReadAndAreThenLeftAsTheyAre)
{
    const std::string consented = "{\"uploads_enabled\": true, \"last_upload_attempt\": 1765700000}";
    enum Kind { Missing, File, Folder, Link };
    // The last two fields default to uploads off and time 0, which is what every unknown file has
    // to read as; those rows therefore give only the first four values.
    struct Case {
        const char* name;
        std::string text;
        Kind kind;
        bool known;
        bool uploadsEnabled = false;
        std::int64_t lastUploadAttempt = 0;
    };
    // The first 30 characters of the consented text end inside the second key, after "las", so the
    // switch is complete but the object is not. 18446744073709551615 is 2^64 - 1, more than a
    // signed 64-bit time can hold. The row over the size limit is valid JSON followed by 70000
    // spaces, so its length alone makes it unknown. In most of the unknown rows one field would
    // still be readable, but it must not be used by itself.
    const Case cases[] = {
        {"no file", "", Missing, true},
        {"empty object", "{}", File, true},
        {"switch alone", "{\"uploads_enabled\": true}", File, true, true, 0},
        {"time alone and another key", "{\"last_upload_attempt\": 1765700000, \"other\": [1]}", File, true, false,
            1765700000},
        {"both", consented + "\n", File, true, true, 1765700000},
        {"garbled", "not json {", File, false},
        {"empty", "", File, false},
        {"truncated", consented.substr(0, 30), File, false},
        {"not an object", "[true, 5]", File, false},
        {"switch of another type", "{\"uploads_enabled\": \"yes\", \"last_upload_attempt\": 1765700000}", File, false},
        {"switch null", "{\"uploads_enabled\": null, \"last_upload_attempt\": 1765700000}", File, false},
        {"time of another type", "{\"uploads_enabled\": true, \"last_upload_attempt\": 1.5}", File, false},
        {"time as text", "{\"uploads_enabled\": true, \"last_upload_attempt\": \"1765700000\"}", File, false},
        {"time out of range", "{\"uploads_enabled\": true, \"last_upload_attempt\": 18446744073709551615}", File,
            false},
        {"over the size limit", consented + std::string(70000, ' '), File, false},
        {"a folder", "", Folder, false},
        {"a symbolic link", consented, Link, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string databaseFolder = (dir / "crashdb").string();
        ReportDatabase database;
        ASSERT_TRUE(database.open(databaseFolder));
        const std::string path = database.settingsPath();
        // open has already made a settings file. It has to go first, since mkdir and symlink fail
        // on a name that exists, and its absence is itself the first case.
        ASSERT_TRUE(database.removeSettings());
        const std::string target = (dir / "elsewhere.json").string();
        if (c.kind == File)
            writeFile(path, c.text);
        else if (c.kind == Folder)
            ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
        else if (c.kind == Link) {
            // The target holds readable settings with uploads on, so only the link itself can make
            // the result unknown.
            writeFile(target, c.text);
            ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
        }

        const auto settings = database.settings();
        EXPECT_EQ(settings.known(), c.known) << settings.problem;
        EXPECT_EQ(settings.uploadsEnabled, c.uploadsEnabled);
        EXPECT_EQ(settings.lastUploadAttempt, c.lastUploadAttempt);
        if (c.known) {
            // A new file has both fields; an existing one keeps its members.
            auto expected = c.kind == Missing ? nlohmann::json{{"uploads_enabled", false}}
                                              : nlohmann::json::parse(c.text);
            // Setting the time must leave everything else alone: "other": [1] is still there
            // afterwards, and the empty object gains the time but no switch.
            expected["last_upload_attempt"] = 42;
            ASSERT_TRUE(database.setLastUploadAttempt(42));
            EXPECT_EQ(nlohmann::json::parse(fileContent(path)), expected);
            continue;
        }
        // The problem has to name the settings file, so that whoever reads the message can find
        // it.
        EXPECT_NE(settings.problem.find(path), std::string::npos) << settings.problem;
        std::string failure;
        // A refused setter gives the same reason as the reading did. Turning uploads off is
        // refused as well: writing a new file would throw away a time that may still be in the old
        // one.
        EXPECT_FALSE(database.setUploadsEnabled(true, &failure));
        EXPECT_EQ(failure, settings.problem);
        EXPECT_FALSE(database.setUploadsEnabled(false));
        EXPECT_FALSE(database.setLastUploadAttempt(42));
        // Unknown settings do not keep the database from opening, so its reports stay within
        // reach. The checks below show that this second open did not put default settings in place
        // of what is there.
        ReportDatabase reopened;
        EXPECT_TRUE(reopened.open(databaseFolder));

        struct stat info {};
        // lstat looks at the link itself; stat would follow it and report the regular file behind
        // it.
        ASSERT_EQ(lstat(path.c_str(), &info), 0);
        if (c.kind == File)
            EXPECT_EQ(fileContent(path), c.text);
        else if (c.kind == Folder)
            EXPECT_TRUE(S_ISDIR(info.st_mode));
        else
            EXPECT_TRUE(S_ISLNK(info.st_mode));
        // For the link, the target must be unchanged too, so no setter wrote through it. For the
        // other kinds there is no such file, and its content reads as empty.
        EXPECT_EQ(fileContent(target), c.kind == Link ? c.text : "");
    }
}

// A newer release's members (after a rollback) are written back as they were
// by both setters, beside the changed fields.
TEST_F(ReportDatabaseTest, SettersKeepMembersOfAnotherRelease)
{
    ReportDatabase database;
    ASSERT_TRUE(database.open(folder()));
    const std::string path = database.settingsPath();
    // The extra members cover a string, a number and a nested object with a fraction and a null,
    // so a copy that handled only flat or simple values would show.
    writeFile(path,
        R"({"uploads_enabled":true,"last_upload_attempt":5,"client_id":"newer-release-id","layout":2,)"
        R"("limits":{"per_hour":[1,2.5,null]}})");

    ASSERT_TRUE(database.setUploadsEnabled(false));
    ASSERT_TRUE(database.setLastUploadAttempt(9));

    const auto expected = nlohmann::json::parse(R"({"uploads_enabled":false,"last_upload_attempt":9,)"
        R"("client_id":"newer-release-id","layout":2,"limits":{"per_hour":[1,2.5,null]}})");
    // Parsed values are compared rather than text, so spacing and the order of members may change.
    EXPECT_EQ(nlohmann::json::parse(fileContent(path)), expected);
    const auto settings = database.settings();
    EXPECT_TRUE(settings.known()) << settings.problem;
    EXPECT_FALSE(settings.uploadsEnabled);
    EXPECT_EQ(settings.lastUploadAttempt, 9);
}

// The program sets the switch while the crash handler records its attempts:
// each writer reads back its own last value every time, which a change
// written over the other's would lose.
TEST_F(ReportDatabaseTest, WritersOfTheTwoFieldsLoseNoChangeOfTheOther)
{
    // Two objects on one folder, each used by one thread, so that neither can count on values kept
    // in the other's memory.
    ReportDatabase program;
    ReportDatabase handler;
    ASSERT_TRUE(program.open(folder()));
    ASSERT_TRUE(handler.open(folder()));
    constexpr int rounds = 400;
    // Failures are counted instead of checked on the spot, and the counters are atomic because
    // both threads add to failedWrites.
    std::atomic<int> lostSwitches{0};
    std::atomic<int> lostTimes{0};
    std::atomic<int> failedWrites{0};
    std::thread consent([&] {
        for (int i = 1; i <= rounds; ++i) {
            // Round 1 expects the default, off, and then switches on. Round 2 expects on and
            // switches off, and so forth: an even round finds what the odd one before it wrote.
            if (program.settings().uploadsEnabled != (i % 2 == 0))
                ++lostSwitches;
            if (!program.setUploadsEnabled(i % 2 == 1))
                ++failedWrites;
        }
    });
    for (int i = 1; i <= rounds; ++i) {
        // Round 1 expects the default time 0, and each later round the number written in the round
        // before. An older number would mean that the other writer had put back a stale copy.
        if (handler.settings().lastUploadAttempt != i - 1)
            ++lostTimes;
        if (!handler.setLastUploadAttempt(i))
            ++failedWrites;
    }
    // Joined before the counters and the final settings are read, since the other thread may still
    // be writing. 400 rounds end on an even one, so the switch has to be off and the time 400.
    consent.join();
    EXPECT_EQ(lostSwitches, 0);
    EXPECT_EQ(lostTimes, 0);
    EXPECT_EQ(failedWrites, 0);
    const auto settings = program.settings();
    EXPECT_EQ(settings.uploadsEnabled, rounds % 2 == 1);
    EXPECT_EQ(settings.lastUploadAttempt, rounds);
}

TEST_F(ReportDatabaseTest, MovingToCompletedKeepsThePair)
{
    ReportDatabase database;
    ASSERT_TRUE(database.open(folder()));
    writeFile(database.pendingFolder() + "/r1.dmp", "dump");
    writeFile(database.pendingFolder() + "/r1.meta", "meta");
    writeFile(database.pendingFolder() + "/r2.dmp", "dump only");

    // The dump decides whether there is a report to move: r1 takes its .meta along, r2 moves
    // without one, and r3, which has no dump, gives false.
    EXPECT_TRUE(database.moveToCompleted("r1"));
    EXPECT_TRUE(database.moveToCompleted("r2"));
    EXPECT_FALSE(database.moveToCompleted("r3"));
    EXPECT_FALSE(database.moveToCompleted("../pending/r1"));
    // A name that leads back to a report already moved moves nothing.
    EXPECT_FALSE(database.moveToCompleted("../completed/r1"));
    EXPECT_EQ(folderEntries(database.pendingFolder()), std::vector<std::string>{});
    EXPECT_EQ(folderEntries(database.completedFolder()), (std::vector<std::string>{"r1.dmp", "r1.meta", "r2.dmp"}));
    EXPECT_EQ(fileContent(database.completedFolder() + "/r1.meta"), "meta");
    EXPECT_EQ(ids(database.completedReports()), (std::vector<std::string>{"r1", "r2"}));
}

// Only what no writer will finish goes: a .meta with nothing at its dump's
// name and a crash's temporary file once a day old, a temporary settings
// file at once (its writer held the settings lock, now free). A .meta
// beside a dump, even one that is no file, or with a time to come, stays.
TEST_F(ReportDatabaseTest, RemovesLeftoversOfDeadWritersOnly)
{
    ReportDatabase database;
    ASSERT_TRUE(database.open(folder()));
    enum class Age { Fresh, TwoDays, ToCome };
    enum class Kind { File, Folder };
    // Each row is a file or folder to make, its age, and whether the cleanup has to take it. The
    // pairs differ in one point: old.meta and recent.meta in age, old.meta and paired.meta in
    // having a dump. For settings files the suffix counts: six letters or digits go even when
    // fresh, while seven characters, a hyphen among them or "bak" stay at any age.
    const struct {
        const char* path; // under the database folder
        Age age;
        Kind kind;
        bool removed;
    } cases[] = {
        {"pending/old.meta", Age::TwoDays, Kind::File, true},
        {"pending/recent.meta", Age::Fresh, Kind::File, false},
        {"pending/later.meta", Age::ToCome, Kind::File, false},
        {"pending/paired.meta", Age::TwoDays, Kind::File, false},
        {"pending/paired.dmp", Age::TwoDays, Kind::File, false},
        {"pending/odd.meta", Age::TwoDays, Kind::File, false},
        {"pending/odd.dmp", Age::TwoDays, Kind::Folder, false},
        {"pending/folder.meta", Age::TwoDays, Kind::Folder, false},
        {"pending/old.dmp.tmp", Age::TwoDays, Kind::File, true},
        {"pending/old.meta.tmp", Age::TwoDays, Kind::File, true},
        {"pending/live.dmp.tmp", Age::Fresh, Kind::File, false},
        {"pending/live.meta.tmp", Age::Fresh, Kind::File, false},
        {"pending/notes.txt", Age::TwoDays, Kind::File, false},
        {"completed/gone.meta", Age::TwoDays, Kind::File, true},
        {"completed/kept.meta", Age::TwoDays, Kind::File, false},
        {"completed/kept.dmp", Age::TwoDays, Kind::File, false},
        {"settings.json.Ab12Cd", Age::Fresh, Kind::File, true},
        {"settings.json.bak", Age::TwoDays, Kind::File, false},
        {"settings.json.Ab12Cd7", Age::TwoDays, Kind::File, false},
        {"settings.json.Ab-2Cd", Age::TwoDays, Kind::File, false},
    };
    // Taken once, so that all rows are dated from the same moment. 48 hours either way is far from
    // the limit of one day, and a slow run cannot change a result.
    const auto now = std::filesystem::file_time_type::clock::now();
    std::vector<std::string> removed;
    // What open makes itself is expected to stay, so the list starts with it.
    std::vector<std::string> kept = {"completed", "pending", "settings.json", "settings.lock"};
    for (const auto& c : cases) {
        const std::string path = folder() + "/" + c.path;
        if (c.kind == Kind::Folder)
            ASSERT_EQ(mkdir(path.c_str(), 0700), 0) << path;
        else
            writeFile(path, "{}");
        // Dated only after the content is written, since writing sets the time to now.
        if (c.age != Age::Fresh)
            std::filesystem::last_write_time(path, c.age == Age::TwoDays ? now - 48h : now + 48h);
        (c.removed ? removed : kept).push_back(c.path);
    }

    const auto leftovers = database.removeLeftovers();
    // The two lists are joined for one comparison with the expected paths. Below, the folder and
    // its slash are cut off, so that "pending/old.meta" has the form used in the table.
    std::vector<std::string> taken = leftovers.metas;
    taken.insert(taken.end(), leftovers.temporaries.begin(), leftovers.temporaries.end());
    for (auto& path : taken)
        path = path.substr(folder().size() + 1);
    std::sort(taken.begin(), taken.end());
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(taken, removed);
    // The joined comparison cannot tell in which list a path came, so this checks that the
    // temporary files were not counted as metas.
    for (const auto& path : leftovers.metas)
        EXPECT_EQ(path.substr(path.size() - 5), ".meta") << path;
    // The report of what was removed is not enough: the folders are read again, so a file removed
    // without being named, or named without being removed, is found as well.
    std::vector<std::string> left = folderEntries(folder());
    for (const char* sub : {"pending", "completed"}) {
        for (const std::string& name : folderEntries(folder() + "/" + sub))
            left.push_back(std::string(sub) + "/" + name);
    }
    std::sort(left.begin(), left.end());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(left, kept);
}

// A .meta left in pending/ while its dump reached completed/ (a move cut
// short) follows its dump, at any age; where completed/ has a .meta of its
// own, the one in pending/ is left to the age rule.
TEST_F(ReportDatabaseTest, MetaOfAMoveCutShortFollowsItsDump)
{
    ReportDatabase database;
    ASSERT_TRUE(database.open(folder()));
    // All files here are fresh, so the age rule removes none of them and what happens to
    // moved.meta is due to its dump alone.
    writeFile(database.completedFolder() + "/moved.dmp", "dump");
    writeFile(database.pendingFolder() + "/moved.meta", "moved meta");
    writeFile(database.completedFolder() + "/twice.dmp", "dump");
    writeFile(database.completedFolder() + "/twice.meta", "completed meta");
    writeFile(database.pendingFolder() + "/twice.meta", "pending meta");

    const auto leftovers = database.removeLeftovers();
    // A .meta that was moved to its dump is not lost, so it is not reported as removed.
    EXPECT_TRUE(leftovers.metas.empty());
    EXPECT_EQ(folderEntries(database.pendingFolder()), std::vector<std::string>{"twice.meta"});
    EXPECT_EQ(folderEntries(database.completedFolder()),
        (std::vector<std::string>{"moved.dmp", "moved.meta", "twice.dmp", "twice.meta"}));
    // The contents are compared because names alone would not show whether the .meta in completed/
    // had been overwritten by the one from pending/.
    EXPECT_EQ(fileContent(database.completedFolder() + "/moved.meta"), "moved meta");
    EXPECT_EQ(fileContent(database.completedFolder() + "/twice.meta"), "completed meta");
}

TEST_F(ReportDatabaseTest, SecondUploadLockIsRefusedWhileTheFirstHolds)
{
    ReportDatabase first;
    ReportDatabase second;
    ASSERT_TRUE(first.open(folder()));
    ASSERT_TRUE(second.open(folder()));
    std::string failure;
    {
        // The lock lasts as long as this object, so the block ends it without a call to unlock.
        const auto held = first.tryLockForUpload(failure);
        ASSERT_TRUE(held) << failure;
        EXPECT_FALSE(second.tryLockForUpload(failure));
        EXPECT_EQ(failure, "");
        // Even the database that holds the lock cannot take it again; it is not counted per
        // holder. The empty failure is how a caller knows that the lock is merely taken.
        EXPECT_FALSE(first.tryLockForUpload(failure));
        EXPECT_EQ(failure, "");
    }
    // Free again once the block has ended. This lock is a temporary and is given up at the end of
    // the statement.
    EXPECT_TRUE(second.tryLockForUpload(failure));
}

// A lock that cannot be taken says why; only one another descriptor holds
// (the control row) reads as held by another upload, with no failure.
struct UnlockableCase {
    const char* name;
    // Makes what is at the lock path; kept is a descriptor to close after.
    std::function<bool(const std::string& lock, int& kept)> prepare;
    const char* why; // empty: held by another
    // Set for the case that relies on chmod, which does not stop root; as root it is skipped, as
    // its lock could be taken.
    bool needsModes; // root reads past file modes
};

class ReportDatabaseUnlockable : public ReportDatabaseTest, public ::testing::WithParamInterface<UnlockableCase> {};

TEST_P(ReportDatabaseUnlockable, SaysWhyOrThatAnotherHoldsIt)
{
    if (GetParam().needsModes && ::geteuid() == 0)
        GTEST_SKIP() << "root reads past file modes";
    ReportDatabase database;
    // Opened before the case is prepared, since the lock path is inside the folder that open
    // makes.
    ASSERT_TRUE(database.open(folder()));
    const std::string lock = folder() + "/lock";
    int kept = -1;
    ASSERT_TRUE(GetParam().prepare(lock, kept));
    // Starts with an old text, so the check shows that it is replaced by the cause, or cleared
    // when another holds the lock.
    std::string failure = "stale";
    EXPECT_FALSE(database.tryLockForUpload(failure));
    const std::string why = GetParam().why;
    EXPECT_EQ(failure, why.empty() ? why : "cannot open " + lock + ": " + why);
    // Closed only after the attempt: closing the descriptor gives up its lock, and the control
    // case would then find it free.
    if (kept >= 0)
        ::close(kept);
}

// The causes are the system's own texts for the error of open. A folder cannot be opened for
// writing. "Too many levels of symbolic links" is what Linux says when open is told not to follow
// links and the last part of the path is one.
INSTANTIATE_TEST_SUITE_P(Cases, ReportDatabaseUnlockable,
    ::testing::Values(
        UnlockableCase{"Folder", [](const std::string& lock, int&) { return ::mkdir(lock.c_str(), 0700) == 0; },
            "Is a directory", false},
        UnlockableCase{"SymbolicLink",
            [](const std::string& lock, int&) { return ::symlink((lock + ".target").c_str(), lock.c_str()) == 0; },
            "Too many levels of symbolic links", false},
        UnlockableCase{"NoAccess",
            [](const std::string& lock, int&) {
                writeFile(lock, "");
                return ::chmod(lock.c_str(), 0) == 0;
            },
            "Permission denied", true},
        UnlockableCase{"ControlHeldByAnotherDescriptor",
            [](const std::string& lock, int& kept) {
                // A flock lock belongs to the open file and not to the process, so a second open
                // of the same path is kept out even within this one test process.
                kept = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
                return kept >= 0 && ::flock(kept, LOCK_EX) == 0;
            },
            "", false}),
    [](const ::testing::TestParamInfo<UnlockableCase>& info) { return std::string(info.param.name); });

// Only a lock another holds (EWOULDBLOCK) is waited for; any other flock
// failure is the lock's own, said with its cause.
struct LockFailureCase {
    const char* name;
    // The error number that the injected flock failure gives. Unlike the cases above, the lock
    // file itself can be opened, so the message says "cannot lock" and not "cannot open".
    int error;
    const char* why; // empty: held by another
};

class ReportDatabaseLockFailure : public ReportDatabaseTest, public ::testing::WithParamInterface<LockFailureCase> {};

TEST_P(ReportDatabaseLockFailure, IsHeldByAnotherOnlyWhenItWouldBlock)
{
    ReportDatabase database;
    ASSERT_TRUE(database.open(folder()));
    const std::string lock = folder() + "/lock";
    {
        // The fault holds for this path until the end of the block.
        const LockFaults faults(lock, GetParam().error);
        std::string failure = "stale";
        EXPECT_FALSE(database.tryLockForUpload(failure));
        // One failure means one attempt: the call returns at once and does not try again, not even
        // when another holds the lock.
        EXPECT_EQ(faults.failures(), 1);
        const std::string why = GetParam().why;
        EXPECT_EQ(failure, why.empty() ? why : "cannot lock " + lock + ": " + why);
    }
    // With the fault gone the same database gets the lock, so the failed attempt left nothing
    // behind that blocks it.
    std::string failure;
    EXPECT_TRUE(database.tryLockForUpload(failure)) << failure;
}

INSTANTIATE_TEST_SUITE_P(Cases, ReportDatabaseLockFailure,
    ::testing::Values(LockFailureCase{"NoLocks", ENOLCK, "No locks available"},
        LockFailureCase{"BadDescriptor", EBADF, "Bad file descriptor"},
        LockFailureCase{"HeldByAnother", EWOULDBLOCK, ""}),
    [](const ::testing::TestParamInfo<LockFailureCase>& info) { return std::string(info.param.name); });

TEST_F(ReportDatabaseTest, UploadLockOfADatabaseNotOpenIsNoHeldOne)
{
    const ReportDatabase database;
    std::string failure;
    EXPECT_FALSE(database.tryLockForUpload(failure));
    // The text must not be empty, because an empty one would tell the caller that another upload
    // is running and that waiting could help.
    EXPECT_EQ(failure, "the database is not open");
}

} // namespace

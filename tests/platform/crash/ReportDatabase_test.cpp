#include "CrashTestSupport.h"

#include "platform/crash/ReportDatabase.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>

using namespace lumora::test;
using Platform::Crash::ReportDatabase;

namespace {

void writeFile(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

std::vector<std::string> ids(const ReportDatabase::Listing& listing)
{
    std::vector<std::string> result;
    for (const auto& report : listing.reports)
        result.push_back(report.id);
    std::sort(result.begin(), result.end());
    return result;
}

mode_t modeOf(const std::string& path)
{
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

class ReportDatabaseTest : public ::testing::Test {
protected:
    std::string folder() const { return (dir_ / "crashdb").string(); }

    TempDir dir_;
};

TEST_F(ReportDatabaseTest, OpenMakesPrivateFoldersAndDefaultSettings)
{
    ReportDatabase database;
    ASSERT_TRUE(database.open(folder() + "/"));
    EXPECT_EQ(database.folder(), folder());
    EXPECT_EQ(folderEntries(folder()), (std::vector<std::string>{"completed", "pending", "settings.json"}));
    EXPECT_EQ(modeOf(folder()), 0700u);
    EXPECT_EQ(modeOf(database.pendingFolder()), 0700u);
    EXPECT_EQ(modeOf(database.completedFolder()), 0700u);
    EXPECT_EQ(modeOf(folder() + "/settings.json"), 0600u);
    const auto settings = database.settings();
    EXPECT_FALSE(settings.uploadsEnabled);
    EXPECT_EQ(settings.lastUploadAttempt, 0);
}

TEST_F(ReportDatabaseTest, FolderThatCannotBeMadeGivesFalse)
{
    writeFile((dir_ / "file").string(), "x");
    ReportDatabase database;
    EXPECT_FALSE(database.open((dir_ / "file" / "crashdb").string()));
    EXPECT_FALSE(database.isOpen());
    EXPECT_FALSE(database.pendingReports().ok);
    EXPECT_FALSE(database.setUploadsEnabled(true));
}

TEST_F(ReportDatabaseTest, ListsOnlyCompleteReportsOfEachFolder)
{
    ReportDatabase database;
    ASSERT_TRUE(database.open(folder()));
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
        EXPECT_EQ(report.metaPath, report.id == "a1" ? database.pendingFolder() + "/a1.meta" : "");
    }
    const auto completed = database.completedReports();
    ASSERT_TRUE(completed.ok);
    EXPECT_EQ(ids(completed), (std::vector<std::string>{"x1", "y2"}));
}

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
    // Only the settings file remains: the temporary files were renamed.
    EXPECT_EQ(folderEntries(folder()), (std::vector<std::string>{"completed", "pending", "settings.json"}));
}

TEST_F(ReportDatabaseTest, SettingsThatAreNotJsonReadAsDefaultsAndAreReplacedWhole)
{
    ReportDatabase database;
    ASSERT_TRUE(database.open(folder()));
    for (const char* text : {"not json {", "[true, 5]", "{\"uploads_enabled\": \"yes\", \"last_upload_attempt\": 1.5}"}) {
        writeFile(folder() + "/settings.json", text);
        const auto settings = database.settings();
        EXPECT_FALSE(settings.uploadsEnabled) << text;
        EXPECT_EQ(settings.lastUploadAttempt, 0) << text;
    }
    writeFile(folder() + "/settings.json", "not json {");
    ASSERT_TRUE(database.setLastUploadAttempt(42));
    const auto document = nlohmann::json::parse(fileContent(folder() + "/settings.json"));
    EXPECT_EQ(document, (nlohmann::json{{"uploads_enabled", false}, {"last_upload_attempt", 42}}));
}

TEST_F(ReportDatabaseTest, MovingToCompletedKeepsThePair)
{
    ReportDatabase database;
    ASSERT_TRUE(database.open(folder()));
    writeFile(database.pendingFolder() + "/r1.dmp", "dump");
    writeFile(database.pendingFolder() + "/r1.meta", "meta");
    writeFile(database.pendingFolder() + "/r2.dmp", "dump only");

    EXPECT_TRUE(database.moveToCompleted("r1"));
    EXPECT_TRUE(database.moveToCompleted("r2"));
    EXPECT_FALSE(database.moveToCompleted("r3"));
    EXPECT_FALSE(database.moveToCompleted("../pending/r1"));
    EXPECT_EQ(folderEntries(database.pendingFolder()), std::vector<std::string>{});
    EXPECT_EQ(folderEntries(database.completedFolder()), (std::vector<std::string>{"r1.dmp", "r1.meta", "r2.dmp"}));
    EXPECT_EQ(fileContent(database.completedFolder() + "/r1.meta"), "meta");
    EXPECT_EQ(ids(database.completedReports()), (std::vector<std::string>{"r1", "r2"}));
}

TEST_F(ReportDatabaseTest, SecondUploadLockIsRefusedWhileTheFirstHolds)
{
    ReportDatabase first;
    ReportDatabase second;
    ASSERT_TRUE(first.open(folder()));
    ASSERT_TRUE(second.open(folder()));
    {
        const auto held = first.tryLockForUpload();
        ASSERT_TRUE(held);
        EXPECT_FALSE(second.tryLockForUpload());
        EXPECT_FALSE(first.tryLockForUpload());
    }
    EXPECT_TRUE(second.tryLockForUpload());
}

} // namespace

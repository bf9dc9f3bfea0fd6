#include "lumora/AtomicFile.h"

#include "FileSizeLimit.h"
#include "TempDir.h"

#include <boost/filesystem/operations.hpp>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <fstream>
#include <set>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

using namespace lumora;
using test::contentOf;
using test::entriesOf;
namespace fs = boost::filesystem;

namespace {

void writeText(const fs::path& path, const std::string& text)
{
    std::ofstream(path.string(), std::ios::binary) << text;
}

bool put(AtomicFile& file, const std::string& text)
{
    return std::fwrite(text.data(), 1, text.size(), file.file()) == text.size();
}

} // namespace

TEST(AtomicFile, TargetAppearsOnlyAtCommit)
{
    test::TempDir dir;
    const fs::path target = dir / "result.bin";
    AtomicFile file(target.string());
    ASSERT_TRUE(file.open(false));
    ASSERT_TRUE(put(file, "complete"));
    // the data waits in one hidden file of the same folder
    const auto during = entriesOf(dir.path());
    ASSERT_EQ(during.size(), 1u);
    EXPECT_EQ(during.begin()->front(), '.');
    EXPECT_FALSE(fs::exists(target));
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(contentOf(target), "complete");
    EXPECT_EQ(entriesOf(dir.path()), (std::set<std::string>{"result.bin"}));
}

TEST(AtomicFile, CommitReplacesAnExistingFileWhole)
{
    test::TempDir dir;
    const fs::path target = dir / "result.bin";
    writeText(target, std::string(10000, 'o'));
    AtomicFile file(target.string());
    ASSERT_TRUE(file.open(false));
    ASSERT_TRUE(put(file, "new"));
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(contentOf(target), "new");
    EXPECT_EQ(entriesOf(dir.path()).size(), 1u);
}

TEST(AtomicFile, WithoutCommitNothingChanges)
{
    test::TempDir dir;
    const fs::path existing = dir / "kept.bin";
    writeText(existing, "old");
    {
        AtomicFile file(existing.string());
        ASSERT_TRUE(file.open(false));
        ASSERT_TRUE(put(file, "half"));
    }
    {
        AtomicFile file((dir / "new.bin").string());
        ASSERT_TRUE(file.open(false));
        ASSERT_TRUE(put(file, "half"));
        file.discard();
        EXPECT_EQ(file.file(), nullptr);
        EXPECT_FALSE(file.commit());
    }
    EXPECT_EQ(contentOf(existing), "old");
    EXPECT_EQ(entriesOf(dir.path()), (std::set<std::string>{"kept.bin"}));
}

TEST(AtomicFile, FullOutputLeavesTheTargetAsItWas)
{
    test::TempDir dir;
    const fs::path existing = dir / "kept.bin";
    writeText(existing, "old");
    const fs::path fresh = dir / "fresh.bin";
    for (const fs::path& target : {existing, fresh}) {
        AtomicFile file(target.string());
        ASSERT_TRUE(file.open(false));
        int error = 0;
        {
            test::FileSizeLimit limit(1000);
            ASSERT_TRUE(limit.active());
            put(file, std::string(64 * 1024, 'x'));
            EXPECT_FALSE(file.commit(&error));
        }
        EXPECT_EQ(error, EFBIG);
    }
    EXPECT_EQ(contentOf(existing), "old");
    EXPECT_EQ(entriesOf(dir.path()), (std::set<std::string>{"kept.bin"}));
}

TEST(AtomicFile, CreatesMissingFoldersOnlyWhenAsked)
{
    test::TempDir dir;
    int error = 0;
    AtomicFile refused((dir / "a/b/out.bin").string());
    EXPECT_FALSE(refused.open(false, &error));
    EXPECT_EQ(error, ENOENT);
    EXPECT_FALSE(fs::exists(dir / "a"));

    AtomicFile created((dir / "a/b/out.bin").string());
    ASSERT_TRUE(created.open(true));
    ASSERT_TRUE(created.commit());
    EXPECT_TRUE(fs::is_regular_file(dir / "a/b/out.bin"));
}

TEST(AtomicFile, OnlyAFileOrALinkIsReplaced)
{
    test::TempDir dir;
    fs::create_directory(dir / "folder");
    int error = 0;
    AtomicFile folder((dir / "folder").string());
    EXPECT_FALSE(folder.open(false, &error));
    EXPECT_EQ(error, EISDIR);
    if (fs::exists("/dev/null")) {
        AtomicFile device("/dev/null");
        EXPECT_FALSE(device.open(false, &error));
        EXPECT_EQ(error, EINVAL);
    }
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    AtomicFile pipe((dir / "pipe").string());
    EXPECT_FALSE(pipe.open(false, &error));
    EXPECT_TRUE(fs::is_other(dir / "pipe"));

    // a link is replaced by the new file; what it pointed at stays
    writeText(dir / "target.txt", "target");
    fs::create_symlink(dir / "target.txt", dir / "link");
    AtomicFile link((dir / "link").string());
    ASSERT_TRUE(link.open(false));
    ASSERT_TRUE(put(link, "new"));
    ASSERT_TRUE(link.commit());
    EXPECT_FALSE(fs::is_symlink(dir / "link"));
    EXPECT_EQ(contentOf(dir / "link"), "new");
    EXPECT_EQ(contentOf(dir / "target.txt"), "target");
}

TEST(AtomicFile, NameThatIsNotUtf8IsWrittenExactly)
{
    test::TempDir dir;
    writeText(dir / "holiday.jpg", "namesake");
    AtomicFile file((dir / "holiday\xFF.jpg").string());
    ASSERT_TRUE(file.open(false));
    ASSERT_TRUE(put(file, "new"));
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(contentOf(dir / "holiday\xFF.jpg"), "new");
    EXPECT_EQ(contentOf(dir / "holiday.jpg"), "namesake");
    EXPECT_EQ(entriesOf(dir.path()), (std::set<std::string>{"holiday.jpg", "holiday\xFF.jpg"}));
}

TEST(AtomicFile, TemporaryNameCarriesTheOwnPrefix)
{
    test::TempDir dir;
    AtomicFile file((dir / "result.bin").string());
    ASSERT_TRUE(file.open(false));
    const auto during = entriesOf(dir.path());
    ASSERT_EQ(during.size(), 1u);
    const std::string name = *during.begin();
    EXPECT_EQ(name.rfind(".lumora-", 0), 0u) << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".tmp") << name;
}

// What a killed process leaves: only its own temporaries older than the age
// go; a fresh one may belong to a running write, and nothing else is touched.
TEST(AtomicFile, RemoveStaleTakesOnlyOwnOldTemporaries)
{
    test::TempDir dir;
    const auto plant = [&dir](const std::string& name, int ageSeconds) {
        const fs::path path = dir / name;
        writeText(path, "partial");
        fs::last_write_time(path, std::time(nullptr) - ageSeconds);
    };
    plant(".lumora-1a2b-3c4d-5e6f-7a8b.tmp", 120);
    plant(".lumora-9999-0000-1111-2222.tmp", 3600 * 24);
    plant(".lumora-fresh-0000-1111-2222.tmp", 5);
    plant(".1a2b-3c4d-5e6f-7a8b.tmp", 120); // another program's, or an older name
    plant(".lumora-notes.txt", 120);
    plant("lumora-1a2b.tmp", 120);
    plant("photo.jpg", 120);
    plant(".lumora-.tmp", 120);
    fs::create_directory(dir / ".lumora-folder.tmp");
    fs::last_write_time(dir / ".lumora-folder.tmp", std::time(nullptr) - 120);
    plant("target.txt", 120);
    ASSERT_EQ(::symlink("target.txt", (dir / ".lumora-link.tmp").c_str()), 0);

    EXPECT_EQ(AtomicFile::removeStale(dir.path().string(), std::chrono::seconds(60)), 2u);
    EXPECT_EQ(entriesOf(dir.path()),
        (std::set<std::string>{".lumora-fresh-0000-1111-2222.tmp", ".1a2b-3c4d-5e6f-7a8b.tmp", ".lumora-notes.txt",
            "lumora-1a2b.tmp", "photo.jpg", ".lumora-.tmp", ".lumora-folder.tmp", "target.txt",
            ".lumora-link.tmp"}));
    EXPECT_EQ(AtomicFile::removeStale((dir / "missing").string(), std::chrono::seconds(60)), 0u);
}

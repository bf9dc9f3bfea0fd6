#include "lumora/AtomicFile.h"

#include "FileSizeLimit.h"
#include "LinkedNames.h"
#include "LogCapture.h"
#include "RefusedCalls.h"
#include "SeccompFilter.h"
#include "TempDir.h"

#include <boost/filesystem/operations.hpp>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include <csignal>

#include <fcntl.h>
#include <grp.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <ucontext.h>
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

// How the file system lets a name be taken without replacing what is there:
// a rename that does not replace, else a link (NFS), else neither (FAT, or
// a FUSE daemon without links, whose ENOSYS older kernels pass on).
enum class Placing { NoReplaceRename, Link, Neither, NeitherLinkNotImplemented };

class AtomicFileKeeping : public ::testing::TestWithParam<Placing> {};

// A name taken after open, by a file or a link, is kept and the commit fails;
// a free one takes the data. Nothing of the temporary stays either way.
TEST_P(AtomicFileKeeping, ACommitNeverReplacesWhatWasMadeMeanwhile)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Placing placing = GetParam();
    EXPECT_EXIT(
        {
            if (placing != Placing::NoReplaceRename && !test::refuseCalls({{SYS_renameat2, EINVAL}}))
                ::_exit(1);
            if (placing == Placing::Neither && !test::refuseCalls({{SYS_link, EPERM}, {SYS_linkat, EPERM}}))
                ::_exit(1);
            if (placing == Placing::NeitherLinkNotImplemented
                && !test::refuseCalls({{SYS_link, ENOSYS}, {SYS_linkat, ENOSYS}}))
                ::_exit(1);
            test::TempDir dir;
            writeText(dir / "elsewhere.txt", "elsewhere");
            const auto commitOver = [&](const char* name, const std::function<void(const fs::path&)>& meanwhile) {
                AtomicFile file((dir / name).string(), AtomicFile::Existing::Keep);
                int error = 0;
                if (!file.open(false) || !put(file, "new"))
                    return -1;
                meanwhile(dir / name);
                return file.commit(&error) ? 0 : error;
            };
            if (commitOver("fresh.bin", [](const fs::path&) {}) != 0 || contentOf(dir / "fresh.bin") != "new")
                ::_exit(2);
            const int overFile = commitOver("file.bin", [](const fs::path& path) { writeText(path, "theirs"); });
            if (overFile != EEXIST || contentOf(dir / "file.bin") != "theirs")
                ::_exit(3);
            const int overLink = commitOver(
                "link.bin", [&](const fs::path& path) { fs::create_symlink(dir / "elsewhere.txt", path); });
            if (overLink != EEXIST || !fs::is_symlink(dir / "link.bin") || contentOf(dir / "elsewhere.txt") != "elsewhere")
                ::_exit(4);
            const std::set<std::string> left = entriesOf(dir.path());
            ::_exit(left == std::set<std::string>{"elsewhere.txt", "fresh.bin", "file.bin", "link.bin"} ? 0 : 5);
        },
        ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(AtomicFile, AtomicFileKeeping,
    ::testing::Values(Placing::NoReplaceRename, Placing::Link, Placing::Neither, Placing::NeitherLinkNotImplemented),
    [](const ::testing::TestParamInfo<Placing>& info) {
        switch (info.param) {
        case Placing::NoReplaceRename:
            return "NoReplaceRename";
        case Placing::Link:
            return "Link";
        case Placing::Neither:
            return "Neither";
        case Placing::NeitherLinkNotImplemented:
            return "NeitherLinkNotImplemented";
        }
        return "";
    });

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

// What stands at the target is looked at again at the commit: a pipe made
// there after the open is no file of ours to replace. A folder fails the
// rename itself.
TEST(AtomicFile, APipeOrFolderMadeAtTheTargetMeanwhileIsKept)
{
    test::TempDir dir;
    const struct {
        const char* name;
        std::function<bool(const fs::path&)> make;
        std::function<bool(const fs::path&)> kept;
        int error;
    } cases[] = {
        {"pipe", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0600) == 0; },
            [](const fs::path& p) { return fs::is_other(p); }, EINVAL},
        {"folder", [](const fs::path& p) { return fs::create_directory(p); },
            [](const fs::path& p) { return fs::is_directory(p); }, EISDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path target = dir / c.name;
        AtomicFile file(target.string());
        ASSERT_TRUE(file.open(false));
        ASSERT_TRUE(put(file, "new"));
        ASSERT_TRUE(c.make(target));
        int error = 0;
        EXPECT_FALSE(file.commit(&error));
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(c.kept(target));
    }
    EXPECT_EQ(entriesOf(dir.path()), (std::set<std::string>{"pipe", "folder"}));
}

// A target whose look-up fails for another reason than its absence is
// unknown: the write is refused with that error before any data waits for
// it. A folder that loops fails the temporary the same way.
TEST(AtomicFile, ATargetThatCannotBeLookedUpIsRefusedAtTheOpen)
{
    test::TempDir dir;
    fs::create_symlink("loop", dir / "loop");
    // 90 three-byte characters: beyond NAME_MAX bytes
    std::string tooLong;
    for (int i = 0; i < 90; ++i)
        tooLong += "\xE5\x9B\xBE";
    const struct {
        const char* name;
        fs::path target;
        int error;
    } cases[] = {
        {"name longer than NAME_MAX", dir / tooLong, ENAMETOOLONG},
        {"folder that loops (as before)", dir / "loop" / "out.bin", ELOOP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AtomicFile file(c.target.string());
        int error = 0;
        EXPECT_FALSE(file.open(false, &error));
        EXPECT_EQ(error, c.error) << std::strerror(error);
        EXPECT_EQ(entriesOf(dir.path()), (std::set<std::string>{"loop"}));
    }
}

namespace {

// Whether a FIFO still stands at path, asked of a descriptor.
bool pipeAt(const fs::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status {};
    const bool pipe = fd >= 0 && ::fstat(fd, &status) == 0 && S_ISFIFO(status.st_mode);
    if (fd >= 0)
        ::close(fd);
    return pipe;
}

} // namespace

// A look-up of the target that fails (an I/O error) tells nothing of what
// stands there: at the open or at the commit, nothing is renamed over it.
TEST(AtomicFile, ALookUpThatFailsNeverReplacesTheTarget)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const bool atCommit : {false, true}) {
        SCOPED_TRACE(atCommit ? "at the commit" : "at the open");
        EXPECT_EXIT(
            {
                test::TempDir dir;
                const fs::path target = dir / "pipe";
                // AT_FDCWD, the first argument of a look-up by name, has the top bit set.
                const auto refuseLookUps = [] { return test::refuseCalls({{SYS_newfstatat, EIO, 0x80000000u}}); };
                AtomicFile file(target.string());
                int error = 0;
                if (atCommit) {
                    // the pipe is made after the open, which would refuse it
                    if (!file.open(false) || !put(file, "new") || ::mkfifo(target.c_str(), 0600) != 0
                        || !refuseLookUps())
                        ::_exit(2);
                    if (file.commit(&error))
                        ::_exit(3);
                } else {
                    if (::mkfifo(target.c_str(), 0600) != 0 || !refuseLookUps())
                        ::_exit(2);
                    if (file.open(false, &error))
                        ::_exit(3);
                }
                if (error != EIO)
                    ::_exit(4);
                ::_exit(pipeAt(target) ? 0 : 5);
            },
            ::testing::ExitedWithCode(0), "");
    }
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
// go; a fresh one may belong to a running write, and nothing else is touched,
// however much its name looks like ours.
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
    plant(".lumora-f0f0-0000-1111-2222.tmp", 5); // fresh
    const std::set<std::string> lookAlikes{
        ".lumora-notes.tmp", // a user's
        ".lumora-.tmp",
        ".lumora-1A2B-3C4D-5E6F-7A8B.tmp",
        ".lumora-1a2b-3c4d-5e6f.tmp",
        ".lumora-1a2b-3c4d-5e6f-7a8b9.tmp",
        ".lumora-1a2b-3c4d-5e6f-7a8g.tmp",
        ".lumora-1a2b_3c4d-5e6f-7a8b.tmp",
        ".lumora-1a2b-3c4d-5e6f-7a8b.tmp.tmp",
        ".1a2b-3c4d-5e6f-7a8b.tmp", // another program's
        ".lumora-notes.txt",
        "lumora-1a2b.tmp",
        "photo.jpg",
    };
    for (const std::string& name : lookAlikes)
        plant(name, 2 * 3600);
    fs::create_directory(dir / ".lumora-abcd-0000-1111-2222.tmp");
    fs::last_write_time(dir / ".lumora-abcd-0000-1111-2222.tmp", std::time(nullptr) - 120);
    plant("target.txt", 120);
    ASSERT_EQ(::symlink("target.txt", (dir / ".lumora-1111-0000-1111-2222.tmp").c_str()), 0);

    EXPECT_EQ(AtomicFile::removeStale(dir.path().string(), std::chrono::seconds(60)), 2u);
    std::set<std::string> kept = lookAlikes;
    kept.insert({".lumora-f0f0-0000-1111-2222.tmp", ".lumora-abcd-0000-1111-2222.tmp", "target.txt",
        ".lumora-1111-0000-1111-2222.tmp"});
    EXPECT_EQ(entriesOf(dir.path()), kept);
    EXPECT_EQ(contentOf(dir / ".lumora-notes.tmp"), "partial");
    // a folder not made yet holds none, and that is no failure
    test::LogCapture log;
    EXPECT_EQ(AtomicFile::removeStale((dir / "missing").string(), std::chrono::seconds(60)), 0u);
    EXPECT_EQ(log.count("cannot list"), 0u);
}

// A folder whose listing fails may hold stale temporaries: the sweep says
// so rather than ending as if it had seen every name.
TEST(AtomicFile, ASweepWhoseListingFailsSaysSo)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            test::TempDir dir;
            const fs::path left = dir / ".lumora-1a2b-3c4d-5e6f-7a8b.tmp";
            writeText(left, "partial");
            fs::last_write_time(left, std::time(nullptr) - 3600);
            test::LogCapture log;
            if (!test::refuseCalls({{SYS_getdents64, EIO}}))
                ::_exit(1);
            if (AtomicFile::removeStale(dir.str(), std::chrono::seconds(60)) != 0)
                ::_exit(2);
            const std::string line = "cannot list " + dir.str() + " for stale temporary files: " + std::strerror(EIO);
            ::_exit(log.count(line) == 1 ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

namespace {

void age(const fs::path& path, int seconds)
{
    fs::last_write_time(path, std::time(nullptr) - seconds);
}

// The one temporary file in the folder.
fs::path temporaryIn(const fs::path& folder)
{
    for (const auto& name : entriesOf(folder))
        if (name.rfind(AtomicFile::temporaryPrefix, 0) == 0)
            return folder / name;
    return {};
}

} // namespace

// A long write creates its temporary at the start and fills it at the end:
// however old, a temporary that a writer holds is never taken for stale.
TEST(AtomicFile, AHeldTemporaryOutlivesEverySweep)
{
    test::TempDir dir;
    AtomicFile file((dir / "report.pdf").string());
    ASSERT_TRUE(file.open(false));
    const fs::path temporary = temporaryIn(dir.path());
    ASSERT_FALSE(temporary.empty());
    for (int seconds : {30, 120, 3600 * 24}) {
        age(temporary, seconds);
        EXPECT_EQ(AtomicFile::removeStale(dir.str(), std::chrono::seconds(60)), 0u) << seconds;
        EXPECT_TRUE(fs::exists(temporary)) << seconds;
    }
    ASSERT_TRUE(put(file, "late"));
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(contentOf(dir / "report.pdf"), "late");
    EXPECT_EQ(entriesOf(dir.path()), (std::set<std::string>{"report.pdf"}));
}

// A killed writer's lock goes with its process: its temporary goes at the
// first sweep past the grace, not a minute later; files that only look alike
// stay however old.
TEST(AtomicFile, AKilledWritersTemporaryGoesAtTheNextSweepPastTheGrace)
{
    test::TempDir dir;
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        AtomicFile file((dir / "big.pdf").string());
        if (file.open(false) && std::fputs("partial", file.file()) >= 0 && std::fflush(file.file()) == 0)
            ::kill(::getpid(), SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer did not get as far as its temporary";
    const fs::path temporary = temporaryIn(dir.path());
    ASSERT_FALSE(temporary.empty());
    const int grace = static_cast<int>(AtomicFile::lockGrace.count());
    for (const char* name : {".lumora-1a2b.tmp~", ".lumora-1a2b.tmp.part", "lumora-1a2b.tmp", ".Lumora-1a2b.tmp",
             "big.pdf"}) {
        writeText(dir / name, "the user's");
        age(dir / name, 3600);
    }
    const std::set<std::string> others{
        ".lumora-1a2b.tmp~", ".lumora-1a2b.tmp.part", "lumora-1a2b.tmp", ".Lumora-1a2b.tmp", "big.pdf"};

    age(temporary, grace - 3); // within the grace: it may be one being locked
    EXPECT_EQ(AtomicFile::removeStale(dir.str(), std::chrono::seconds(60)), 0u);
    EXPECT_TRUE(fs::exists(temporary));
    age(temporary, grace + 5);
    EXPECT_EQ(AtomicFile::removeStale(dir.str(), std::chrono::seconds(60)), 1u);
    EXPECT_EQ(entriesOf(dir.path()), others);
    EXPECT_EQ(contentOf(dir / "big.pdf"), "the user's");
}

namespace {

// Where another file is renamed over a temporary's name while a sweep looks
// at it: a seccomp filter traps the sweep's call and a SIGSYS handler makes
// the swap, once, then answers the call.
enum class SwapAt {
    Open, // the sweep's open of the temporary (the one with O_NONBLOCK)
    LockQuery, // the sweep's question for the temporary's lock
};

char swapFrom[4096];
char swapTo[4096];
volatile sig_atomic_t swapped = 0;

// Only async-signal-safe calls. An open is made here without O_NONBLOCK,
// which the filter does not trap; a lock query finds no holder, as for a
// killed writer's temporary.
void onSwapCall(int, siginfo_t* info, void* context)
{
    const int saved = errno;
    greg_t* registers = static_cast<ucontext_t*>(context)->uc_mcontext.gregs;
    if (!swapped) {
        swapped = 1;
        ::rename(swapFrom, swapTo);
    }
    long result = 0;
    if (info->si_syscall == SYS_openat) {
        result = ::syscall(SYS_openat, registers[REG_RDI], registers[REG_RSI], registers[REG_RDX] & ~O_NONBLOCK,
            registers[REG_R10]);
        if (result < 0)
            result = -errno;
    }
    registers[REG_RAX] = result;
    errno = saved;
}

// From now on, from is renamed to to at the call at; false when the filter
// cannot be set. For a child process of its own (a death test).
bool swapWhen(SwapAt at, const std::string& from, const std::string& to)
{
    if (from.size() >= sizeof swapFrom || to.size() >= sizeof swapTo)
        return false;
    std::strcpy(swapFrom, from.c_str());
    std::strcpy(swapTo, to.c_str());
    if (!test::trapSignal(&onSwapCall))
        return false;
    // openat with O_NONBLOCK in its flags (the third argument), or fcntl
    // with F_OFD_SETLK as its command (the second).
    const bool open = at == SwapAt::Open;
    const unsigned call = open ? unsigned(SYS_openat) : unsigned(SYS_fcntl);
    const unsigned argument = open ? unsigned(offsetof(seccomp_data, args[2])) : unsigned(offsetof(seccomp_data, args[1]));
    const unsigned short test = open ? BPF_JMP | BPF_JSET | BPF_K : BPF_JMP | BPF_JEQ | BPF_K;
    const unsigned value = open ? unsigned(O_NONBLOCK) : unsigned(F_OFD_SETLK);
    return test::installFilter({
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, call, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, argument),
        BPF_JUMP(test, value, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    });
}

} // namespace

// A left-over temporary whose name comes to stand for another file while the
// sweep looks at it (a writer's fresh one, not locked yet, renamed there) is
// no longer the file the sweep asked about: the other file stays.
TEST(AtomicFile, ASweepRemovesOnlyTheFileItAskedAbout)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* name;
        SwapAt at;
    } cases[] = {
        {"swapped while it is opened", SwapAt::Open},
        {"swapped while its lock is asked", SwapAt::LockQuery},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                int code = 0;
                {
                    test::TempDir dir;
                    const std::string name = ".lumora-1a2b-3c4d-5e6f-7a8b.tmp";
                    writeText(dir / name, "left over");
                    age(dir / name, 3600);
                    writeText(dir / "fresh", "a writer's");
                    if (swapWhen(c.at, (dir / "fresh").string(), (dir / name).string())) {
                        const std::size_t removed = AtomicFile::removeStale(dir.str(), std::chrono::seconds(60));
                        if (!swapped)
                            code = 2; // the sweep never came to the call
                        else if (removed != 0)
                            code = 10 + static_cast<int>(removed);
                        else if (contentOf(dir / name) != "a writer's")
                            code = 3;
                    } else {
                        code = 1;
                    }
                }
                ::_exit(code);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

// A file system that cannot rename without replacing gets the data its name
// by a link, and one that numbers its files by name (sshfs) then shows
// another inode there: the file written is what the name shows, if that is
// the data written. A name that shows anything else at once stands for
// another file than the one written.
TEST(AtomicFile, ALinkedTargetIsWhatItsNameShowsWhenThatIsTheDataWritten)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* name;
        test::LinkedName shown;
        bool written;
    } cases[] = {
        {"same file", test::LinkedName::SameFile, true},
        {"other size", test::LinkedName::OtherSize, false},
        {"other time", test::LinkedName::OtherTime, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                if (!test::refuseCalls({{SYS_renameat2, EINVAL}}) || !test::linkAsNewFiles(c.shown))
                    ::_exit(1);
                test::TempDir dir;
                const fs::path target = dir / "result.bin";
                AtomicFile file(target.string(), AtomicFile::Existing::Keep);
                struct stat temporary {};
                if (!file.open(false) || !put(file, "complete")
                    || ::stat(temporaryIn(dir.path()).c_str(), &temporary) != 0)
                    ::_exit(2);
                if (!file.commit())
                    ::_exit(3);
                if (entriesOf(dir.path()) != std::set<std::string>{"result.bin"})
                    ::_exit(4);
                struct stat named {};
                if (::lstat(target.c_str(), &named) != 0 || named.st_ino == temporary.st_ino)
                    ::_exit(5); // the name shows the temporary's inode: nothing to tell
                if (file.written().isUnchanged(named) != c.written)
                    ::_exit(6);
                // otherwise the file written is the one the descriptor told of
                const WrittenFile& written = file.written();
                if (!c.written && (written.inode != temporary.st_ino || written.bytes != 8))
                    ::_exit(7);
                ::_exit(0);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

namespace {

struct User {
    uid_t uid = 0;
    gid_t group = 0;
};

// The user "nobody", to act as a user other than root.
std::optional<User> nobody()
{
    const passwd* entry = ::getpwnam("nobody");
    if (!entry)
        return std::nullopt;
    return User{entry->pw_uid, entry->pw_gid};
}

// Runs body in a child process, as user when set, with umask 077 as a
// private user's files are made; body's result is the exit code.
pid_t startAs(const std::optional<User>& user, const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    if (user && (::setgroups(0, nullptr) != 0 || ::setgid(user->group) != 0 || ::setuid(user->uid) != 0))
        ::_exit(77);
    ::umask(077);
    int code = 99;
    try {
        code = body();
    } catch (...) {
    }
    ::_exit(code);
}

// The child's exit code, or -1 when it did not exit.
int exitCodeOf(pid_t child)
{
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// One byte through a pipe: a step one process waits for in another.
class Signal {
public:
    Signal() { ok_ = ::pipe(fds_) == 0; }
    ~Signal()
    {
        closeReading();
        closeWriting();
    }
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    bool ok() const { return ok_; }
    // Each process closes the end it does not use, so that a wait ends
    // when the other process does.
    void closeReading() { close(0); }
    void closeWriting() { close(1); }
    bool notify() { return ::write(fds_[1], "x", 1) == 1; }
    // False when no one can notify any more.
    bool wait()
    {
        char byte = 0;
        return ::read(fds_[0], &byte, 1) == 1;
    }

private:
    void close(int end)
    {
        if (fds_[end] >= 0)
            ::close(std::exchange(fds_[end], -1));
    }

    int fds_[2] = {-1, -1};
    bool ok_ = false;
};

bool ageOpen(AtomicFile& file, int seconds)
{
    const timespec times[2] = {{std::time(nullptr) - seconds, 0}, {std::time(nullptr) - seconds, 0}};
    return ::futimens(::fileno(file.file()), times) == 0;
}

} // namespace

// In a folder a group shares, another user's temporary is theirs: a running
// one that this user cannot open to ask for its lock, and one its killed
// writer left, stay for every sweep of root and of a third user.
TEST(AtomicFile, AnotherUsersTemporaryIsNeverSwept)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as two other users needs root";
    const std::optional<User> writerUser = nobody();
    if (!writerUser)
        GTEST_SKIP() << "no user nobody";
    const User thirdUser{writerUser->uid - 1, writerUser->group};
    test::TempDir dir;
    ASSERT_EQ(::chown(dir.str().c_str(), 0, writerUser->group), 0);
    ASSERT_EQ(::chmod(dir.str().c_str(), 02770), 0);

    const pid_t killed = startAs(writerUser, [&dir] {
        AtomicFile file((dir / "big.pdf").string());
        if (file.open(false))
            ::kill(::getpid(), SIGKILL);
        return 1;
    });
    ASSERT_EQ(exitCodeOf(killed), -1) << "the killed writer did not get as far as its temporary";
    const fs::path left = temporaryIn(dir.path());
    ASSERT_FALSE(left.empty());
    age(left, 300);

    Signal ready;
    Signal go;
    ASSERT_TRUE(ready.ok() && go.ok());
    const pid_t writer = startAs(writerUser, [&] {
        ready.closeReading();
        go.closeWriting();
        AtomicFile file((dir / "long.pdf").string(), AtomicFile::Existing::Keep);
        // created long ago, written only at the end, as a long PDF job
        if (!file.open(false) || !ageOpen(file, 300))
            return 2;
        ready.notify();
        if (!go.wait())
            return 3;
        if (!put(file, "pdf-data"))
            return 4;
        return file.commit() ? 0 : 5;
    });
    ready.closeWriting();
    go.closeReading();
    ASSERT_TRUE(ready.wait()) << "the writer ended early: " << exitCodeOf(writer);
    const std::set<std::string> during = entriesOf(dir.path());
    EXPECT_EQ(during.size(), 2u);

    EXPECT_EQ(AtomicFile::removeStale(dir.str(), std::chrono::seconds(60)), 0u);
    const int thirdRemoved = exitCodeOf(startAs(
        thirdUser, [&dir] { return static_cast<int>(AtomicFile::removeStale(dir.str(), std::chrono::seconds(60))); }));
    EXPECT_EQ(thirdRemoved, 0);
    EXPECT_EQ(entriesOf(dir.path()), during);

    ASSERT_TRUE(go.notify());
    EXPECT_EQ(exitCodeOf(writer), 0);
    EXPECT_EQ(contentOf(dir / "long.pdf"), "pdf-data");
    EXPECT_EQ(entriesOf(dir.path()), (std::set<std::string>{"long.pdf", left.filename().string()}));
}

// A temporary the sweep cannot open cannot be asked for its lock: it is
// not known to be left over and stays, however old; a readable one goes.
TEST(AtomicFile, ATemporaryThatCannotBeOpenedIsKept)
{
    test::TempDir dir;
    // Root opens every file: the sweep runs as another user then.
    std::optional<User> user;
    if (::geteuid() == 0) {
        user = nobody();
        if (!user)
            GTEST_SKIP() << "no user nobody";
        ASSERT_EQ(::chmod(dir.str().c_str(), 0777), 0);
    }
    const std::string unreadable = ".lumora-1a2b-3c4d-5e6f-7a8b.tmp";
    const std::string readable = ".lumora-9999-0000-1111-2222.tmp";
    const int code = exitCodeOf(startAs(user, [&] {
        writeText(dir / unreadable, "partial");
        writeText(dir / readable, "partial");
        if (::chmod((dir / unreadable).c_str(), 0) != 0)
            return 2;
        age(dir / unreadable, 300);
        age(dir / readable, 300);
        const std::size_t removed = AtomicFile::removeStale(dir.str(), std::chrono::seconds(60));
        if (removed != 1)
            return 10 + static_cast<int>(removed);
        return entriesOf(dir.path()) == std::set<std::string>{unreadable} ? 0 : 3;
    }));
    EXPECT_EQ(code, 0);
}

// Where the file system refuses locks, this process's own temporary stays
// however old while it is written, so a long job survives choosing its
// folder again; an old one nobody here has open goes.
TEST(AtomicFile, ATemporaryOpenHereOutlivesSweepsWithoutLocks)
{
    test::TempDir dir;
    const std::string dead = ".lumora-dead-0000-1111-2222.tmp";
    const std::string fresh = ".lumora-f0f0-0000-1111-2222.tmp";
    const int code = exitCodeOf(startAs(std::nullopt, [&] {
        if (!test::refuseCommand(SYS_fcntl, F_OFD_SETLK, ENOLCK))
            return 1;
        AtomicFile file((dir / "long.pdf").string());
        if (!file.open(false) || !ageOpen(file, 300))
            return 2;
        writeText(dir / dead, "partial");
        age(dir / dead, 300);
        writeText(dir / fresh, "partial");
        age(dir / fresh, 30);
        const std::size_t removed = AtomicFile::removeStale(dir.str(), std::chrono::seconds(60));
        if (removed != 1)
            return 10 + static_cast<int>(removed);
        if (fs::exists(dir / dead))
            return 3;
        if (!put(file, "late") || !file.commit())
            return 4;
        if (contentOf(dir / "long.pdf") != "late")
            return 5;
        return entriesOf(dir.path()) == std::set<std::string>{"long.pdf", fresh} ? 0 : 6;
    }));
    EXPECT_EQ(code, 0);
}

#include "lumora/Errors.h"
#include "lumora/Files.h"
#include "lumora/Text.h"

#include "FileSizeLimit.h"
#include "LogCapture.h"
#include "RefusedCalls.h"
#include "TempDir.h"

#include <boost/filesystem/operations.hpp>
#include <boost/throw_exception.hpp>

#include "ParamName.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace lumora;
namespace fs = boost::filesystem;

TEST(DtFopen, CreatesMissingParentFolders)
{
    test::TempDir dir;
    const fs::path target = dir / "one/two/file.bin";
    auto f = dt_fopen(target.string(), "wb");
    ASSERT_TRUE(f);
    EXPECT_EQ(std::fputs("x", f.get()), 1);
    f.reset();
    EXPECT_TRUE(fs::is_regular_file(target));
    EXPECT_EQ(fs::file_size(target), 1u);
}

// A helper process started while the file is open must not inherit it.
TEST(DtFopen, OpensWithCloseOnExec)
{
    test::TempDir dir;
    for (const char* mode : {"wb", "rb", "ab", "r+e"}) {
        auto f = dt_fopen((dir / "file").string(), mode);
        ASSERT_TRUE(f) << mode;
        EXPECT_NE(::fcntl(::fileno(f.get()), F_GETFD) & FD_CLOEXEC, 0) << mode;
    }
}

TEST(DtFopen, ParentIsAFileGivesEmptyHandleAndErrno)
{
    test::TempDir dir;
    std::ofstream(dir.str() + "/plain") << "x";
    int error = 0;
    auto f = dt_fopen((dir / "plain/sub/file").string(), "wb", &error);
    EXPECT_FALSE(f);
    EXPECT_NE(error, 0);
    EXPECT_FALSE(fs::exists(dir / "plain/sub"));
}

// A folder is there only when the name holds one: a file in its place, or
// on the way to it, is no folder to create a file in, and is told so.
TEST(CreateParentDirectories, AFileInThePlaceOfTheFolderIsNoFolder)
{
    test::TempDir dir;
    std::ofstream(dir.str() + "/plain") << "x";
    fs::create_directory(dir / "folder");
    test::LogCapture capture;
    const struct {
        const char* name;
        bool created;
    } cases[] = {
        {"plain/file.bin", false},
        {"plain/sub/file.bin", false},
        {"folder/file.bin", true},
        {"one/two/file.bin", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        errno = 0;
        EXPECT_EQ(createParentDirectories(dir / c.name), c.created);
        if (c.created) {
            EXPECT_TRUE(fs::is_directory((dir / c.name).parent_path()));
        } else {
            EXPECT_EQ(errno, ENOTDIR) << std::strerror(errno);
        }
    }
    EXPECT_TRUE(fs::is_regular_file(dir / "plain"));
    EXPECT_EQ(capture.count(std::strerror(EEXIST)), 0u);
    EXPECT_EQ(capture.count(std::strerror(ENOTDIR)), 1u);
}

// A name may hold line breaks: logged as it is, it would write lines of its
// own into the log.
TEST(CreateDirectories, PathsInLogLinesAreWrittenOnOneLine)
{
    test::TempDir dir;
    std::ofstream(dir.str() + "/plain\n[error] forged") << "x";
    test::LogCapture capture;
    EXPECT_FALSE(createDirectories(dir / "plain\n[error] forged" / "sub"));
    EXPECT_FALSE(createFile(dir / "plain\n[error] forged" / "file\r.bin"));
    EXPECT_EQ(capture.count("Cannot create directories: " + dir.str() + "/plain\\n[error] forged/sub."), 1u);
    EXPECT_EQ(capture.count("Cannot create file: " + dir.str() + "/plain\\n[error] forged/file\\r.bin."), 1u);
    for (const auto& record : capture.records()) {
        EXPECT_EQ(record.message.find('\n'), std::string::npos) << record.message;
        EXPECT_EQ(record.message.find('\r'), std::string::npos) << record.message;
    }
}

TEST(DtFopen, MissingFileForReadingReportsEnoent)
{
    test::TempDir dir;
    int error = 0;
    EXPECT_FALSE(dt_fopen((dir / "nope").string(), "rb", &error));
    EXPECT_EQ(error, ENOENT);
}

namespace {

using test::contentOf;

// Names that are not UTF-8, each next to the file its lossy reading would name.
struct ByteNameCase {
    const char* name;
    const char* namesake;
};

const ByteNameCase byteNames[] = {
    {"holiday\xFF.jpg", "holiday.jpg"},
    {"caf\xE9.jpg", "cafjpg"},
    {"caf\xE9.jpg", "caf.jpg"},
    {"a\xE9.b", "a.b"},
};

} // namespace

TEST(DtFopen, NameThatIsNotUtf8OpensExactlyThatFile)
{
    for (const auto& c : byteNames) {
        test::TempDir dir;
        std::ofstream((dir / c.namesake).string(), std::ios::binary) << "namesake";
        auto f = dt_fopen((dir / c.name).string(), "wb");
        ASSERT_TRUE(f) << c.name;
        EXPECT_EQ(std::fputs("new", f.get()), 1);
        f.reset();
        EXPECT_EQ(contentOf(dir / c.name), "new") << c.name;
        EXPECT_EQ(contentOf(dir / c.namesake), "namesake") << c.name;
        EXPECT_EQ(test::entriesOf(dir.path()), (std::set<std::string>{c.name, c.namesake}));
    }
}

TEST(DtFopen, WideNameReachesTheSameBytes)
{
    test::TempDir dir;
    const fs::path target = dir / "sub\xE9/caf\xE9.jpg";
    auto f = dt_fopen(fileNameToWide(target.string()), std::wstring(L"wb"));
    ASSERT_TRUE(f);
    f.reset();
    EXPECT_TRUE(fs::is_regular_file(target));
    EXPECT_EQ(test::entriesOf(dir.path()), (std::set<std::string>{"sub\xE9"}));
}

TEST(CreateFile, CreatesAndReportsFailure)
{
    test::TempDir dir;
    boost::system::error_code ec;
    EXPECT_TRUE(createFile(dir / "a/b.txt", ec));
    EXPECT_FALSE(ec);
    std::ofstream(dir.str() + "/blocker") << "x";
    test::LogCapture capture;
    EXPECT_FALSE(createFile(dir / "blocker/c.txt", ec));
    EXPECT_TRUE(ec);
    EXPECT_EQ(capture.count("Cannot create file: "), 1u);
}

TEST(ReadFile, ReadsEveryByteInBlocks)
{
    test::TempDir dir;
    std::string content(40000, '\0');
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7);
    std::ofstream(dir.str() + "/data", std::ios::binary) << content;
    auto f = dt_fopen((dir / "data").string(), "rb");
    std::error_code error;
    auto bytes = readFile(f.get(), error);
    EXPECT_FALSE(error);
    ASSERT_EQ(bytes.size(), 40000u);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), content.begin(),
        [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }));
    EXPECT_TRUE(readFile(nullptr, error).empty());
    EXPECT_FALSE(error);
}

// The rest of a regular file goes into one buffer of its size: grown in
// steps, a large file took up to twice its size meanwhile.
TEST(ReadFile, RestOfARegularFileIsReadIntoABufferOfItsSize)
{
    test::TempDir dir;
    std::ofstream(dir.str() + "/data", std::ios::binary) << std::string(1000000, 'x');
    auto f = dt_fopen((dir / "data").string(), "rb");
    ASSERT_EQ(std::fseek(f.get(), 1000, SEEK_SET), 0);
    std::error_code error;
    const auto bytes = readFile(f.get(), error);
    EXPECT_FALSE(error);
    EXPECT_EQ(bytes.size(), 999000u);
    EXPECT_EQ(bytes.capacity(), bytes.size());
}

namespace {

// A stream of zeros whose reads fail with EIO from a given byte on, as a
// failing disk does partway through a file.
struct FailingStream {
    std::size_t failsAt;
    std::size_t at = 0;
};

ssize_t readFailing(void* cookie, char* buffer, std::size_t size)
{
    auto* stream = static_cast<FailingStream*>(cookie);
    if (stream->at >= stream->failsAt) {
        errno = EIO;
        return -1;
    }
    const std::size_t n = std::min(size, stream->failsAt - stream->at);
    std::fill(buffer, buffer + n, '\0');
    stream->at += n;
    return static_cast<ssize_t>(n);
}

} // namespace

TEST(ReadFile, ReportsAReadThatFailsPartwayInsteadOfTheBytesBeforeIt)
{
    // Within the first block, at a block's end, and after several blocks.
    for (const std::size_t failsAt : {std::size_t(0), std::size_t(100), std::size_t(16384), std::size_t(40000)}) {
        SCOPED_TRACE(failsAt);
        FailingStream stream{failsAt};
        const cookie_io_functions_t functions{&readFailing, nullptr, nullptr, nullptr};
        const std::unique_ptr<FILE, int (*)(FILE*)> file(::fopencookie(&stream, "r", functions), &std::fclose);
        ASSERT_TRUE(file);
        std::error_code error;
        EXPECT_TRUE(readFile(file.get(), error).empty());
        EXPECT_EQ(error, std::errc::io_error);
    }
}

// Only a regular file is opened: a pipe would hold the first read until a
// writer comes, a folder or a device is no picture to read.
TEST(OpenRegularFile, OpensOnlyARegularFile)
{
    test::TempDir dir;
    std::ofstream((dir / "photo.jpg").string(), std::ios::binary) << "jpeg";
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    fs::create_directory(dir / "folder");
    const struct {
        std::string path;
        int error; // 0: opened
    } cases[] = {
        {(dir / "photo.jpg").string(), 0},
        {(dir / "pipe").string(), EINVAL},
        {(dir / "folder").string(), EISDIR},
        {"/dev/null", EINVAL},
        {(dir / "missing.jpg").string(), ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        int error = 0;
        struct stat status {};
        int descriptor = -1;
        const auto file = openRegularFile(c.path, &error, &status, &descriptor);
        if (c.error != 0) {
            EXPECT_FALSE(file);
            EXPECT_EQ(error, c.error) << std::strerror(error);
            EXPECT_EQ(descriptor, -1);
            continue;
        }
        ASSERT_TRUE(file);
        EXPECT_EQ(error, 0);
        EXPECT_TRUE(S_ISREG(status.st_mode));
        EXPECT_EQ(status.st_size, 4);
        EXPECT_EQ(descriptor, ::fileno(file.get()));
        // reads block as usual and see every byte
        EXPECT_EQ(::fcntl(descriptor, F_GETFL) & O_NONBLOCK, 0);
        std::error_code readError;
        EXPECT_EQ(readFile(file.get(), readError), (std::vector<std::uint8_t>{'j', 'p', 'e', 'g'}));
        EXPECT_FALSE(readError);
    }
}

// A status that cannot be read tells nothing of the file: its own error is
// reported, not taken for a file of another type.
TEST(OpenRegularFile, AStatusThatCannotBeReadIsReportedAsItFailed)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            test::TempDir dir;
            std::ofstream((dir / "photo.jpg").string(), std::ios::binary) << "jpeg";
            if (!test::refuseCalls({{SYS_newfstatat, EIO}}))
                ::_exit(1);
            int error = 0;
            int descriptor = -1;
            if (openRegularFile((dir / "photo.jpg").string(), &error, nullptr, &descriptor))
                ::_exit(2);
            ::_exit(error == EIO && descriptor == -1 ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

struct SanitizeCase {
    const wchar_t* input;
    bool directory;
    const wchar_t* expected;
};

class Sanitize : public ::testing::TestWithParam<SanitizeCase> {
};

TEST_P(Sanitize, MakesNamesSafe)
{
    EXPECT_EQ(sanitizeFileName(GetParam().input, GetParam().directory), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Sanitize,
    ::testing::Values(SanitizeCase{L"a:b?c", false, L"abc"},
        SanitizeCase{L"a*|*b", false, L"a b"},
        SanitizeCase{L"  name  ", false, L"name"},
        SanitizeCase{L"a..b.c", true, L"a b c"},
        SanitizeCase{L"a..b.c", false, L"a..b.c"},
        SanitizeCase{L"???", false, L"???"},
        SanitizeCase{L"a\x01\x02z", false, L"a z"},
        SanitizeCase{L"..", false, L"_"},
        SanitizeCase{L".", false, L"_"},
        SanitizeCase{L"\x01\x02", false, L"_"}),
    [](const auto& info) { return lumora::test::paramName(info.index, info.param.input); });

TEST(Sanitize, ALongRunIsOneSpace)
{
    // std::regex recursed once a character of a run and overflowed the stack.
    const std::size_t run = 100000;
    EXPECT_EQ(sanitizeFileName(L"a" + std::wstring(run, L'*') + L"b", false), L"a b");
    EXPECT_EQ(sanitizeFileName(L"a" + std::wstring(run, L'.') + L"b", true), L"a b");
    EXPECT_EQ(sanitizeFileName(L"a" + std::wstring(run, L':') + L"b", false), L"ab");
}

TEST(Sanitize, DirectoryNameIsAtMostHundredCharacters)
{
    EXPECT_EQ(sanitizeDirectoryName(std::wstring(150, L'x')).size(), 100u);
    EXPECT_EQ(sanitizeDirectoryName(std::wstring(99, L'x') + L" y"), std::wstring(99, L'x'));
}

TEST(ReplaceInvalid, UsesFullWidthLookAlikes)
{
    EXPECT_EQ(replaceInvalidFileNameChars("a\"b\\"), "a\xEF\xBC\x82" "b\xEF\xBC\xBC");
    EXPECT_EQ(replaceInvalidFileNameChars(" a."), "\xEF\xBC\x80" "a\xEF\xBC\x8E");
}

TEST(ShortenFileName, KeepsFirstCharacterAndMarksTheCut)
{
    EXPECT_EQ(shortenFileName(L"abcdef", 2), L"abc~");
    EXPECT_EQ(shortenFileName(L"abcdef", 5), L"abcdef");
    EXPECT_EQ(shortenFileName(L"abcdef", 0), L"abcdef");
    // an astral character counts two units and is never split
    EXPECT_EQ(shortenFileName(L"ab\U0001F600cd", 2), L"ab~");
}

TEST(FitPathLength, ShortensOnlyTheFileName)
{
    const std::wstring dir = L"/" + std::wstring(200, L'd');
    const fs::path p = fs::path(std::string(dir.begin(), dir.end())) / std::string(80, 'n');
    const fs::path fitted = fitPathLength(p, L".ext");
    EXPECT_EQ(fitted.string().size(), 259u);
    EXPECT_EQ(fitted.filename().string().substr(fitted.filename().string().size() - 5), "~.ext");
    EXPECT_EQ(fitPathLength("/a/b", L".x").string(), "/a/b.x");
}

TEST(TempPaths, UniqueAndPartNames)
{
    const std::string name = uniqueTempPath(".tmp").string();
    EXPECT_EQ(name.size(), 19u + 4u);
    EXPECT_EQ(name.substr(19), ".tmp");
    EXPECT_EQ(uniqueTempPath("").string().size(), 19u);
    const fs::path part = partFilePath("/tmp/dl/file.zip");
    EXPECT_EQ(part.parent_path().string(), "/tmp/dl");
    const std::string leaf = part.filename().string();
    EXPECT_EQ(leaf.substr(0, 9), "file.zip.");
    EXPECT_EQ(leaf.size(), 9u + 19u + 5u);
    EXPECT_EQ(leaf.substr(leaf.size() - 5), ".part");
}

TEST(TempPaths, PartAndOutputNamesKeepTheBytesOfTheTarget)
{
    const fs::path part = partFilePath("/tmp/dl/holiday\xFF:1.jpg");
    EXPECT_EQ(part.parent_path().string(), "/tmp/dl");
    EXPECT_EQ(part.filename().string().substr(0, 14), "holiday\xFF" "1.jpg.");
    EXPECT_EQ(sanitizeFileName(std::string("a?b\xE9|c"), false), "ab\xE9 c");
    EXPECT_EQ(replaceInvalidFileNameChars("\xFF:"), "\xFF\xEF\xBC\x9A");

    test::TempDir dir;
    std::ofstream((dir / "caf.jpg").string()) << "x";
    EXPECT_EQ(freeOutputPath(dir.path(), std::string("caf\xE9"), std::string("jpg")), dir / "caf\xE9.jpg");
    std::ofstream((dir / "caf\xE9.jpg").string()) << "x";
    EXPECT_EQ(freeOutputPath(dir.path(), std::string("caf\xE9"), std::string("jpg")), dir / "caf\xE9 (2).jpg");
    // a cut never drops the bytes it keeps
    EXPECT_EQ(wideToFileName(shortenFileName(fileNameToWide("\xFF\xFE\xFD" "abc"), 2)), "\xFF\xFE\xFD~");
}

TEST(FreeOutputPath, NumbersFromTwo)
{
    test::TempDir dir;
    EXPECT_EQ(freeOutputPath(dir.path(), std::string("pic"), std::string("jpg")), dir / "pic.jpg");
    std::ofstream((dir / "pic.jpg").string()) << "x";
    EXPECT_EQ(freeOutputPath(dir.path(), std::string("pic"), std::string(".jpg")), dir / "pic (2).jpg");
    std::ofstream((dir / "pic (2).jpg").string()) << "x";
    EXPECT_EQ(freeOutputPath(dir.path(), std::string("pic"), std::string("jpg")), dir / "pic (3).jpg");
}

// A name is free only when its look-up says nothing is there; a look-up that
// fails otherwise gives no name, with errno set, as nothing is known of it.
TEST(FreeOutputPath, NameWhoseLookUpFailsIsNotFree)
{
    test::TempDir dir;
    std::ofstream((dir / "plain").string()) << "x";
    fs::create_symlink("loop", dir / "loop");
    fs::create_symlink("nowhere", dir / "pic.jpg");
    // 90 three-byte characters: within the path length kept, beyond NAME_MAX bytes
    std::string tooLong;
    for (int i = 0; i < 90; ++i)
        tooLong += "\xE5\x9B\xBE";
    const struct {
        const char* name;
        fs::path directory;
        std::string baseName;
        fs::path expected; // empty: no name
        int error;
    } cases[] = {
        {"link to nothing is taken", dir.path(), "pic", dir / "pic (2).jpg", 0},
        {"folder that is a file", dir / "plain", "pic", dir / "plain" / "pic.jpg", 0},
        {"folder that loops", dir / "loop", "pic", {}, ELOOP},
        {"name longer than NAME_MAX", dir.path(), tooLong, {}, ENAMETOOLONG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        errno = 0;
        const fs::path got = freeOutputPath(c.directory, c.baseName, std::string("jpg"));
        const int error = errno;
        EXPECT_EQ(got, c.expected);
        if (c.error != 0) {
            EXPECT_EQ(error, c.error) << std::strerror(error);
        }
    }
}

TEST(FreeOutputPath, FolderWithoutSearchRightGivesNoName)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "folder modes do not hold for root";
    test::TempDir dir;
    ASSERT_TRUE(fs::create_directory(dir / "locked"));
    fs::permissions(dir / "locked", fs::owner_read | fs::owner_write);
    errno = 0;
    const fs::path got = freeOutputPath(dir / "locked", std::string("pic"), std::string("jpg"));
    const int error = errno;
    fs::permissions(dir / "locked", fs::owner_all);
    EXPECT_EQ(got, fs::path());
    EXPECT_EQ(error, EACCES) << std::strerror(error);
}

// Where the file system can neither rename without replacing nor link, as
// each says it (NFS and FUSE: EINVAL; old kernels: ENOSYS; FAT: EPERM; FUSE
// without links: ENOSYS), the name is looked at just before the rename: a
// free name is given, a taken one refused and what stands there kept. A link
// that fails otherwise fails the move (control).
TEST(RenameNoReplace, FileSystemsWithoutNoReplaceRenameOrLinks)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* name;
        int renameError;
        int linkError;
        bool moves; // when the name is free
    } cases[] = {
        {"rename EINVAL, link ENOSYS", EINVAL, ENOSYS, true},
        {"rename ENOSYS, link ENOSYS", ENOSYS, ENOSYS, true},
        {"rename EINVAL, link EPERM", EINVAL, EPERM, true},
        {"rename EINVAL, link EOPNOTSUPP", EINVAL, EOPNOTSUPP, true},
        {"control: rename EINVAL, link EIO", EINVAL, EIO, false},
    };
    for (const auto& c : cases) {
        for (const bool taken : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (taken ? ", taken name" : ", free name"));
            EXPECT_EXIT(
                {
                    test::TempDir dir;
                    const fs::path from = dir / "from.tmp";
                    const fs::path to = dir / "to.bin";
                    std::ofstream(from.string(), std::ios::binary) << "new";
                    if (taken)
                        std::ofstream(to.string(), std::ios::binary) << "theirs";
                    if (!test::refuseCalls({{SYS_renameat2, c.renameError}, {SYS_link, c.linkError},
                            {SYS_linkat, c.linkError}}))
                        ::_exit(1);
                    errno = 0;
                    const Renaming got = renameNoReplace(from.string(), to.string());
                    const int error = errno;
                    if (c.moves && !taken) {
                        if (got != Renaming::Renamed)
                            ::_exit(2);
                        ::_exit(contentOf(to) == "new" && ::access(from.c_str(), F_OK) != 0 ? 0 : 3);
                    }
                    if (got != Renaming::Failed)
                        ::_exit(4);
                    if (error != (c.moves ? EEXIST : c.linkError))
                        ::_exit(5);
                    if (contentOf(from) != "new")
                        ::_exit(6);
                    const bool toThere = ::access(to.c_str(), F_OK) == 0;
                    ::_exit(toThere == taken && (!taken || contentOf(to) == "theirs") ? 0 : 7);
                },
                ::testing::ExitedWithCode(0), "");
        }
    }
}

// Where a name can be neither renamed to without replacing nor linked (FAT),
// it is looked at just before the rename. A look-up that fails otherwise than
// with "no such file" tells nothing of the name: it is not taken, and what
// stands there stays. Run where the look-ups by name are refused, the
// descriptor's own not.
TEST(RenameNoReplace, ANameThatCannotBeLookedAtIsNotTaken)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const bool taken : {true, false}) {
        SCOPED_TRACE(taken ? "taken name" : "free name");
        EXPECT_EXIT(
            {
                test::TempDir dir;
                const fs::path from = dir / "from.tmp";
                const fs::path to = dir / "to.bin";
                std::ofstream(from.string(), std::ios::binary) << "new";
                if (taken)
                    std::ofstream(to.string(), std::ios::binary) << "theirs";
                // AT_FDCWD, the first argument of a look-up by name, has the top bit set.
                if (!test::refuseCalls({{SYS_renameat2, EINVAL}, {SYS_link, EPERM}, {SYS_linkat, EPERM},
                        {SYS_newfstatat, EIO, 0x80000000u}}))
                    ::_exit(1);
                if (renameNoReplace(from.string(), to.string()) != Renaming::Failed)
                    ::_exit(2);
                if (contentOf(from) != "new")
                    ::_exit(3);
                const bool toThere = ::access(to.c_str(), F_OK) == 0;
                if (toThere != taken || (taken && contentOf(to) != "theirs"))
                    ::_exit(4);
                ::_exit(0);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

// A listing that fails partway is no listing: the folder is not taken for an
// empty one, and the names given stay as they were.
TEST(FolderNames, AListingThatFailsGivesNoNames)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            test::TempDir dir;
            std::ofstream((dir / "a.txt").string()) << "a";
            fs::create_directory(dir / "sub");
            const int fd = ::open(dir.str().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            std::vector<std::string> names{"kept"};
            if (fd < 0 || !folderNames(fd, names))
                ::_exit(1);
            std::sort(names.begin() + 1, names.end());
            if (names != std::vector<std::string>{"kept", "a.txt", "sub"})
                ::_exit(2);
            if (!test::refuseCalls({{SYS_getdents64, EIO}}))
                ::_exit(3);
            names = {"kept"};
            errno = 0;
            if (folderNames(fd, names))
                ::_exit(4);
            if (errno != EIO)
                ::_exit(5);
            ::_exit(names == std::vector<std::string>{"kept"} ? 0 : 6);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(Errors, CategoryAndDefaultMessage)
{
    EXPECT_STREQ(errors::dt_category().name(), "lumora.dt");
    EXPECT_EQ(errors::dt_category().message(1), "file write failed");
    EXPECT_EQ(errors::dt_category().message(7), "unknown dt error");
    EXPECT_STREQ(errors::dt_error().what(), "lumora sdk error");
    try {
        boost::throw_exception(errors::error("codec failed"));
    } catch (const errors::error& e) {
        EXPECT_STREQ(e.what(), "codec failed");
        EXPECT_NE(dynamic_cast<const boost::exception*>(&e), nullptr);
    }
}

/*
 * Runs one set of extraction tests over both the 7z and the zip code, plus a few that concern a
 * single format. A Route pairs an archive writer with an extraction function and holds the results
 * in which the two differ; the fixture writes an archive, extracts it into parent/target and
 * collects what the extraction reports in a Recorder. The tests then compare result, messages,
 * contents and modes. The fstat defined at the end takes the place of the C library's, so that a
 * FailingStat can make it fail for one file. That failure and the umask are process-wide, so
 * scoped objects undo them.
 */
#include "lumora/archive/LzmaExtract.h"
#include "lumora/archive/Unzip.h"

#include "ArchiveWriter.h"
#include "FileSizeLimit.h"
#include "LogCapture.h"
#include "RandomBytes.h"
#include "RunTool.h"
#include "TempDir.h"

#include <boost/filesystem/operations.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

namespace fs = boost::filesystem;
using lumora::test::ArchiveCompression;
using lumora::test::ArchiveEntry;
using lumora::test::randomBytes;
using lumora::test::TempDir;
using Kind = lumora::test::ArchiveEntry::Kind;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::MatchesRegex;

namespace {

// Implements both delegate interfaces with one set of overrides, so the same object can be handed
// to either extraction function and the tests read the results in one place.
class Recorder final : public lumora::lzmacxx::DecodeDelegate, public lumora::minizipcxx::UnzipDelegate {
public:
    void progress(double percent) override { percents.push_back(percent); }
    // The count advances only when a cancel is planned. With cancelAtQuestion 2 the first call
    // gives 1 >= 2, false, the second 2 >= 2, true, and every later call stays true.
    bool isCancelled() override { return cancelAtQuestion > 0 && ++questions >= cancelAtQuestion; }
    void message(const std::string& text) override { messages.push_back(text); }

    std::vector<double> percents;
    std::vector<std::string> messages;
    // Number, counted from 1, of the question first answered with yes; 0 lets the extraction run
    // to its end.
    int cancelAtQuestion = 0;
    int questions = 0;
};

using Writer = void (*)(const fs::path&, const std::vector<ArchiveEntry>&, ArchiveCompression);

// What a test needs to run on one format without knowing which it is, including the expectations
// that differ between them.
struct Route {
    std::string name;
    Writer write;
    // Takes the delegate, the archive path and the target folder, in that order, and returns the
    // extraction's own result code.
    std::function<int(Recorder&, const std::string&, const std::string&)> extract;
    // Result code of an extraction that the delegate cancelled.
    int cancelled;
    // Every percentage reported, in order, for an archive that holds a single file.
    std::vector<double> oneFileProgress;
};

// The two formats differ in their cancel result, 1 here and 5 for zip, and in their progress: a 7z
// with one file reports 100 alone, a zip reports 0 first.
const Route sevenZip { "SevenZip", &lumora::test::write7z,
    [](Recorder& r, const std::string& a, const std::string& t) { return lumora::lzmacxx::extract(r, a, t); }, 1, { 100.0 } };
const Route zip { "Zip", &lumora::test::writeZip,
    [](Recorder& r, const std::string& a, const std::string& t) { return lumora::minizipcxx::unzip(r, a, t); }, 5,
    { 0.0, 100.0 } };

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter; without it
// a failure would print the raw bytes of the Route.
void PrintTo(const Route& route, std::ostream* out)
{
    *out << route.name;
}

void writeFile(const fs::path& path, const std::string& content)
{
    // Opening truncates, so an existing file is replaced, which the damaging helpers below rely
    // on. The folder must exist already. The stream closes on return, so callers can read the file
    // at once.
    std::ofstream out(path.string(), std::ios::binary);
    out << content;
}

unsigned modeOf(const fs::path& path)
{
    // Zeroed first, so a path that cannot be examined yields mode 0, which matches none of the
    // expected modes.
    struct stat info {};
    ::stat(path.c_str(), &info);
    // Drops the file type but keeps the set-user-ID, set-group-ID and sticky bits, so a bit that
    // wrongly survived shows: 04775 would not pass for 0775.
    return info.st_mode & 07777;
}

// The entries as files and folders below `root`, modes included.
void materialize(const fs::path& root, const std::vector<ArchiveEntry>& entries)
{
    for (const auto& entry : entries) {
        const fs::path path = root / entry.name;
        if (entry.kind == Kind::Folder) {
            // Folders keep the mode that the umask leaves them; entry.mode is applied to files
            // alone.
            fs::create_directories(path);
            continue;
        }
        // An entry may lie in folders that have no entry of their own, such as docs/deep/nested.
        fs::create_directories(path.parent_path());
        // The mode follows in a separate chmod, because the umask cuts down the mode of a file
        // being created but not the one given to chmod.
        writeFile(path, entry.data);
        ::chmod(path.c_str(), entry.mode);
    }
}

// fstat on a descriptor of the file at one path fails with an errno of the
// test's choosing while the object lives (the program's fstat below).
class FailingStat {
public:
    // The path must be absolute and free of symbolic links, since it is compared byte for byte
    // with the name the kernel gives for a descriptor. The state is static, so one object may live
    // at a time: a second would replace the first one's path, and the end of either would switch
    // both off.
    FailingStat(std::string path, int error)
    {
        path_() = std::move(path);
        error_() = error;
    }
    // An empty path is the off state; the error number left behind is then not looked at.
    ~FailingStat() { path_().clear(); }
    FailingStat(const FailingStat&) = delete;
    FailingStat& operator=(const FailingStat&) = delete;

    // The errno fstat on fd fails with, or 0.
    static int errorFor(int fd)
    {
        // Every fstat call that reaches the replacement passes here, also while no FailingStat
        // lives, so the usual case ends before any lookup.
        if (path_().empty())
            return 0;
        char named[4096];
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        // readlink adds no terminating zero, hence the string built from the returned length. For
        // a descriptor that is not open it gives -1, the answer is 0, and the real call gets to
        // report the bad descriptor.
        const ssize_t length = ::readlink(link.c_str(), named, sizeof named);
        return length >= 0 && std::string(named, static_cast<std::size_t>(length)) == path_() ? error_() : 0;
    }

private:
    // A local static is built on first use, so an fstat made while other globals are still being
    // constructed finds a valid empty string. The same holds for the error number.
    static std::string& path_()
    {
        static std::string path;
        return path;
    }
    static int& error_()
    {
        static int error = 0;
        return error;
    }
};

// Gives each test its own temporary folder. The archive lies beside `parent`, not below it, so a
// search of `parent` for stray files does not come across the archive itself.
class ExtractionTest : public testing::TestWithParam<Route> {
protected:
    void SetUp() override { fs::create_directories(target); }

    int extract(const fs::path& archivePath) { return GetParam().extract(recorder, archivePath.string(), target.string()); }
    // Writes the entries in the route's format and extracts them at once. A test that calls it
    // repeatedly must empty the target itself, as nothing is cleaned here.
    int extractEntries(const std::vector<ArchiveEntry>& entries, ArchiveCompression compression = ArchiveCompression::Store)
    {
        GetParam().write(archive, entries, compression);
        return extract(archive);
    }

    // Declared first because the paths after it are initialised from it, in declaration order.
    TempDir dir;
    fs::path archive = dir / "update.archive";
    fs::path parent = dir / "parent";
    fs::path target = parent / "target";
    Recorder recorder;
};

// Sets the process umask for one scope.
class ScopedUmask {
public:
    // umask sets the new mask and returns the old one in a single call, so there is nothing to
    // read beforehand. The mask belongs to the whole process; unless it were put back, later tests
    // would create their files under it.
    explicit ScopedUmask(mode_t mask)
        : previous_(::umask(mask))
    {
    }
    ~ScopedUmask() { ::umask(previous_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t previous_;
};

TEST_P(ExtractionTest, TreeComesOutByteIdenticalWithoutOtherWriteBits)
{
    // Covers a folder entry, a non-ASCII name, missing parent entries, an empty file, an
    // executable, a file writable by everyone and one with the set-user-ID bit.
    const std::vector<ArchiveEntry> entries {
        { "docs/", "", Kind::Folder, 0755 },
        { "docs/readme.txt", "Read me\n", Kind::File, 0644 },
        { "docs/caf\xC3\xA9.txt", "accent", Kind::File, 0644 },
        // Neither "deep" nor "deep/nested" has an entry of its own.
        { "docs/deep/nested/data.bin", randomBytes(200 * 1024, 7), Kind::File, 0644 },
        { "empty.txt", "", Kind::File, 0644 },
        { "bin/lumora", "#!/bin/sh\necho lumora\n", Kind::File, 0755 },
        { "shared.txt", "shared", Kind::File, 0666 },
        { "setid", "x", Kind::File, 04777 },
    };
    materialize(dir / "source", entries);

    // Mask 002 leaves the group-write bit alone, which makes the difference between the two
    // formats visible; 022 would hide it.
    const ScopedUmask umask(002);
    ASSERT_EQ(extractEntries(entries, ArchiveCompression::Compress), 0) << testing::PrintToString(recorder.messages);
    EXPECT_THAT(recorder.messages, IsEmpty());
    // diff -r also reports names present on one side only, so a missing or surplus file fails as
    // well as a changed one. It does not compare modes, which is why the table below does.
    const auto diff = lumora::test::runTool({ "diff", "-r", (dir / "source").string(), target.string() }, dir);
    EXPECT_EQ(diff.exitCode, 0) << diff.out << diff.err;

    struct ModeCase {
        const char* name;
        unsigned sevenZip;
        unsigned zip;
    };
    // Worked through for mask 002: 0755 stays 0755 from a 7z, while a zip entry gains group-write,
    // 0755 | 0020 = 0775. 0666 loses its last write bit in both and gives 0664. 04777 loses that
    // bit and the set-user-ID bit, giving 0775.
    const ModeCase modes[] = {
        { "bin/lumora", 0755, 0775 },
        { "shared.txt", 0664, 0664 },
        { "docs/readme.txt", 0644, 0664 },
        { "empty.txt", 0644, 0664 },
        { "setid", 0775, 0775 },
    };
    for (const auto& c : modes) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(modeOf(target / c.name), GetParam().name == "Zip" ? c.zip : c.sevenZip);
    }
}

// As an archiver does, the extraction takes the umask off every file's mode;
// zip entries get their group-write bit only where the umask allows it.
TEST_P(ExtractionTest, TheUmaskAppliesToEveryExtractedFile)
{
    const std::vector<ArchiveEntry> entries {
        { "bin/lumora", "#!/bin/sh\n", Kind::File, 0755 },
        { "readme.txt", "text", Kind::File, 0644 },
    };
    struct UmaskCase {
        mode_t umask;
        unsigned program;
        unsigned text;
    };
    // All three masks remove group-write, so one expected mode serves both formats. For zip under
    // 027, 0755 first becomes 0775, and 0775 without 027 is 0750, the same as 0755 without 027.
    const UmaskCase cases[] = {
        { 022, 0755, 0644 },
        { 027, 0750, 0640 },
        { 077, 0700, 0600 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "umask " << std::oct << c.umask);
        // Starts each round with an empty target, since a file that already exists keeps its mode
        // when it is opened for writing again.
        fs::remove_all(target);
        fs::create_directories(target);
        // Lives for one round, so the original mask is back before the next round clears and
        // recreates the target.
        const ScopedUmask umask(c.umask);
        ASSERT_EQ(extractEntries(entries), 0) << testing::PrintToString(recorder.messages);
        EXPECT_EQ(modeOf(target / "bin/lumora"), c.program);
        EXPECT_EQ(modeOf(target / "readme.txt"), c.text);
    }
    // The recorder is not reset between rounds, so this covers the messages of all of them.
    EXPECT_THAT(recorder.messages, IsEmpty());
}

// Under a umask that takes nothing off, as a service may run, an entry
// stored writable by everyone still comes out writable by its owner and
// group only: no other user gets to change what was unpacked.
TEST_P(ExtractionTest, NoFileIsWritableByOthersUnderAnEmptyUmask)
{
    const std::vector<ArchiveEntry> entries {
        { "shared.txt", "shared", Kind::File, 0666 },
        { "bin/tool", "#!/bin/sh\n", Kind::File, 0777 },
        { "others.txt", "others", Kind::File, 0646 },
    };
    struct ModeCase {
        const char* name;
        unsigned sevenZip;
        unsigned zip;
    };
    // The mask removes nothing here, so the missing 0002 is the extraction's own doing. For 0646,
    // a 7z gives 0644; a zip adds group-write, 0666, and then loses the bit for others, 0664.
    const ModeCase modes[] = {
        { "shared.txt", 0664, 0664 },
        { "bin/tool", 0775, 0775 },
        { "others.txt", 0644, 0664 },
    };
    const ScopedUmask umask(0);
    ASSERT_EQ(extractEntries(entries), 0) << testing::PrintToString(recorder.messages);
    EXPECT_THAT(recorder.messages, IsEmpty());
    for (const auto& c : modes) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(modeOf(target / c.name), GetParam().name == "Zip" ? c.zip : c.sevenZip);
    }
}

// A file system that cannot tell an extracted file's mode back leaves unknown
// whether an entry to be executable is: that is logged once, as such and not
// as a file left not executable, and the extraction goes on.
TEST_P(ExtractionTest, AModeThatCannotBeReadBackIsLoggedAndTheFileKept)
{
    const ScopedUmask umask(022);
    // The file does not exist yet, so only its folder can be made canonical. FailingStat needs
    // that form, because the kernel reports descriptors by their resolved path.
    const fs::path program = fs::canonical(target) / "bin/lumora";
    lumora::test::LogCapture log;
    int result = -1;
    {
        // The inner scope ends the failure before the checks below open and examine the same file.
        const FailingStat failing(program.string(), EIO);
        result = extractEntries({ { "bin/lumora", "#!/bin/sh\n", Kind::File, 0755 },
            { "readme.txt", "text", Kind::File, 0644 } });
    }
    EXPECT_EQ(result, 0);
    EXPECT_THAT(recorder.messages, IsEmpty());
    // Two files were extracted and one line is expected: readme.txt is neither executable nor hit
    // by the failure, so it must not be mentioned.
    const auto lines = log.containing("extracted file");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].message,
        "extracted file may not be executable, its mode 0755 cannot be read back (" + std::string(std::strerror(EIO))
            + "): " + program.string());
    EXPECT_EQ(lines[0].severity, lumora::severity_level::warning);
    EXPECT_EQ(lines[0].channel, std::optional<std::string>("archive"));
    EXPECT_EQ(lumora::test::contentOf(program), "#!/bin/sh\n");
    // Shows that the mode was in fact set; the failure concerned reading it back.
    EXPECT_EQ(modeOf(program), 0755u);
    EXPECT_EQ(lumora::test::contentOf(target / "readme.txt"), "text");
}

TEST_P(ExtractionTest, EmptyArchiveGivesZeroWithoutProgress)
{
    // Success without any progress call also holds for zip, whose leading 0 percent therefore
    // appears only when there is an entry to extract.
    EXPECT_EQ(extractEntries({}), 0);
    EXPECT_THAT(recorder.percents, IsEmpty());
    EXPECT_THAT(recorder.messages, IsEmpty());
}

TEST_P(ExtractionTest, OneFileReportsItsProgress)
{
    EXPECT_EQ(extractEntries({ { "only.txt", "only" } }), 0);
    EXPECT_EQ(recorder.percents, GetParam().oneFileProgress);
    EXPECT_EQ(lumora::test::contentOf(target / "only.txt"), "only");
}

TEST_P(ExtractionTest, CancelAfterFirstEntryKeepsIt)
{
    // The very first question is answered with yes. As first.txt is complete nevertheless, the
    // question must come after an entry has been written and before the next one starts.
    recorder.cancelAtQuestion = 1;
    EXPECT_EQ(extractEntries({ { "first.txt", "first" }, { "second.txt", "second" } }), GetParam().cancelled);
    EXPECT_EQ(lumora::test::contentOf(target / "first.txt"), "first");
    EXPECT_FALSE(fs::exists(target / "second.txt"));
    EXPECT_THAT(recorder.messages, IsEmpty());
}

// An archive of one stored entry with one byte of its data changed.
void damage(const fs::path& archive, const std::string& data)
{
    std::string bytes = lumora::test::contentOf(archive);
    // The data has to be stored uncompressed to be found. A failed ASSERT leaves this helper but
    // not the test that called it; the test is still marked as failed.
    const auto at = bytes.find(data);
    ASSERT_NE(at, std::string::npos);
    // Flips the lowest bit of the first byte, 'T' 0x54 becoming 'U' 0x55. Lengths and headers stay
    // valid, so the checksum is what gives the change away.
    bytes[at] ^= 0x01;
    writeFile(archive, bytes);
}

// An archive of one compressed entry whose data cannot be decoded from its
// first byte: a zip's deflate block of a reserved type, a 7z's range coder
// started on a byte other than zero.
void damageFirstDataByte(const Route& route, const fs::path& archive)
{
    std::string bytes = lumora::test::contentOf(archive);
    std::size_t at = 32; // after the 7z signature header
    if (route.name == "Zip") {
        // Guarantees that both length fields, at offsets 26 to 29, can be read.
        ASSERT_GE(bytes.size(), 30u);
        // Reads a little-endian 16-bit number. The casts keep bytes from 0x80 up from being
        // sign-extended.
        const auto word = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8; };
        // A zip's local header has 30 fixed bytes, then the name and the extra field, whose
        // lengths stand at 26 and 28. For data.txt without an extra field the data starts at 30 +
        // 8 + 0 = 38.
        at = 30 + word(26) + word(28);
    }
    ASSERT_LT(at, bytes.size());
    // In deflate the lowest three bits of the first byte are the final-block flag and the two-bit
    // block type; all ones make the type 3, the reserved one.
    bytes[at] = '\xFF';
    writeFile(archive, bytes);
}

TEST_P(ExtractionTest, FailuresGiveOneMessageAndTheirResult)
{
    const std::string payload = "The quick brown fox jumps over the lazy dog, twice over.";
    // Random, so compression hardly shrinks it, and four times the 16 KiB limit used below.
    const std::string large = randomBytes(64 * 1024, 3);
    struct FailureCase {
        const char* name;
        // Produces the archive for the case, or leaves it absent.
        std::function<void(const Route&, const fs::path&)> prepare;
        int sevenZipResult;
        // A regular expression that has to match the whole message. Where an error number may vary
        // it reads -?[0-9]+.
        const char* sevenZipMessage;
        int zipResult;
        const char* zipMessage; // null: no message
        bool fileSizeLimit;
    };
    // A changed stored byte still reads without error, so zip notices it when closing the entry,
    // with minizip's checksum error -105; broken deflate data already fails while reading, with
    // zlib's data error -3. In the last case `blocker` is written as a file, and the folder
    // `blocker/sub` can then not be created below it.
    const FailureCase cases[] = {
        { "missing archive", [](const Route&, const fs::path&) { }, //
            2, "Error 2 with 7z file in InFile_Open", 4, nullptr, false },
        { "random bytes", [](const Route&, const fs::path& a) { writeFile(a, randomBytes(4096, 11)); }, //
            2, "Error -?[0-9]+ while openning archive and reading headers in SzArEx_Open", 4, nullptr, false },
        { "damaged stored entry",
            [&](const Route& r, const fs::path& a) {
                r.write(a, { { "data.txt", payload } }, ArchiveCompression::Store);
                damage(a, payload);
            },
            2, "Error -?[0-9]+ while extracting in SzArEx_Extract", 2, "error -105 with zipfile in unzCloseCurrentFile",
            false },
        { "damaged compressed entry",
            [&](const Route& r, const fs::path& a) {
                r.write(a, { { "data.txt", payload + payload + payload } }, ArchiveCompression::Compress);
                damageFirstDataByte(r, a);
            },
            2, "Error -?[0-9]+ while extracting in SzArEx_Extract", 2, "error -3 with zipfile in unzReadCurrentFile",
            false },
        { "write past the file-size limit",
            [&](const Route& r, const fs::path& a) { r.write(a, { { "large.bin", large } }, ArchiveCompression::Compress); },
            3, "Write file error, line 195", 6, "error in writing extracted file", true },
        { "file in the way of a folder",
            [](const Route& r, const fs::path& a) {
                r.write(a, { { "blocker", "x" }, { "blocker/sub/", "", Kind::Folder, 0755 } }, ArchiveCompression::Store);
            },
            3, ".+", 3, "can't create directory '.*/target/blocker/sub', error: [a-z]+:[0-9]+", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(target);
        fs::create_directories(target);
        // Each case starts without archive, extracted files or recorded messages, so what is found
        // afterwards stems from that case.
        fs::remove(archive);
        recorder = Recorder();
        c.prepare(GetParam(), archive);
        int result = -1;
        {
            std::unique_ptr<lumora::test::FileSizeLimit> limit;
            if (c.fileSizeLimit) {
                // Set only after the archive has been prepared, since the archive holds 64 KiB of
                // random data and could not be written under a 16 KiB limit. It ends with this
                // scope, before the results are checked.
                limit = std::make_unique<lumora::test::FileSizeLimit>(16 * 1024);
                ASSERT_TRUE(limit->active());
            }
            result = extract(archive);
        }
        const bool isZip = GetParam().name == "Zip";
        EXPECT_EQ(result, isZip ? c.zipResult : c.sevenZipResult);
        const char* expected = isZip ? c.zipMessage : c.sevenZipMessage;
        // ElementsAre with one matcher demands exactly one message, so an error reported twice
        // fails too.
        if (expected)
            EXPECT_THAT(recorder.messages, ElementsAre(MatchesRegex(expected)));
        else
            EXPECT_THAT(recorder.messages, IsEmpty());
    }
}

// Every path below `parent` changed since `stamp` that is not the target
// folder or inside it.
std::vector<std::string> writtenOutside(const fs::path& parent, const fs::path& target, const fs::path& stamp, const TempDir& dir)
{
    // `parent` itself shows up whenever the target is created in it, so the loop leaves it out
    // along with the target.
    const auto found = lumora::test::runTool({ "find", parent.string(), "-newer", stamp.string() }, dir);
    std::vector<std::string> outside;
    std::istringstream lines(found.out);
    for (std::string line; std::getline(lines, line);) {
        // The slash after the target's path matters: without it a sibling such as parent/target2
        // would count as inside. rfind from position 0 tests for a prefix.
        if (line != parent.string() && line != target.string() && line.rfind(target.string() + "/", 0) != 0)
            outside.push_back(line);
    }
    return outside;
}

// Each hostile entry follows a harmless one, which stays written. libarchive
// reads a 7z name list only when it averages two characters a name, so the
// companion's long name also lets an empty 7z name through to the check.
TEST_P(ExtractionTest, HostileEntriesAreRefusedBeforeAnythingIsWritten)
{
    // Lies in the root folder, outside what `find` searches, so it gets its own check at the end.
    // The random part keeps it from meeting an existing file.
    const std::string absolute = "/abs-" + fs::unique_path("%%%%%%%%").string() + ".txt";
    const std::string longName(1100, 'n');
    const ArchiveEntry companion { "companion-with-a-long-name.txt", "fine" };
    struct HostileCase {
        ArchiveEntry entry;
        std::string message;
        bool zipOnly;
    };
    // Messages are compared literally. The name with a zero byte is given its length, 30 + 1 + 3 =
    // 34; as a plain literal it would end at the zero and equal the companion's name. In the
    // message that byte appears as a backslash and a 0.
    const HostileCase cases[] = {
        { { "../evil.txt", "evil" }, "unsafe entry name '../evil.txt'", false },
        { { "..\\evil2.txt", "evil" }, "unsafe entry name '..\\evil2.txt'", false },
        { { "a/../../x.txt", "evil" }, "unsafe entry name 'a/../../x.txt'", false },
        { { absolute, "evil" }, "unsafe entry name '" + absolute + "'", false },
        { { "C:\\x.txt", "evil" }, "unsafe entry name 'C:\\x.txt'", false },
        { { "", "evil" }, "unsafe entry name ''", false },
        { { longName, "evil" }, "unsafe entry name '" + longName + "'", true },
        { { std::string("companion-with-a-long-name.txt\0.sh", 34), "evil" },
            "unsafe entry name 'companion-with-a-long-name.txt\\0.sh'", true },
        { { "link", "/etc/passwd", Kind::Symlink, 0777 }, "unsupported entry type 'link'", false },
        { { "pipe", "", Kind::Fifo, 0644 }, "unsupported entry type 'pipe'", false },
    };
    const fs::path stamp = dir / "stamp";
    for (const auto& c : cases) {
        if (c.zipOnly && GetParam().name != "Zip")
            continue;
        SCOPED_TRACE(c.entry.name.substr(0, 40));
        // Removes all of `parent`, not just the target, because an entry like ../evil.txt would
        // land beside the target and be blamed on a later case.
        fs::remove_all(parent);
        fs::remove(archive);
        recorder = Recorder();
        writeFile(stamp, "");
        // Ten seconds in the past, so that a file written right after the stamp is newer even
        // where timestamps are coarse.
        fs::last_write_time(stamp, std::time(nullptr) - 10);
        fs::create_directories(target);

        EXPECT_EQ(extractEntries({ companion, c.entry }), 3);
        EXPECT_THAT(recorder.messages, ElementsAre(c.message));
        EXPECT_THAT(writtenOutside(parent, target, stamp, dir), IsEmpty());
        // Accepts an empty target as well as one with the companion; if the companion is there,
        // its content must be complete.
        EXPECT_THAT(lumora::test::entriesOf(target), testing::IsSubsetOf({ companion.name }));
        if (fs::exists(target / companion.name)) {
            EXPECT_EQ(lumora::test::contentOf(target / companion.name), companion.data);
        }
        EXPECT_FALSE(fs::exists(absolute));
    }
}

// libarchive takes a 7z whose only name is empty for a damaged one.
TEST(SevenZipNames, LoneEmptyNameRefusesTheArchive)
{
    TempDir dir;
    lumora::test::write7z(dir / "empty-name.7z", { { "", "evil" } });
    fs::create_directories(dir / "out");
    Recorder recorder;
    // The result is 2 with the message for unreadable headers, not 3 with one about an unsafe
    // name, because the archive fails before any entry is looked at.
    EXPECT_EQ(lumora::lzmacxx::extract(recorder, (dir / "empty-name.7z").string(), (dir / "out").string()), 2);
    EXPECT_THAT(recorder.messages, ElementsAre(MatchesRegex("Error -?[0-9]+ while openning archive and reading headers in SzArEx_Open")));
    EXPECT_TRUE(fs::is_empty(dir / "out"));
}

// The generator puts the route's name in place of an index in the test names, so a run can be
// filtered by SevenZip or Zip. Names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Routes, ExtractionTest, testing::Values(sevenZip, zip),
    [](const testing::TestParamInfo<Route>& info) { return info.param.name; });

TEST(ZipNames, AreDecodedByTheirUtf8Flag)
{
    struct NameCase {
        std::string stored;
        bool utf8;
        std::string file;
    };
    // Without the flag each byte is taken as a code point: 0xE9 becomes U+00E9, C3 A9 in UTF-8.
    // With it the bytes are kept as UTF-8 and the invalid 0xFF is dropped. A backslash separates
    // folders, so the last case creates `dir`.
    const NameCase cases[] = {
        { "plain.txt", false, "plain.txt" },
        { "\xE9", false, "\xC3\xA9" },
        { "\xC3\xA9", true, "\xC3\xA9" },
        { "caf\xC3\xA9-\xFF.txt", true, "caf\xC3\xA9-.txt" },
        { "dir\\file.txt", false, "dir/file.txt" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        lumora::test::writeZip(dir / "names.zip", { { c.stored, "content", Kind::File, 0644, c.utf8 } });
        fs::create_directories(dir / "out");
        Recorder recorder;
        EXPECT_EQ(lumora::minizipcxx::unzip(recorder, (dir / "names.zip").string(), (dir / "out").string()), 0);
        EXPECT_EQ(lumora::test::contentOf(dir / "out" / c.file), "content");
    }
}

} // namespace

// The program's fstat: the extraction's own call comes here, and fails where
// a FailingStat says.
extern "C" int fstat(int fd, struct stat* status) noexcept
{
    // Follows the contract of the real call: -1 with the reason in errno, and `status` left
    // untouched.
    if (const int error = FailingStat::errorFor(fd)) {
        errno = error;
        return -1;
    }
    // Goes straight to the kernel, as calling fstat here would recurse. With AT_EMPTY_PATH and an
    // empty path, newfstatat examines the descriptor itself; syscall sets errno on failure.
    return static_cast<int>(::syscall(SYS_newfstatat, fd, "", status, AT_EMPTY_PATH));
}

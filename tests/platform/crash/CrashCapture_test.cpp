/*
 * Crashes a probe program inside a temporary folder and checks what it leaves behind: the signal
 * it died by, the .dmp and .meta pair, the streams in the dump, and the order of syncs and renames
 * on disk. The probe prints the report's id, which names both files, so each test goes from the
 * probe's output to the files in pending/. The fixture's helper makes that step for tests that
 * expect one complete report; tests where a file is meant to be missing run the probe directly.
 * Dumps are read with MinidumpReader, and with lldb too in some tests. Checks that need lldb or
 * strace are skipped where the tool is not installed or cannot trace.
 */
#include "CrashTestSupport.h"
#include "MinidumpReader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>
#include "TestPaths.h"

using namespace lumora::test;

namespace {

// One row of the parameterized test: the fault the probe is told to commit, the signal it must die
// by, that signal's name as lldb prints it, and a function that must show up in lldb's backtrace.
// The texts are plain pointers, so rows should hold string literals, which live as long as the
// program.
struct CrashKind {
    const char* fault;
    int signal;
    const char* signalName;
    const char* function;
};

// GoogleTest finds this overload through the namespace of CrashKind and prints a row by its fault
// name instead of as raw bytes. It has to stay in the same namespace as the type.
void PrintTo(const CrashKind& kind, std::ostream* out)
{
    *out << kind.fault;
}

std::string describe(const ProcessResult& result)
{
    std::ostringstream text;
    text << "started " << result.started << ", timed out " << result.timedOut << ", exit " << result.exitCode
         << ", signal " << result.signal << ", output:\n"
         << result.out;
    return text.str();
}

// The tid a probe thread printed ("tid <n>"), in order.
std::vector<std::uint32_t> printedTids(const std::string& out)
{
    std::vector<std::uint32_t> tids;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        // rfind with position 0 matches only at the start of the line, so "tid " in the middle of
        // other output is passed over. "tid 4711" gives substr(4) = "4711" and so 4711; a line
        // with no digits after the prefix makes std::stoul throw.
        if (line.rfind("tid ", 0) == 0)
            tids.push_back(static_cast<std::uint32_t>(std::stoul(line.substr(4))));
    }
    return tids;
}

// The ids of the reports the probe prepared, in the order printed. A run that installs twice
// prints two, and the last one is the report the crash goes to.
std::vector<std::string> printedIds(const std::string& out)
{
    std::vector<std::string> ids;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("id ", 0) == 0)
            ids.push_back(line.substr(3));
    }
    return ids;
}

// The syncs and renames of a report's files in an strace log, in order:
// "fsync meta", "fsync dump", "fsync folder" (the pending folder), "rename
// meta", "rename dump" (each into its place); failed calls are left out.
std::vector<std::string> syncsAndRenames(const std::string& log, const std::string& pendingFolder)
{
    // Captures the path and the new descriptor. The result must start with a digit, so a failed
    // open, which strace shows as "= -1 ENOENT", does not match.
    static const std::regex openCall(R"re(openat\(AT_FDCWD, "([^"]*)", .*\) = (\d+))re");
    // One or more spaces are taken before the "=", because strace pads short calls to line up
    // their results.
    static const std::regex syncCall(R"re(fsync\((\d+)\) += 0)re");
    static const std::regex closeCall(R"re(close\((\d+)\))re");
    // Matches renameat and renameat2 and captures the target, the name the file ends up with; the
    // name it had before is not kept.
    static const std::regex renameCall(R"re(renameat2?\(AT_FDCWD, "[^"]*", AT_FDCWD, "([^"]*)".*\) = 0)re");
    const auto endsWith = [](const std::string& text, const std::string& end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    std::vector<std::string> events;
    // The kernel hands out a closed descriptor's number again, so an entry must go at the close.
    // Without that, a later fsync of an unrelated file under the same number would be counted as a
    // sync of the report.
    std::map<std::string, std::string> files; // fd: what it is
    std::istringstream lines(log);
    std::smatch match;
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_search(line, match, openCall)) {
            const std::string path = match[1];
            // Opening "<id>.meta.tmp" with result 5 stores "5" as "meta", and a later "fsync(5) =
            // 0" then becomes "fsync meta". The folder is compared by its whole path, the files by
            // their endings; other files are not stored at all.
            if (path == pendingFolder)
                files[match[2]] = "folder";
            else if (endsWith(path, ".meta.tmp"))
                files[match[2]] = "meta";
            else if (endsWith(path, ".dmp.tmp"))
                files[match[2]] = "dump";
        } else if (std::regex_search(line, match, syncCall)) {
            // A descriptor that is not in the map belongs to some other file, and its sync is no
            // event.
            const auto found = files.find(match[1]);
            if (found != files.end())
                events.push_back("fsync " + found->second);
        } else if (std::regex_search(line, match, closeCall)) {
            files.erase(match[1]);
        } else if (std::regex_search(line, match, renameCall)) {
            const std::string target = match[1];
            if (endsWith(target, ".meta"))
                events.push_back("rename meta");
            else if (endsWith(target, ".dmp"))
                events.push_back("rename dump");
        }
    }
    return events;
}

class CrashCaptureTest : public ::testing::Test {
protected:
    // Lies in the test's own temporary folder. GoogleTest makes a new fixture object for each
    // test, so no test sees another's reports.
    std::string database() const { return (dir_ / "db").string(); }
    std::string pending() const { return database() + "/pending"; }

    // Runs the probe and checks that it died by the signal and left exactly
    // one report; answers the report's id.
    std::string crashAndExpectOneReport(const std::string& fault, int signal, ProcessResult* probe = nullptr,
        const std::vector<std::string>& options = {})
    {
        const ProcessResult result = runCrashProbe(database(), fault, dir_, options);
        // Filled before the checks, so that the caller can look at the run even when one of them
        // fails.
        if (probe)
            *probe = result;
        EXPECT_EQ(result.signal, signal) << describe(result);
        const auto ids = printedIds(result.out);
        if (ids.empty()) {
            // A function that returns a value cannot use the ASSERT macros, so the failure is
            // recorded and an empty id returned. Callers that build paths from the id test it for
            // being empty first.
            ADD_FAILURE() << "the probe printed no report id: " << describe(result);
            return {};
        }
        const std::string id = ids.back();
        EXPECT_EQ(id.size(), 32u);
        // The whole listing is compared, so a leftover temporary file or a second report fails
        // this as much as a missing .meta does.
        EXPECT_EQ(folderEntries(pending()), (std::vector<std::string>{id + ".dmp", id + ".meta"}));
        return id;
    }

    bool haveLldb() const { return !findProgram("lldb").empty(); }

    TempDir dir_;
};

class CrashKindTest : public CrashCaptureTest, public ::testing::WithParamInterface<CrashKind> {
};

// The dump is read twice, first with MinidumpReader and then with lldb. The skip stands between
// the two, so a machine without lldb still runs the first half.
TEST_P(CrashKindTest, EndsByItsSignalWithOneReportThatLldbReads)
{
    const CrashKind& kind = GetParam();
    ProcessResult probe;
    const std::string id = crashAndExpectOneReport(kind.fault, kind.signal, &probe);
    ASSERT_FALSE(id.empty());
    const std::string dump = pending() + "/" + id + ".dmp";

    MinidumpReader reader;
    ASSERT_TRUE(reader.load(dump)) << reader.error();
    const auto exception = reader.exception();
    ASSERT_TRUE(exception);
    EXPECT_EQ(exception->code, static_cast<std::uint32_t>(kind.signal));
    // Faults on another thread print that thread's tid. When none is printed the fault is on the
    // main thread, whose tid on Linux equals the process id.
    const auto tids = printedTids(probe.out);
    if (!tids.empty()) {
        // A fault on another thread than the main one: that thread is reported.
        EXPECT_NE(std::find(tids.begin(), tids.end(), exception->threadId), tids.end());
        EXPECT_NE(exception->threadId, static_cast<std::uint32_t>(probe.pid));
    } else {
        EXPECT_EQ(exception->threadId, static_cast<std::uint32_t>(probe.pid));
    }

    if (!haveLldb())
        GTEST_SKIP() << "lldb is not installed (scripts/install-deps.sh installs it)";
    const std::string backtrace = lldbOnDump(dump, "thread backtrace", dir_);
    EXPECT_NE(backtrace.find(std::string("stop reason = signal ") + kind.signalName), std::string::npos) << backtrace;
    EXPECT_NE(backtrace.find(kind.function), std::string::npos) << backtrace;
}

// Two rows end in SIGABRT: an exception that leaves a noexcept function calls std::terminate,
// which aborts by default. Several rows share SIGSEGV as well, so the function name is what tells
// such rows apart in the backtrace.
INSTANTIATE_TEST_SUITE_P(Faults, CrashKindTest,
    ::testing::Values(CrashKind{"null-write", SIGSEGV, "SIGSEGV", "crashNullWrite"},
        CrashKind{"bus-error", SIGBUS, "SIGBUS", "crashBusError"},
        CrashKind{"trap", SIGILL, "SIGILL", "crashTrap"},
        CrashKind{"divide-by-zero", SIGFPE, "SIGFPE", "crashDivideByZero"},
        CrashKind{"abort", SIGABRT, "SIGABRT", "crashAbort"},
        CrashKind{"terminate", SIGABRT, "SIGABRT", "crashThrowFromNoexcept"},
        CrashKind{"recursion", SIGSEGV, "SIGSEGV", "crashRecursion"},
        CrashKind{"second-thread", SIGSEGV, "SIGSEGV", "faultOnSecondThread"}),
    [](const auto& info) {
        // GoogleTest takes only letters, digits and underscores in a parameter name, so the
        // hyphens go: "null-write" becomes "nullwrite". Names of new rows must still differ once
        // their hyphens are gone.
        std::string name = info.param.fault;
        name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
        return name;
    });

TEST_F(CrashCaptureTest, DumpHoldsTheStreamsOfTheCrashingThread)
{
    ProcessResult probe;
    const std::string id = crashAndExpectOneReport("null-write", SIGSEGV, &probe);
    ASSERT_FALSE(id.empty());
    MinidumpReader reader;
    ASSERT_TRUE(reader.load(pending() + "/" + id + ".dmp")) << reader.error();

    // Only the low 16 bits are the format's version; the high half is left to the program that
    // writes the dump and is masked off.
    EXPECT_EQ(reader.version() & 0xffff, 0xa793u);
    auto types = reader.streamTypes();
    std::sort(types.begin(), types.end());
    // Sorted first, since the order of the streams in the file does not matter here. The whole
    // list is compared, so an unexpected stream fails too. The last two are read below as the text
    // of the process's status and maps.
    EXPECT_EQ(types, (std::vector<std::uint32_t>{3, 4, 5, 6, 7, 0x47670004, 0x47670009}));

    const auto threads = reader.threads();
    ASSERT_EQ(threads.size(), 1u);
    const auto exception = reader.exception();
    ASSERT_TRUE(exception);
    EXPECT_EQ(exception->threadId, threads[0].id);
    // The probe writes through a null pointer, so the faulting address is 0.
    EXPECT_EQ(exception->address, 0u);
    EXPECT_EQ(threads[0].contextSize, 1232u);
    EXPECT_EQ(exception->contextSize, 1232u);
    EXPECT_EQ(threads[0].contextFlags, 0x0010000bu);

    const auto ranges = reader.memoryRanges();
    ASSERT_EQ(ranges.size(), 1u);
    // The saved stack must contain the stack pointer: with start 0x1000 and size 0x200, rsp 0x11ff
    // passes and 0x1200 does not. The size is capped at 256 KiB.
    EXPECT_LE(ranges[0].start, threads[0].rsp);
    EXPECT_GT(ranges[0].start + ranges[0].size, threads[0].rsp);
    EXPECT_LE(ranges[0].size, 256u * 1024);
    // The thread's entry and the memory list must describe one and the same range.
    EXPECT_EQ(threads[0].stackStart, ranges[0].start);
    EXPECT_EQ(threads[0].stackSize, ranges[0].size);

    const auto system = reader.systemInfo();
    ASSERT_TRUE(system);
    EXPECT_EQ(system->architecture, 9);
    EXPECT_EQ(system->platform, 0x8201u);
    EXPECT_GE(system->processors, 1);
    EXPECT_EQ(system->version.rfind("Linux ", 0), 0u) << system->version;

    const auto status = reader.stream(0x47670004);
    ASSERT_TRUE(status);
    // The newline in front keeps "PPid:" and "TracerPid:" from matching, and the one behind keeps
    // pid 123 from matching 1234.
    EXPECT_NE(status->find("\nPid:\t" + std::to_string(probe.pid) + "\n"), std::string::npos) << *status;
    const auto maps = reader.stream(0x47670009);
    ASSERT_TRUE(maps);
    EXPECT_NE(maps->find("lumora_test_crash_probe"), std::string::npos);
    EXPECT_NE(maps->find("[stack]"), std::string::npos);

    // Every module is an ELF file of the maps with its build id.
    const auto modules = reader.modules();
    ASSERT_FALSE(modules.empty());
    for (const auto& module : modules) {
        EXPECT_EQ(module.codeViewSignature, 0x4270454cu) << module.name;
        // A leading slash rules out mappings without a file, such as [stack] or [vdso].
        EXPECT_EQ(module.name.front(), '/');
        EXPECT_NE(maps->find(module.name), std::string::npos) << module.name;
    }
    const auto probeModule = std::find_if(modules.begin(), modules.end(),
        [](const auto& module) { return module.name == lumora::test::inBuildTree(LUMORA_TEST_CRASH_PROBE); });
    ASSERT_NE(probeModule, modules.end());
    EXPECT_EQ(probeModule->buildId, readelfBuildId(lumora::test::inBuildTree(LUMORA_TEST_CRASH_PROBE), dir_));
    EXPECT_GE(threads[0].rip, 0u);
}

// Each build id is taken from the ELF file with readelf and compared with the one lldb shows for
// the same module; for libc also with the one the dump holds.
TEST_F(CrashCaptureTest, LldbFindsTheProbeAndLibcByTheirBuildIds)
{
    const std::string id = crashAndExpectOneReport("null-write", SIGSEGV);
    ASSERT_FALSE(id.empty());
    const std::string dump = pending() + "/" + id + ".dmp";
    if (!haveLldb())
        GTEST_SKIP() << "lldb is not installed (scripts/install-deps.sh installs it)";
    const std::string images = lldbOnDump(dump, "image list", dir_);

    const std::string probeId = readelfBuildId(lumora::test::inBuildTree(LUMORA_TEST_CRASH_PROBE), dir_);
    // An empty id from readelf could equal an empty one from lldb, and the comparison would then
    // prove nothing.
    ASSERT_FALSE(probeId.empty());
    EXPECT_EQ(lldbModuleUuid(images, lumora::test::inBuildTree(LUMORA_TEST_CRASH_PROBE)), probeId) << images;

    MinidumpReader reader;
    ASSERT_TRUE(reader.load(dump));
    const auto modules = reader.modules();
    // The folder of libc differs between distributions, so its path is taken from the dump and
    // then handed to readelf and lldb.
    const auto libc = std::find_if(modules.begin(), modules.end(),
        [](const auto& module) { return module.name.find("/libc.so.6") != std::string::npos; });
    ASSERT_NE(libc, modules.end());
    const std::string libcId = readelfBuildId(libc->name, dir_);
    ASSERT_FALSE(libcId.empty());
    EXPECT_EQ(libc->buildId, libcId);
    EXPECT_EQ(lldbModuleUuid(images, libc->name), libcId) << images;
}

TEST_F(CrashCaptureTest, MetaHoldsExactlyTheAnnotationsAndAttachments)
{
    const std::string log = (dir_ / "app.log").string();
    const std::string id = crashAndExpectOneReport("abort", SIGABRT, nullptr,
        {"--annotation=format=minidump", "--annotation=sentry[release]=1.5.0.0280", "--attachment=" + log});
    ASSERT_FALSE(id.empty());
    const auto meta = nlohmann::json::parse(fileContent(pending() + "/" + id + ".meta"));
    // In nlohmann::json a list of name and value pairs becomes an object and {log} an array of one
    // text. The comparison covers the whole document, so an extra field fails it. This test writes
    // no app.log: what counts is the path recorded.
    const nlohmann::json expected = {
        {"annotations", {{"format", "minidump"}, {"sentry[release]", "1.5.0.0280"}}},
        {"attachments", {log}},
    };
    EXPECT_EQ(meta, expected);
}

// A .meta that cannot be written whole (a write past the file size limit
// fails, as on a full disk) is left out, temporary file and all: the report
// is one without a .meta, never one with a .meta cut short.
TEST_F(CrashCaptureTest, MetaThatCannotBeWrittenWholeIsLeftOut)
{
    // Padding of 2 MiB against a limit of 1 MiB: the .meta cannot fit, while the dump stays below
    // the limit and must load. The fixture's helper is of no use here, as it expects both files.
    const ProcessResult probe
        = runCrashProbe(database(), "null-write", dir_, {"--padding=2097152", "--file-size-limit=1048576"});
    EXPECT_EQ(probe.signal, SIGSEGV) << describe(probe);
    const auto ids = printedIds(probe.out);
    ASSERT_EQ(ids.size(), 1u) << describe(probe);
    EXPECT_EQ(folderEntries(pending()), std::vector<std::string>{ids[0] + ".dmp"});
    MinidumpReader reader;
    EXPECT_TRUE(reader.load(pending() + "/" + ids[0] + ".dmp")) << reader.error();
}

// The .meta is on disk under its name before the dump's rename makes the
// report, so that a power cut never leaves a report whose .meta is cut short
// or empty; the folder is synced after each rename.
TEST_F(CrashCaptureTest, MetaIsSyncedAndInPlaceBeforeTheDumpIsNamed)
{
    const std::string strace = findProgram("strace");
    if (strace.empty())
        GTEST_SKIP() << "strace is not installed (scripts/install-deps.sh installs it)";
    // Tracing can be forbidden even where strace is installed, as in some containers. strace
    // passes on the exit code of the program it runs, so anything but 0 from "true" means that it
    // could not trace.
    if (runBounded({strace, "-o", "/dev/null", "true"}, dir_).exitCode != 0)
        GTEST_SKIP() << "strace cannot trace here";
    const std::string log = (dir_ / "strace.log").string();
    // -f follows the probe's threads and children too, and -o keeps the trace out of the output
    // the id is read from. close is traced because syncsAndRenames needs it to forget descriptors.
    const ProcessResult probe = runBounded({strace, "-f", "-qq", "-o", log, "-e",
                                               "trace=openat,fsync,close,rename,renameat,renameat2",
                                               lumora::test::inBuildTree(LUMORA_TEST_CRASH_PROBE), database(),
                                               "null-write"},
        dir_);
    EXPECT_FALSE(probe.timedOut);
    const auto ids = printedIds(probe.out);
    ASSERT_EQ(ids.size(), 1u) << describe(probe);
    EXPECT_EQ(folderEntries(pending()), (std::vector<std::string>{ids[0] + ".dmp", ids[0] + ".meta"}));
    const std::string trace = fileContent(log);
    // For both files the content is synced before the rename and the folder after it. The list is
    // exact, so an extra or a swapped step fails as well.
    EXPECT_EQ(syncsAndRenames(trace, pending()),
        (std::vector<std::string>{
            "fsync meta", "rename meta", "fsync folder", "fsync dump", "rename dump", "fsync folder"}))
        << trace;
}

TEST_F(CrashCaptureTest, SecondInstallReplacesThePreparedReport)
{
    ProcessResult probe;
    // The helper already checks that pending/ holds only the files of the last id printed, so the
    // first install has left nothing there.
    const std::string id = crashAndExpectOneReport("null-write", SIGSEGV, &probe, {"--reinstall"});
    const auto ids = printedIds(probe.out);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_EQ(id, ids[1]);
}

TEST_F(CrashCaptureTest, TwoThreadsFaultingAtOnceLeaveOneReport)
{
    ProcessResult probe;
    const std::string id = crashAndExpectOneReport("two-threads", SIGSEGV, &probe);
    ASSERT_FALSE(id.empty());
    const auto tids = printedTids(probe.out);
    ASSERT_EQ(tids.size(), 2u);
    MinidumpReader reader;
    ASSERT_TRUE(reader.load(pending() + "/" + id + ".dmp"));
    const auto exception = reader.exception();
    ASSERT_TRUE(exception);
    // Either thread may be the first to get its fault handled, so the test accepts both tids and
    // asks only that one of them is reported.
    EXPECT_TRUE(exception->threadId == tids[0] || exception->threadId == tids[1]) << exception->threadId;
}

TEST_F(CrashCaptureTest, RemovedPendingFolderLeavesNoFileAndTheProbeStillDies)
{
    const ProcessResult probe = runCrashProbe(database(), "null-write", dir_, {"--remove-pending"});
    EXPECT_FALSE(probe.timedOut);
    EXPECT_EQ(probe.signal, SIGSEGV) << describe(probe);
    // The missing "pending" shows that the crash does not make the folder again, and that no file
    // lands elsewhere in the database.
    EXPECT_EQ(folderEntries(database()), (std::vector<std::string>{"completed", "settings.json", "settings.lock"}));
}

} // namespace

/*
 * Runs the crash handler program on databases filled by real crashes and checks which reports it
 * uploads, which it leaves pending and what it says on stderr. A typical test makes reports with
 * makeReport(), gives consent, starts a LoopbackServer, runs the handler until it exits, and then
 * compares the server's request log, the pending and completed lists and the error output. The
 * database folder is the state that the probe, the handler and the test's own ReportDatabase
 * objects share. It also keeps the consent and the time of the last attempt, so one run affects
 * the next: a test that uploads more than once lifts the rate limit or resets that time.
 */
#include "CrashTestSupport.h"
#include "LoopbackServer.h"
#include "TestCa.h"

#include "platform/crash/ReportDatabase.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include "TestPaths.h"

using namespace lumora::test;
using namespace std::chrono_literals;
using Platform::Crash::ReportDatabase;

namespace {

const std::string handler = lumora::test::inBuildTree(LUMORA_TEST_CRASH_HANDLER_DIR) + "/crashpad_handler";
// The probe and the handler are given the same version. A test that wants to know whose
// annotations were sent has to tell it from which parts arrive, not from their values.
const std::string version = "1.5.0.0280";

// The value of the first field with exactly this name, letter case included, or an empty text when
// the request has none.
std::string fieldOf(const LoopbackServer::Request& request, const std::string& name)
{
    for (const auto& [key, value] : request.fields) {
        if (key == name)
            return value;
    }
    return {};
}

class CrashHandlerTest : public ::testing::Test {
protected:
    std::string database() const { return (dir_ / "crashdb").string(); }
    std::string attachment() const { return (dir_ / "pixshrink.log").string(); }

    // A report made by a real crash, with the program's annotations and the log file.
    std::string makeReport()
    {
        const ProcessResult probe = runCrashProbe(database(), "null-write", dir_,
            {"--annotation=format=minidump", "--annotation=sentry[release]=" + version, "--attachment=" + attachment()});
        EXPECT_EQ(probe.signal, SIGSEGV);
        // Takes the 32 characters after the first "id " in the output. Output that is cut short
        // gives a shorter text and a missing id an empty one, which is why callers check the
        // length or emptiness before they build paths from it.
        const auto id = probe.out.find("id ");
        return id == std::string::npos ? std::string() : probe.out.substr(id + 3, 32);
    }

    // A failed ASSERT in a helper returns from the helper alone and the test goes on, though it is
    // marked as failed. The setting stays in the database, so one call covers all later runs of
    // the same test.
    void consent(bool enabled)
    {
        ReportDatabase reports;
        ASSERT_TRUE(reports.open(database()));
        ASSERT_TRUE(reports.setUploadsEnabled(enabled));
    }

    // The handler with its input already at its end: both passes, then it exits.
    ProcessResult runHandler(const std::string& url, const std::vector<std::string>& extra = {})
    {
        // These annotations are the handler's own, beside the ones each report carries in its
        // .meta. The test of a missing .meta shows the difference: there the format is sent and
        // the release is not.
        std::vector<std::string> args = {handler, "--database=" + database(), "--metrics-dir=" + database(),
            "--url=" + url, "--annotation=format=minidump", "--annotation=sentry[release]=" + version};
        args.insert(args.end(), extra.begin(), extra.end());
        return runBounded(args, dir_, 60s);
    }

    // Opens the database anew at each call, so the lists show what the handler, a separate
    // process, has changed in the folders since.
    std::vector<std::string> reportIds(bool completed) const
    {
        ReportDatabase reports;
        reports.open(database());
        std::vector<std::string> ids;
        for (const auto& report : (completed ? reports.completedReports() : reports.pendingReports()).reports)
            ids.push_back(report.id);
        return ids;
    }

    TempDir dir_;
};

TEST_F(CrashHandlerTest, WithConsentSendsTheReportOnceAndMovesItToCompleted)
{
    // Written before the handler runs, because the .meta names the log by its path and the content
    // is expected in the upload.
    std::ofstream(attachment()) << "log line 1\nlog line 2\n";
    const std::string id = makeReport();
    ASSERT_EQ(id.size(), 32u);
    // Read before the run, since the upload moves the report out of pending/ and this path is then
    // gone.
    const std::string dump = fileContent(database() + "/pending/" + id + ".dmp");
    consent(true);

    LoopbackServer server(LoopbackServer::answerByTarget({{"/api/1/minidump/?key=k1", {200, "{}", {}}}}));
    const ProcessResult run = runHandler("http://127.0.0.1:" + server.portText() + "/api/1/minidump/?key=k1");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The handler writes a single "R" to its output when it starts properly. The test of an
    // unknown argument expects an empty output instead.
    EXPECT_EQ(run.out, "R");

    const auto requests = server.requestLog();
    // One request although the handler makes two passes: the first has moved the report to
    // completed/, so the second finds nothing to send.
    ASSERT_EQ(requests.size(), 1u) << run.err;
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/api/1/minidump/?key=k1");
    const auto parts = parseMultipart(fieldOf(requests[0], "Content-Type"), requests[0].body);
    // The parts come in a fixed order: the annotations, then the dump, then the attachments. Two
    // annotations and one log file make four parts, with the dump at index 2; other tests rely on
    // that index.
    ASSERT_EQ(parts.size(), 4u) << fieldOf(requests[0], "Content-Type");
    EXPECT_EQ(parts[0].name, "format");
    EXPECT_EQ(parts[0].content, "minidump");
    EXPECT_EQ(parts[1].name, "sentry[release]");
    EXPECT_EQ(parts[1].content, version);
    EXPECT_EQ(parts[2].name, "upload_file_minidump");
    EXPECT_EQ(parts[2].fileName, id + ".dmp");
    EXPECT_EQ(parts[2].contentType, "application/octet-stream");
    // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both binary dumps on a mismatch.
    EXPECT_TRUE(parts[2].content == dump) << "the uploaded dump differs from the report";
    EXPECT_EQ(parts[3].name, "pixshrink.log");
    EXPECT_EQ(parts[3].fileName, "pixshrink.log");
    EXPECT_EQ(parts[3].content, "log line 1\nlog line 2\n");

    EXPECT_EQ(reportIds(false), std::vector<std::string>{});
    EXPECT_EQ(reportIds(true), std::vector<std::string>{id});

    if (findProgram("lldb").empty())
        GTEST_SKIP() << "lldb is not installed (scripts/install-deps.sh installs it)";
    // The bytes the server received are saved and opened with lldb, which shows that the dump is
    // still readable after its way through the multipart body.
    const std::string received = (dir_ / "received.dmp").string();
    std::ofstream(received, std::ios::binary) << parts[2].content;
    EXPECT_NE(lldbOnDump(received, "thread backtrace", dir_).find("crashNullWrite"), std::string::npos);
}

// A report whose .meta is gone comes from a run that is unknown, maybe of an
// earlier release: it is sent as a minidump without the handler's own
// version and log files, which are this run's.
TEST_F(CrashHandlerTest, ReportWithoutAReadableMetaIsSentWithoutThisRunsVersionAndFiles)
{
    {
        std::ofstream(attachment()) << "this run's log\n";
        const std::string id = makeReport();
        ASSERT_EQ(id.size(), 32u);
        const std::string meta = database() + "/pending/" + id + ".meta";
        // Makes sure that the probe did write a .meta, so that the case is one of a lost file and
        // not of a crash that never left one.
        ASSERT_TRUE(std::ifstream(meta).good());
        ASSERT_EQ(std::remove(meta.c_str()), 0);
        consent(true);

        LoopbackServer server(LoopbackServer::answerByTarget({{"/api", {200, "{}", {}}}}));
        const ProcessResult run
            = runHandler("http://127.0.0.1:" + server.portText() + "/api", {"--attachment=" + attachment(),
                "--no-rate-limit"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find("report " + id + " has no readable .meta: sent without the annotations and "
                               "attachments of its run"),
            std::string::npos)
            << run.err;
        const auto requests = server.requestLog();
        ASSERT_EQ(requests.size(), 1u) << run.err;
        const auto parts = parseMultipart(fieldOf(requests[0], "Content-Type"), requests[0].body);
        std::vector<std::string> names;
        for (const auto& part : parts)
            names.push_back(part.name);
        // The handler was given a release and a log file on its command line, yet only the format
        // and the dump arrive.
        EXPECT_EQ(names, (std::vector<std::string>{"format", "upload_file_minidump"}));
        EXPECT_EQ(reportIds(true), std::vector<std::string>{id});
        std::remove((database() + "/completed/" + id + ".dmp").c_str());
        std::remove((database() + "/completed/" + id + ".meta").c_str());
    }
}

// A .meta that is there but cannot be read (no file; a link, which is
// refused; no JSON text, as one cut short by a full disk or a power cut; JSON
// that is no object; an object whose fields are missing or of another type)
// is not a missing one: its report stays pending with a line on stderr and
// makes no attempt, so the rate limit still lets the report after it go.
TEST_F(CrashHandlerTest, ReportWhoseMetaCannotBeReadStaysPendingAndHoldsBackNoOther)
{
    // What is put in the place of the .meta.
    enum class Entry { Folder, Link, File };
    const struct {
        const char* name;
        Entry entry;
        const char* content; // of a file
        // The text expected after "cannot be read: ". For the link it is that of ELOOP, which an
        // open with O_NOFOLLOW gives for any link, whether or not its target exists.
        const char* why;
    } cases[] = {{"folder", Entry::Folder, "", "not a regular file"},
        {"link to nothing", Entry::Link, "", "Too many levels of symbolic links"},
        {"cut short", Entry::File, "{\"annotations\": {\"format\": \"mini", "not JSON"},
        {"empty", Entry::File, "", "not JSON"},
        {"not an object", Entry::File, "[1, 2]", "not a JSON object"},
        {"no annotations", Entry::File, "{\"attachments\": []}", "\"annotations\" is not an object of texts"},
        {"annotations an array", Entry::File, "{\"annotations\": [\"format\"], \"attachments\": []}",
            "\"annotations\" is not an object of texts"},
        {"annotation a number", Entry::File, "{\"annotations\": {\"sentry[release]\": 15}, \"attachments\": []}",
            "\"annotations\" is not an object of texts"},
        {"no attachments", Entry::File, "{\"annotations\": {}}", "\"attachments\" is not an array of texts"},
        {"attachments an object", Entry::File, "{\"annotations\": {}, \"attachments\": {\"log\": \"/x\"}}",
            "\"attachments\" is not an array of texts"},
        {"attachment a number", Entry::File, "{\"annotations\": {}, \"attachments\": [\"/x\", 7]}",
            "\"attachments\" is not an array of texts"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(attachment()) << "this run's log\n";
        // The first report gets the .meta that cannot be read; the second stays whole and has to
        // get through in the same run.
        const std::string kept = makeReport();
        const std::string sent = makeReport();
        ASSERT_EQ(kept.size(), 32u);
        ASSERT_EQ(sent.size(), 32u);
        const std::string keptDump = database() + "/pending/" + kept + ".dmp";
        // Reports are handled oldest first. An hour taken off its age stamp puts the broken report
        // ahead of the good one; in the other order the good one would be sent anyway and the case
        // would show nothing about holding back.
        std::filesystem::last_write_time(keptDump, std::filesystem::last_write_time(keptDump) - 1h);
        const std::string meta = database() + "/pending/" + kept + ".meta";
        // The name has to be free first: symlink and mkdir both fail on one that is taken.
        ASSERT_EQ(std::remove(meta.c_str()), 0);
        if (c.entry == Entry::Link)
            ASSERT_EQ(::symlink((dir_ / "nowhere.meta").c_str(), meta.c_str()), 0);
        else if (c.entry == Entry::Folder)
            ASSERT_EQ(::mkdir(meta.c_str(), 0700), 0);
        else
            std::ofstream(meta, std::ios::trunc) << c.content;
        consent(true);
        ReportDatabase reports;
        ASSERT_TRUE(reports.open(database()));
        // The case before has just uploaded a report, and its recorded time would hold back this
        // case's upload for an hour. 0 is the value of a database without any attempt.
        ASSERT_TRUE(reports.setLastUploadAttempt(0));

        LoopbackServer server(LoopbackServer::answerByTarget({{"/api", {200, "{}", {}}}}));
        // The rate limit is left on deliberately: if the broken report counted as an attempt, the
        // good one would be held back and no request would arrive.
        const ProcessResult run = runHandler("http://127.0.0.1:" + server.portText() + "/api");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find("report " + kept + " stays pending: " + meta + " cannot be read: " + c.why),
            std::string::npos)
            << run.err;
        const auto requests = server.requestLog();
        ASSERT_EQ(requests.size(), 1u) << run.err;
        const auto parts = parseMultipart(fieldOf(requests[0], "Content-Type"), requests[0].body);
        ASSERT_EQ(parts.size(), 4u) << run.err;
        EXPECT_EQ(parts[2].fileName, sent + ".dmp");
        EXPECT_EQ(reportIds(false), std::vector<std::string>{kept});
        EXPECT_EQ(reportIds(true), std::vector<std::string>{sent});
        // lstat looks at the entry itself. With stat, the link to nothing would count as missing
        // although it is still there.
        struct stat entry {};
        EXPECT_EQ(::lstat(meta.c_str(), &entry), 0) << "the .meta left pending/";

        // Clears both reports, so that the exact lists of the next case hold only its own ids.
        std::remove(keptDump.c_str());
        c.entry == Entry::Folder ? ::rmdir(meta.c_str()) : std::remove(meta.c_str());
        std::remove((database() + "/completed/" + sent + ".dmp").c_str());
        std::remove((database() + "/completed/" + sent + ".meta").c_str());
    }
}

// A dump that cannot be read now stays pending with a line on stderr and
// makes no attempt, so the rate limit still lets the report after it go; it
// is sent once it can be read. The open is refused while this process holds
// a write lease on the dump (the handler opens without waiting), which also
// holds for root.
TEST_F(CrashHandlerTest, ReportWhoseDumpCannotBeReadStaysPendingAndHoldsBackNoOther)
{
    std::ofstream(attachment()) << "this run's log\n";
    const std::string kept = makeReport();
    const std::string sent = makeReport();
    ASSERT_EQ(kept.size(), 32u);
    ASSERT_EQ(sent.size(), 32u);
    const std::string keptDump = database() + "/pending/" + kept + ".dmp";
    // The report that cannot be read is made the older one, so that it is tried before the one
    // that can be sent.
    std::filesystem::last_write_time(keptDump, std::filesystem::last_write_time(keptDump) - 1h);
    consent(true);
    ReportDatabase reports;
    ASSERT_TRUE(reports.open(database()));
    ASSERT_TRUE(reports.setLastUploadAttempt(0));

    // Held until the end of the scope. A lease break signals the holder:
    // SIGIO would end the test.
    struct Lease {
        // -1 stands for no file open yet, so that leaving the scope early closes nothing. The
        // destructor closes the file first, which gives up the lease, and only then restores the
        // old SIGIO action: a late signal cannot meet the default action, which ends the process.
        int fd = -1;
        struct sigaction previous {};
        ~Lease()
        {
            if (fd >= 0)
                ::close(fd);
            ::sigaction(SIGIO, &previous, nullptr);
        }
    };
    // Declared outside the lease's scope, so that the result can be checked after the lease has
    // been given up and the dump can be read again.
    ProcessResult run;
    LoopbackServer server(LoopbackServer::answerByTarget({{"/api", {200, "{}", {}}}}));
    const std::int64_t before = std::time(nullptr);
    {
        Lease lease;
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        // Set before the lease is taken, since the signal can come as soon as another process
        // opens the file.
        ASSERT_EQ(::sigaction(SIGIO, &ignore, &lease.previous), 0);
        lease.fd = ::open(keptDump.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(lease.fd, 0) << std::strerror(errno);
        // The kernel grants a write lease only while nobody else has the file open. A non-blocking
        // open by another process then fails with EWOULDBLOCK, whose text is the "Resource
        // temporarily unavailable" expected below.
        ASSERT_EQ(::fcntl(lease.fd, F_SETLEASE, F_WRLCK), 0) << std::strerror(errno);
        run = runHandler("http://127.0.0.1:" + server.portText() + "/api");
    }
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("report " + kept + " stays pending: " + keptDump
                  + " cannot be read: Resource temporarily unavailable"),
        std::string::npos)
        << run.err;
    const auto requests = server.requestLog();
    ASSERT_EQ(requests.size(), 1u) << run.err;
    const auto parts = parseMultipart(fieldOf(requests[0], "Content-Type"), requests[0].body);
    ASSERT_EQ(parts.size(), 4u) << run.err;
    EXPECT_EQ(parts[2].fileName, sent + ".dmp");
    EXPECT_EQ(reportIds(false), std::vector<std::string>{kept});
    EXPECT_EQ(reportIds(true), std::vector<std::string>{sent});
    // The one attempt recorded is the sent report's.
    EXPECT_GE(reports.settings().lastUploadAttempt, before);

    // Read while the dump is still in pending/; the next run moves it away.
    const std::string keptContent = fileContent(keptDump);
    LoopbackServer later(LoopbackServer::answerByTarget({{"/api", {200, "{}", {}}}}));
    // The limit is lifted because the first run has just recorded an attempt. A second server is
    // used so that its log holds this run's request alone.
    const ProcessResult again = runHandler("http://127.0.0.1:" + later.portText() + "/api", {"--no-rate-limit"});
    EXPECT_EQ(again.err, "");
    const auto laterRequests = later.requestLog();
    ASSERT_EQ(laterRequests.size(), 1u) << again.err;
    const auto laterParts = parseMultipart(fieldOf(laterRequests[0], "Content-Type"), laterRequests[0].body);
    ASSERT_EQ(laterParts.size(), 4u) << again.err;
    EXPECT_EQ(laterParts[2].fileName, kept + ".dmp");
    EXPECT_EQ(laterParts[2].content, keptContent);
    EXPECT_EQ(reportIds(false), std::vector<std::string>{});
}

// A report the pass listed whose dump is gone before the pass reads it
// (another upload or the user removed it) is no report any more: nothing is
// sent for it, not even an empty dump, and the pass goes on. Its .meta stays
// while it may be a crash's being written, and a later pass sweeps it once a
// day old, as a .meta whose dump was removed.
TEST_F(CrashHandlerTest, DumpGoneBetweenTheListingAndItsReadSendsNothingAndItsMetaIsSweptLater)
{
    std::ofstream(attachment()) << "this run's log\n";
    const std::string sent = makeReport();
    const std::string gone = makeReport();
    ASSERT_EQ(sent.size(), 32u);
    ASSERT_EQ(gone.size(), 32u);
    const std::string pending = database() + "/pending/";
    // Listed oldest first: the sent report comes first.
    std::filesystem::last_write_time(
        pending + sent + ".dmp", std::filesystem::last_write_time(pending + sent + ".dmp") - 1h);
    consent(true);

    // The dump goes while the first report is uploaded: after the listing,
    // before its own read.
    const std::string goneDump = pending + gone + ".dmp";
    // Counted on the server's side while the handler runs and read by the test afterwards, hence
    // the atomic.
    std::atomic<int> removed{0};
    LoopbackServer server([&goneDump, &removed](LoopbackServer::Peer& peer) {
        const auto request = peer.readRequest();
        // A connection that ends without a request gets no answer and must not remove the dump.
        if (request.empty())
            return;
        // The dump goes before the answer is given, so the handler is still busy with the first
        // report and cannot have come to the second. remove succeeds only once, so the count of 1
        // expected below shows that the dump was there until that moment and that this code took
        // it away.
        if (std::remove(goneDump.c_str()) == 0)
            ++removed;
        LoopbackServer::answer(peer, request, {{"/api", {200, "{}", {}}}});
    });
    // With the limit on, the second report would be held back in any case, and the test would not
    // reach the missing dump.
    const ProcessResult run = runHandler("http://127.0.0.1:" + server.portText() + "/api", {"--no-rate-limit"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(removed, 1);
    const auto requests = server.requestLog();
    ASSERT_EQ(requests.size(), 1u) << run.err;
    const auto parts = parseMultipart(fieldOf(requests[0], "Content-Type"), requests[0].body);
    ASSERT_EQ(parts.size(), 4u) << run.err;
    EXPECT_EQ(parts[2].fileName, sent + ".dmp");
    EXPECT_EQ(reportIds(true), std::vector<std::string>{sent});
    EXPECT_EQ(reportIds(false), std::vector<std::string>{});
    // The .meta was written moments ago, so it is too young to be swept and stays alone in the
    // folder.
    EXPECT_EQ(folderEntries(pending), std::vector<std::string>{gone + ".meta"});

    // 48 hours is well past the one day after which a .meta without a dump is removed. No server
    // is started for this run: nothing is pending, so the sweep is all that is tested.
    std::filesystem::last_write_time(pending + gone + ".meta", std::filesystem::file_time_type::clock::now() - 48h);
    const ProcessResult later = runHandler("http://127.0.0.1:9/api");
    EXPECT_EQ(later.exitCode, 0) << later.err;
    EXPECT_NE(later.err.find("removed " + pending + gone + ".meta: a .meta without its dump"), std::string::npos)
        << later.err;
    EXPECT_EQ(folderEntries(pending), std::vector<std::string>{});
}

// An attachment that cannot be read whole (a read that fails, as
// /proc/self/mem's first page does; a folder; a link to nothing) is left out,
// and the handler says so; the report goes with the rest.
TEST_F(CrashHandlerTest, AttachmentThatCannotBeReadIsLeftOutWithALogLine)
{
    const std::string folder = (dir_ / "a folder").string();
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string dangling = (dir_ / "moved.log").string();
    ASSERT_EQ(::symlink((dir_ / "nowhere.log").c_str(), dangling.c_str()), 0);
    const struct {
        std::string path;
        // The reason expected on stderr after the path of the attachment.
        std::string why;
    } cases[] = {{"/proc/self/mem", "Input/output error"}, {folder, "not a regular file"},
        {dangling, "a link to nothing"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::ofstream(attachment()) << "this run's log\n";
        const std::string id = makeReport();
        ASSERT_EQ(id.size(), 32u);
        const std::string meta = database() + "/pending/" + id + ".meta";
        // Writes a .meta by hand that lists the unreadable path first and the readable log second.
        // That the log still arrives shows that the first failure does not end the list.
        std::ofstream(meta, std::ios::trunc) << "{\"annotations\": {\"format\": \"minidump\"}, \"attachments\": [\""
                                             << c.path << "\", \"" << attachment() << "\"]}";
        consent(true);

        LoopbackServer server(LoopbackServer::answerByTarget({{"/api", {200, "{}", {}}}}));
        const ProcessResult run = runHandler("http://127.0.0.1:" + server.portText() + "/api", {"--no-rate-limit"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find("report " + id + " is sent without its attachment " + c.path + ": " + c.why),
            std::string::npos)
            << run.err;
        const auto requests = server.requestLog();
        ASSERT_EQ(requests.size(), 1u) << run.err;
        const auto parts = parseMultipart(fieldOf(requests[0], "Content-Type"), requests[0].body);
        std::vector<std::string> names;
        for (const auto& part : parts)
            names.push_back(part.name);
        // There is no release here: the .meta written above has the format as its only annotation,
        // and the handler does not add its own to it.
        EXPECT_EQ(names, (std::vector<std::string>{"format", "upload_file_minidump", "pixshrink.log"}));
        EXPECT_EQ(reportIds(true), std::vector<std::string>{id});
        std::remove((database() + "/completed/" + id + ".dmp").c_str());
        std::remove((database() + "/completed/" + id + ".meta").c_str());
    }
}

// What writers that ended early left goes at the next pass, uploads on or
// off, once surely dead: the .meta of a crash whose dump could not be
// written, temporary files of crashes a day old, a temporary settings file
// (written under the settings lock). What a crash may be writing now stays,
// and a .meta whose move to completed/ was cut short follows its dump.
TEST_F(CrashHandlerTest, PassRemovesWhatDeadWritersLeftAndKeepsWhatMayBeWritten)
{
    const std::string pending = database() + "/pending/";
    const std::string completed = database() + "/completed/";
    const auto ageTwoDays = [](const std::string& path) {
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - 48h);
    };
    // Every write past 4 KiB fails: the .meta is written, the dump is not.
    const auto crashWithoutDump = [&] {
        const ProcessResult probe = runCrashProbe(database(), "null-write", dir_, {"--file-size-limit=4096"});
        EXPECT_EQ(probe.signal, SIGSEGV);
        const auto id = probe.out.find("id ");
        return id == std::string::npos ? std::string() : probe.out.substr(id + 3, 32);
    };
    const std::string report = makeReport();
    // Two crashes leave a .meta without a dump. Only the first of them is aged below, so the pair
    // shows that age decides which one is removed.
    const std::string old = crashWithoutDump();
    const std::string recent = crashWithoutDump();
    ASSERT_EQ(report.size(), 32u);
    ASSERT_EQ(old.size(), 32u);
    ASSERT_EQ(recent.size(), 32u);
    // The ids have no known order, so the expected names are sorted to match the folder's listing.
    std::vector<std::string> names = {report + ".dmp", report + ".meta", old + ".meta", recent + ".meta"};
    std::sort(names.begin(), names.end());
    // Checked before the run, so that a later absence is known to be the handler's work and not a
    // file that never existed.
    ASSERT_EQ(folderEntries(pending), names);
    ageTwoDays(pending + old + ".meta");
    for (const char* name : {"dead.dmp.tmp", "dead.meta.tmp", "live.dmp.tmp"})
        std::ofstream(pending + name) << "MDMP";
    // The two "dead" files are set back two days, while "live.dmp.tmp" keeps its fresh time and
    // must survive.
    ageTwoDays(pending + "dead.dmp.tmp");
    ageTwoDays(pending + "dead.meta.tmp");
    std::ofstream(completed + "moved.dmp") << "MDMP";
    std::ofstream(pending + "moved.meta") << "{\"annotations\": {}, \"attachments\": []}";
    // Not aged, unlike the files in pending/: it must go even when it is new.
    std::ofstream(database() + "/settings.json.Xy12Ab") << "{}";

    // This test gives no consent, so it shows that the sweep also runs with uploads off and that
    // the whole report stays where it is.
    const ProcessResult run = runHandler("http://127.0.0.1:9/submit");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    names = {report + ".dmp", report + ".meta", recent + ".meta", "live.dmp.tmp"};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(folderEntries(pending), names);
    EXPECT_EQ(folderEntries(completed), (std::vector<std::string>{"moved.dmp", "moved.meta"}));
    // The temporary settings file is gone. "lock" is the upload lock, which stays behind as an
    // empty place holder for the next run to take.
    EXPECT_EQ(folderEntries(database()),
        (std::vector<std::string>{"completed", "lock", "pending", "settings.json", "settings.lock"}));
    EXPECT_NE(run.err.find("removed " + pending + old + ".meta: a .meta without its dump"), std::string::npos)
        << run.err;
    for (const char* name : {"dead.dmp.tmp", "dead.meta.tmp"})
        EXPECT_NE(run.err.find("removed " + pending + name + ": a temporary file of a writer that ended before its "
                               "rename"),
            std::string::npos)
            << run.err;
    EXPECT_EQ(reportIds(false), std::vector<std::string>{report});
}

TEST_F(CrashHandlerTest, WithoutConsentNothingIsSentAndTheReportStaysPending)
{
    // consent() is not called: a new database starts with uploads off.
    const std::string id = makeReport();
    ASSERT_FALSE(id.empty());
    LoopbackServer server(LoopbackServer::answerByTarget({{"/submit", {200, "", {}}}}));
    const ProcessResult run = runHandler("http://127.0.0.1:" + server.portText() + "/submit");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Leaves half a second for a request that might still come in. The count of connections then
    // also covers one that was opened without a request being sent.
    EXPECT_FALSE(server.waitForRequests(1, 500ms));
    EXPECT_EQ(server.connections(), 0u);
    EXPECT_EQ(reportIds(false), std::vector<std::string>{id});
}

// Consent withdrawn while a pass sends one report holds back the reports
// after it, even with the rate limit lifted.
TEST_F(CrashHandlerTest, ConsentWithdrawnDuringAPassSendsNoFurtherReport)
{
    const std::string first = makeReport();
    const std::string second = makeReport();
    ASSERT_EQ(first.size(), 32u);
    ASSERT_EQ(second.size(), 32u);
    consent(true);
    const std::string db = database();
    // Takes its own copy of the path, so that the callback does not depend on the fixture. Consent
    // is withdrawn before the answer goes out, and so is already off when the handler turns to the
    // next report.
    LoopbackServer server([db](LoopbackServer::Peer& peer) {
        const auto request = peer.readRequest();
        if (request.empty())
            return;
        ReportDatabase reports;
        if (reports.open(db))
            reports.setUploadsEnabled(false);
        LoopbackServer::answer(peer, request, {{"/submit", {200, "{}", {}}}});
    });
    const ProcessResult run = runHandler("http://127.0.0.1:" + server.portText() + "/submit", {"--no-rate-limit"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The two reports are of about the same age, so either may be the one sent. Only the numbers
    // are checked: one request, one report completed and one pending.
    EXPECT_EQ(server.requestLog().size(), 1u) << run.err;
    EXPECT_EQ(reportIds(true).size(), 1u);
    EXPECT_EQ(reportIds(false).size(), 1u);
    ReportDatabase reports;
    ASSERT_TRUE(reports.open(database()));
    EXPECT_FALSE(reports.settings().uploadsEnabled);
}

// Settings that cannot be read are no consent, and an attempt whose time
// cannot be recorded would escape the rate limit: neither sends, and the
// settings are left as they are.
TEST_F(CrashHandlerTest, UnknownSettingsOrAnAttemptThatCannotBeRecordedSendNothing)
{
    // complaint is a text that stderr must contain. lockIsAFolder puts a folder in the place of
    // settings.lock, which makes recording the attempt fail while the consent itself can be read.
    struct Case {
        const char* name;
        const char* settings; // nullptr: as the consent left them
        bool lockIsAFolder;
        const char* complaint;
    };
    // The first two texts both contain a readable "uploads_enabled": true, so a reader that took
    // what it could from a damaged file would upload. The third case has valid settings and fails
    // only at the time of the attempt.
    const Case cases[] = {
        {"garbled", "{\"uploads_enabled\": true, \"last_up", false, "is not a JSON object"},
        {"time of another type", "{\"uploads_enabled\": true, \"last_upload_attempt\": \"never\"}", false,
            "last_upload_attempt is not a whole number"},
        {"lock that cannot be taken", nullptr, true, "the upload attempt cannot be recorded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = makeReport();
        ASSERT_FALSE(id.empty());
        // Gives real consent first. The broken settings then replace it, or, when the case has
        // none of its own, it stays in force.
        consent(true);
        const std::string settingsPath = database() + "/settings.json";
        if (c.settings)
            std::ofstream(settingsPath, std::ios::binary) << c.settings;
        if (c.lockIsAFolder) {
            // The file has to go before mkdir can use its name. A folder cannot be opened for
            // writing even by root, whom missing file permissions would not stop.
            ASSERT_EQ(std::remove((database() + "/settings.lock").c_str()), 0);
            ASSERT_EQ(mkdir((database() + "/settings.lock").c_str(), 0700), 0);
        }
        const std::string before = fileContent(settingsPath);

        LoopbackServer server(LoopbackServer::answerByTarget({{"/submit", {200, "", {}}}}));
        const ProcessResult run
            = runHandler("http://127.0.0.1:" + server.portText() + "/submit", {"--no-rate-limit"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(server.connections(), 0u);
        EXPECT_NE(run.err.find(c.complaint), std::string::npos) << run.err;
        // The message must name the file at fault: the lock in the third case, the settings file
        // in the others.
        EXPECT_NE(run.err.find(c.lockIsAFolder ? "settings.lock" : settingsPath), std::string::npos) << run.err;
        EXPECT_EQ(reportIds(false), std::vector<std::string>{id});
        // Compared byte for byte: the handler must not replace broken settings with fresh ones.
        EXPECT_EQ(fileContent(settingsPath), before);

        std::remove((database() + "/pending/" + id + ".dmp").c_str());
        std::remove((database() + "/pending/" + id + ".meta").c_str());
        std::remove(settingsPath.c_str());
        // Only the third case has a folder here. In the others the call fails, which is ignored,
        // and a lock file stays as it is.
        rmdir((database() + "/settings.lock").c_str());
    }
}

// An upload lock that cannot be taken is said at once with its cause, not
// waited for and taken for another upload's; the report stays pending.
TEST_F(CrashHandlerTest, UploadLockThatCannotBeTakenIsSaidWithItsCause)
{
    const std::string id = makeReport();
    ASSERT_FALSE(id.empty());
    consent(true);
    const std::string lock = database() + "/lock";
    // No removal is needed first: unlike settings.lock, this file is made by a run of the handler,
    // and none has taken place yet.
    ASSERT_EQ(mkdir(lock.c_str(), 0700), 0);
    LoopbackServer server(LoopbackServer::answerByTarget({{"/submit", {200, "", {}}}}));
    const ProcessResult run = runHandler("http://127.0.0.1:" + server.portText() + "/submit", {"--no-rate-limit"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("cannot open " + lock + ": Is a directory; reports stay pending"), std::string::npos)
        << run.err;
    // The message for a lock that another upload holds must not appear, since nobody holds this
    // one.
    EXPECT_EQ(run.err.find("locked by another upload"), std::string::npos) << run.err;
    EXPECT_EQ(server.connections(), 0u);
    EXPECT_EQ(reportIds(false), std::vector<std::string>{id});
}

// Only a 2xx answer is an acceptance: the first status past them is not.
TEST_F(CrashHandlerTest, ServerErrorLeavesTheReportPending)
{
    consent(true);
    for (const int status : {500, 300}) {
        SCOPED_TRACE(status);
        const std::string id = makeReport();
        ASSERT_FALSE(id.empty());
        LoopbackServer server(LoopbackServer::answerByTarget({{"/submit", {status, "broken", {}}}}));
        const ProcessResult run
            = runHandler("http://127.0.0.1:" + server.portText() + "/submit", {"--no-rate-limit"});
        EXPECT_EQ(run.exitCode, 0);
        // Both passes try the report that stays pending.
        EXPECT_EQ(server.requests().size(), 2u);
        EXPECT_NE(run.err.find("report " + id + " not sent"), std::string::npos) << run.err;
        EXPECT_EQ(reportIds(false), std::vector<std::string>{id});
        EXPECT_EQ(reportIds(true), std::vector<std::string>{});
        // Without this the next status would begin with two pending reports, and two passes would
        // make four requests instead of two.
        std::remove((database() + "/pending/" + id + ".dmp").c_str());
        std::remove((database() + "/pending/" + id + ".meta").c_str());
    }
}

TEST_F(CrashHandlerTest, AnySuccessfulStatusCompletesTheReport)
{
    consent(true);
    for (const int status : {201, 202, 204}) {
        const std::string id = makeReport();
        ASSERT_FALSE(id.empty());
        LoopbackServer server(LoopbackServer::answerByTarget({{"/submit", {status, "", {}}}}));
        const ProcessResult run = runHandler("http://127.0.0.1:" + server.portText() + "/submit", {"--no-rate-limit"});
        // The second pass would send the report again if the status were not taken as an
        // acceptance, so one request is part of the proof.
        EXPECT_EQ(server.requests().size(), 1u) << status;
        EXPECT_EQ(run.err, "") << status;
        // The completed reports of the earlier statuses add up in the database, so this id is
        // searched for in the list; the pending list can be compared whole.
        const auto completed = reportIds(true);
        EXPECT_NE(std::find(completed.begin(), completed.end(), id), completed.end()) << status;
        EXPECT_EQ(reportIds(false), std::vector<std::string>{}) << status;
    }
}

// Interim answers the upload did not ask for come ahead of the acceptance.
TEST_F(CrashHandlerTest, InterimAnswersAheadOfTheAcceptanceSendTheReport)
{
    consent(true);
    // The first reply has one interim answer and the second has two, the last of them with a
    // header of its own, so the handler must read past any number of them and past their headers.
    for (const std::string interim : {"HTTP/1.1 100 Continue\r\n\r\n",
             "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </a.css>; rel=preload\r\n\r\n"}) {
        SCOPED_TRACE(interim);
        const std::string id = makeReport();
        ASSERT_FALSE(id.empty());
        // The interim text and the final 200 are joined into one reply. A handler that took the
        // first status as the result would see 100, which is no 2xx, and leave the report pending.
        LoopbackServer server(LoopbackServer::replyWith(interim + httpResponse(200, "{}")));
        const ProcessResult run = runHandler("http://127.0.0.1:" + server.portText() + "/submit", {"--no-rate-limit"});
        EXPECT_EQ(server.requests().size(), 1u);
        EXPECT_EQ(run.err, "");
        const auto completed = reportIds(true);
        EXPECT_NE(std::find(completed.begin(), completed.end(), id), completed.end());
        EXPECT_EQ(reportIds(false), std::vector<std::string>{});
    }
}

TEST_F(CrashHandlerTest, RateLimitAllowsOneAttemptAnHourUnlessLifted)
{
    ASSERT_FALSE(makeReport().empty());
    ASSERT_FALSE(makeReport().empty());
    consent(true);
    LoopbackServer limited(LoopbackServer::answerByTarget({{"/submit", {200, "", {}}}}));
    const std::int64_t before = std::time(nullptr);
    runHandler("http://127.0.0.1:" + limited.portText() + "/submit");
    // Of two pending reports one is sent. The other is held back in the same pass and also in the
    // second one, which follows well within the hour.
    EXPECT_EQ(limited.requests().size(), 1u);
    EXPECT_EQ(reportIds(false).size(), 1u);
    EXPECT_EQ(reportIds(true).size(), 1u);
    ReportDatabase reports;
    ASSERT_TRUE(reports.open(database()));
    EXPECT_GE(reports.settings().lastUploadAttempt, before);
    // The recorded time must lie between the start of the run and now, which shows that this
    // attempt has set it.
    EXPECT_LE(reports.settings().lastUploadAttempt, std::time(nullptr));

    ASSERT_FALSE(makeReport().empty());
    LoopbackServer unlimited(LoopbackServer::answerByTarget({{"/submit", {200, "", {}}}}));
    runHandler("http://127.0.0.1:" + unlimited.portText() + "/submit", {"--no-rate-limit"});
    // One report left over from the limited run and one new one make two requests, all in a single
    // run; with the one sent before, three are completed.
    EXPECT_EQ(unlimited.requests().size(), 2u);
    EXPECT_EQ(reportIds(false).size(), 0u);
    EXPECT_EQ(reportIds(true).size(), 3u);
}

// An attempt recorded at a time still to come (the clock was set back since)
// holds nothing back.
TEST_F(CrashHandlerTest, AttemptTimeAheadOfTheClockHoldsNothingBack)
{
    const std::string id = makeReport();
    ASSERT_FALSE(id.empty());
    consent(true);
    ReportDatabase reports;
    ASSERT_TRUE(reports.open(database()));
    // Two days ahead is 172800 seconds. A plain test for "now minus last is less than 3600" would
    // compute -172800, which is less, and hold uploads back until the clock had caught up.
    ASSERT_TRUE(reports.setLastUploadAttempt(static_cast<std::int64_t>(std::time(nullptr)) + 2 * 24 * 3600));
    LoopbackServer server(LoopbackServer::answerByTarget({{"/submit", {200, "", {}}}}));
    const ProcessResult run = runHandler("http://127.0.0.1:" + server.portText() + "/submit");
    EXPECT_EQ(server.requests().size(), 1u) << run.err;
    EXPECT_EQ(reportIds(true), std::vector<std::string>{id});
    // The attempt has replaced the future time with the present one. The object was opened before
    // the run, so the check relies on settings() reading the file again.
    EXPECT_LE(reports.settings().lastUploadAttempt, std::time(nullptr));
}

TEST_F(CrashHandlerTest, FailedAttemptCountsForTheRateLimit)
{
    ASSERT_FALSE(makeReport().empty());
    consent(true);
    LoopbackServer failing(LoopbackServer::answerByTarget({{"/submit", {503, "", {}}}}));
    runHandler("http://127.0.0.1:" + failing.portText() + "/submit");
    // A single request, although the report stays pending and the handler makes two passes: the
    // failed attempt of the first already limits the second.
    EXPECT_EQ(failing.requests().size(), 1u);
    LoopbackServer working(LoopbackServer::answerByTarget({{"/submit", {200, "", {}}}}));
    const ProcessResult run = runHandler("http://127.0.0.1:" + working.portText() + "/submit");
    EXPECT_EQ(working.connections(), 0u);
    // The second run must name the limit as its reason, so that a missing connection is not put
    // down to some other failure.
    EXPECT_NE(run.err.find("rate limit"), std::string::npos) << run.err;
    EXPECT_EQ(reportIds(false).size(), 1u);
}

TEST_F(CrashHandlerTest, PlainHttpToAnAddressThatIsNotLoopbackIsRefused)
{
    const std::string id = makeReport();
    ASSERT_FALSE(id.empty());
    consent(true);
    // An https address without a host is refused alike.
    for (const std::string url : {"http://192.0.2.1/x", "https:///x"}) {
        SCOPED_TRACE(url);
        const auto started = std::chrono::steady_clock::now();
        // The first address is from a block reserved for documentation, where no host should
        // answer. The limit is lifted so that the refusal cannot be mistaken for a report held
        // back by it.
        const ProcessResult run = runHandler(url, {"--no-rate-limit"});
        EXPECT_EQ(run.exitCode, 0);
        // A connection attempt would wait for its time-out.
        EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
        EXPECT_NE(run.err.find("not sent to \"" + url + "\""), std::string::npos) << run.err;
        EXPECT_EQ(reportIds(false), std::vector<std::string>{id});
        ReportDatabase reports;
        ASSERT_TRUE(reports.open(database()));
        // A refused address records no attempt, so it does not use up the hour for a run with a
        // proper address.
        EXPECT_EQ(reports.settings().lastUploadAttempt, 0);
    }
}

TEST_F(CrashHandlerTest, RedirectsOfTheUploadPassTheAddressRule)
{
    TestCa ca;
    const std::string id = makeReport();
    ASSERT_FALSE(id.empty());
    consent(true);
    // The rule wants an address literal: localhost is refused.
    LoopbackServer other(LoopbackServer::answerByTarget({{"/submit", {200, "", {}}}}));
    // The certificate is made out to the IP address, because the redirect names this server by its
    // address and not by a host name.
    LoopbackServer secure(LoopbackServer::answerByTarget({{"/submit", {200, "", {}}}}), ca.serverContext({"IP:127.0.0.1"}));
    const std::string plainOther = "http://localhost:" + other.portText() + "/submit";
    // One report serves all cases, so the one that is accepted has to come last: it moves the
    // report to completed/, and nothing would be pending after it. The file address names the
    // report's own dump, which exists and could be read, so only the rule keeps that redirect from
    // being followed.
    const struct {
        int status;
        std::string location;
        bool sent;
    } cases[] = {
        {307, plainOther, false},
        {302, plainOther, false},
        {307, "file://" + database() + "/pending/" + id + ".dmp", false},
        {307, "https://127.0.0.1:" + secure.portText() + "/submit", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " to " + c.location);
        LoopbackServer redirect(LoopbackServer::answerByTarget({{"/submit", {c.status, "", {{"Location", c.location}}}}}));
        const ProcessResult run = runHandler("http://127.0.0.1:" + redirect.portText() + "/submit", {"--no-rate-limit"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // Both passes try a report that stays pending.
        EXPECT_EQ(redirect.requests().size(), c.sent ? 1u : 2u);
        // Counts connections and not requests: a refused address must not even be contacted.
        EXPECT_EQ(other.connections(), 0u) << "the report went to a refused address";
        if (c.sent) {
            ASSERT_EQ(secure.requestLog().size(), 1u) << run.err;
            // A 307 keeps the method, so the second server must also see a POST with the report
            // and not a GET.
            EXPECT_EQ(secure.requestLog()[0].method, "POST");
            EXPECT_EQ(reportIds(true), std::vector<std::string>{id});
            continue;
        }
        EXPECT_NE(run.err.find("report " + id + " not sent"), std::string::npos) << run.err;
        if (c.location == plainOther) {
            // Looked for only where the target is plain http to a host name; for the file address
            // the general "not sent" message is enough.
            EXPECT_NE(run.err.find("refused"), std::string::npos) << run.err;
        }
        EXPECT_EQ(reportIds(false), std::vector<std::string>{id});
    }
}

// The HTTP client takes a scheme in any letter case: the address rule reads
// it alike, for the upload address and for a redirect.
TEST_F(CrashHandlerTest, AddressRuleReadsTheSchemeInAnyLetterCase)
{
    TestCa ca;
    consent(true);
    LoopbackServer plain(LoopbackServer::answerByTarget({{"/submit", {200, "", {}}}}));
    LoopbackServer secure(LoopbackServer::answerByTarget({{"/submit", {200, "", {}}}}), ca.serverContext({"IP:127.0.0.1"}));
    // The plain server is reached in two ways, by its address, which is accepted, and by the name
    // localhost, which is not. It listens in both cases, so only the rule decides whether a
    // request arrives.
    const std::string plainAddress = "127.0.0.1:" + plain.portText() + "/submit";
    const std::string secureAddress = "127.0.0.1:" + secure.portText() + "/submit";
    const std::string plainByName = "localhost:" + plain.portText() + "/submit";
    const struct {
        std::string url; // empty: a loopback address that redirects to location
        std::string location;
        LoopbackServer* sentTo; // null: refused
    } cases[] = {
        {"HTTP://" + plainAddress, "", &plain},
        {"HtTpS://" + secureAddress, "", &secure},
        {"HtTp://192.0.2.1/x", "", nullptr},
        {"hTtP://" + plainByName, "", nullptr},
        {"", "HTTPS://" + secureAddress, &secure},
        {"", "HtTp://" + plainByName, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url + c.location);
        const std::string id = makeReport();
        ASSERT_FALSE(id.empty());
        LoopbackServer redirect(LoopbackServer::answerByTarget({{"/submit", {307, "", {{"Location", c.location}}}}}));
        // An empty url means that the case is about redirects: the run starts at the redirecting
        // server, whose own address is accepted, and the rule is then put to the location.
        const std::string url = c.url.empty() ? "http://127.0.0.1:" + redirect.portText() + "/submit" : c.url;
        // Both servers live through all the cases and their logs grow, so each case counts only
        // what its own run has added.
        const std::size_t plainBefore = plain.requestLog().size();
        const std::size_t secureBefore = secure.requestLog().size();
        const ProcessResult run = runHandler(url, {"--no-rate-limit"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // Both servers are checked in every case, so a report that went to the wrong one, or to
        // either of them after a refusal, is noticed.
        EXPECT_EQ(plain.requestLog().size() - plainBefore, c.sentTo == &plain ? 1u : 0u) << run.err;
        EXPECT_EQ(secure.requestLog().size() - secureBefore, c.sentTo == &secure ? 1u : 0u) << run.err;
        const auto completed = reportIds(true);
        // Completed reports add up over the cases, including those moved there by hand below, so
        // only this id is counted.
        EXPECT_EQ(std::count(completed.begin(), completed.end(), id), c.sentTo ? 1 : 0);
        if (!c.sentTo) {
            // The same message is expected whether the address came from the command line or from
            // a redirect.
            EXPECT_NE(run.err.find("plain http to an address that is not loopback"), std::string::npos) << run.err;
            EXPECT_EQ(reportIds(false), std::vector<std::string>{id});
            // The next case starts with its own report alone.
            ReportDatabase reports;
            ASSERT_TRUE(reports.open(database()));
            ASSERT_TRUE(reports.moveToCompleted(id));
        }
    }
}

TEST_F(CrashHandlerTest, UnknownArgumentStopsTheHandlerBeforeItAnswers)
{
    // Started without runHandler(), which would add its usual arguments. There is no --url here
    // either, yet the complaint must be about the unknown argument.
    const ProcessResult run = runBounded({handler, "--database=" + database(), "--upload-now"}, dir_);
    EXPECT_EQ(run.exitCode, 2);
    // Without the "R" that a normal run prints, whoever waits for it can tell that the handler did
    // not start.
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("unknown argument: --upload-now"), std::string::npos) << run.err;
}

} // namespace

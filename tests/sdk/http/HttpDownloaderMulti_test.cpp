/*
 * Runs HttpDownloaderMulti against a scripted server on the loopback address and checks what it
 * asks for, reports and writes when answers break off, change, come coded or disagree with their
 * own range. A test scripts the resource and its faults first, then starts the server, then the
 * download, and blocks on the Observer until a final event or a byte position is reached.
 * Callbacks run on the I/O thread while gates hold the server back, so the Observer's mutex and
 * condition variable are what tie the threads together. Afterwards the reported events, the logged
 * Range values and the bytes in the file are compared with the expected ones.
 */
#include "StreamDriver.h"

#include "LogCapture.h"
#include "LoopbackServer.h"
#include "RandomBytes.h"
#include "RangedResource.h"
#include "RunTool.h"
#include "TempDir.h"

#include "lumora/FileStream.h"
#include "lumora/Md5HashOutputStream.h"
#include "lumora/http/HttpApplicationContext.h"
#include "lumora/http/HttpDownloaderImpl.h"
#include "lumora/http/HttpDownloaderMulti.h"

#include <boost/algorithm/string/predicate.hpp>
#include <boost/filesystem.hpp>

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>

namespace {

using namespace lumora::test;
using lumora::http::HeaderList;
using lumora::http::HttpApplicationContext;
using lumora::http::HttpDownloaderMulti;
using Event = HttpDownloaderMulti::Event;
using Cut = RangedResource::Cut;
namespace fs = boost::filesystem;

// As the range span this means no upper limit: the first request from byte 0 carries no Range
// field, and resumed ones ask for "bytes=N-".
constexpr auto openEnd = HttpDownloaderMulti::openEnd;
// Upper limit of each wait in this program, so a download that stalls fails its test instead of
// hanging it.
constexpr std::chrono::seconds bound{20};
// Decimal, not 2^20, so 5 * mega is the 5000000 spelled out in the expected Range values and
// timeline entries.
constexpr std::uint64_t mega = 1'000'000;

// A request writes whole reads of the downloader's buffer; a break loses the
// read in progress, so the next request resumes from the last whole read.
std::uint64_t whole(std::uint64_t sent)
{
    // Rounds down to a multiple of the buffer. With a bufferSize of 32768, for example, 1000000
    // sent bytes hold 30 whole reads, so the result is 983040 and the last 16960 bytes are fetched
    // again. The count starts anew with each request, so a position after a resume is the resumed
    // offset plus whole() of what that request got.
    return sent - sent % lumora::http::HttpDownloaderImpl::bufferSize;
}

// The Range value of an open-ended request: from(1000) gives "bytes=1000-".
std::string from(std::uint64_t first)
{
    return "bytes=" + std::to_string(first) + "-";
}

// A file that is missing or empty gives an empty string, since nothing is inserted into the
// stream. Tests that need to tell the two apart ask fs::exists instead.
std::string readAll(const fs::path& path)
{
    std::ifstream in(path.string(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Lower-case digits, as md5sum prints them, so the two digests compare as plain strings.
std::string hex(const std::vector<std::uint8_t>& bytes)
{
    std::string out;
    // Two digits and the terminating null. The "%02x" keeps a leading zero: 10 becomes "0a", and
    // without it the digest would come out too short.
    char pair[3];
    for (const auto byte : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", byte);
        out += pair;
    }
    return out;
}

// Returns the first field of that name, compared without regard to case. An absent field and an
// empty one both give "", so use hasField where the difference matters.
std::string fieldValue(const LoopbackServer::Request& request, const std::string& name)
{
    for (const auto& [n, v] : request.fields)
        if (boost::algorithm::iequals(n, name))
            return v;
    return {};
}

bool hasField(const LoopbackServer::Request& request, const std::string& name)
{
    for (const auto& field : request.fields)
        if (boost::algorithm::iequals(field.first, name))
            return true;
    return false;
}

// One entry for each logged request, in order, with "" for a request that sent no Range. Comparing
// the whole list therefore also checks how many requests were made.
std::vector<std::string> rangesOf(const LoopbackServer& server)
{
    std::vector<std::string> ranges;
    for (const auto& request : server.requestLog())
        ranges.push_back(fieldValue(request, "Range"));
    return ranges;
}

// What a download reported, in order, with waits for the test thread.
class Observer : public std::enable_shared_from_this<Observer> {
public:
    // Run on the I/O thread, inside the callbacks; set before the download starts.
    std::function<void(Event)> onEvent;
    // Called after the report is recorded and with the mutex free, so a hook may call back into
    // the downloader or read this observer without locking itself out.
    std::function<void(std::uint64_t)> onProgress;

    // The callback owns a share of the observer, which must itself be held by a std::shared_ptr
    // for shared_from_this() to work. A test that replaces its observer between cases thus leaves
    // the old one alive for a late callback, and that callback cannot write into the new one's
    // lists.
    HttpDownloaderMulti::EventCallback eventCallback()
    {
        return [self = shared_from_this()](Event event) {
            {
                std::lock_guard<std::mutex> guard(self->mutex_);
                self->events_.push_back(event);
                // The timeline merges events and progress under one lock, which is the only place
                // where their order relative to each other can be seen.
                self->timeline_.push_back("event " + std::to_string(event));
            }
            // Wakes every waiter, because the test thread and a server gate can be waiting on the
            // same observer for different conditions.
            self->changed_.notify_all();
            if (self->onEvent)
                self->onEvent(event);
        };
    }

    HttpDownloaderMulti::ProgressCallback progressCallback()
    {
        return [self = shared_from_this()](std::uint64_t position, std::uint64_t size) {
            {
                std::lock_guard<std::mutex> guard(self->mutex_);
                self->progress_.emplace_back(position, size);
                self->timeline_.push_back("progress " + std::to_string(position) + "/" + std::to_string(size));
            }
            self->changed_.notify_all();
            if (self->onProgress)
                self->onProgress(position);
        };
    }

    // Relies on the order of the Event enumerators: Finish and the values above it end a download,
    // while Download and Pause lie below it. A new enumerator has to be placed on the right side
    // of Finish.
    bool waitForFinal()
    {
        return waitFor([&] {
            for (const auto event : events_)
                if (event >= HttpDownloaderMulti::Finish)
                    return true;
            return false;
        });
    }
    bool waitForEvents(std::size_t count)
    {
        return waitFor([&] { return events_.size() >= count; });
    }
    bool waitForPosition(std::uint64_t position)
    {
        // Looks at the latest report only, which is enough as long as positions do not go back.
        // The empty check guards back() before the first report.
        return waitFor([&] { return !progress_.empty() && progress_.back().first >= position; });
    }

    // The accessors return copies made under the lock, so a test can walk them while the I/O
    // thread is still adding entries.
    std::vector<Event> events() const
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return events_;
    }
    std::vector<std::pair<std::uint64_t, std::uint64_t>> progress() const
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return progress_;
    }
    std::vector<std::string> timeline() const
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return timeline_;
    }

private:
    // Runs the predicate with mutex_ held, so predicates read the lists directly; calling events()
    // or progress() from one would lock the same mutex twice. A condition that already holds
    // returns true at once, so a report that came before the wait is not missed. After the bound
    // the predicate's last value is returned, which is false for a timeout.
    template <class Predicate>
    bool waitFor(Predicate predicate)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, bound, predicate);
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Event> events_;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> progress_;
    std::vector<std::string> timeline_;
};

// A flag one thread raises and another waits for, bounded.
class Latch {
public:
    // The flag stays raised, so a wait() that begins after open() returns at once.
    void open()
    {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    // The bound matters when an assertion fails before open() is reached: the server's gate then
    // gives up by itself instead of waiting for ever.
    bool wait()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, bound, [&] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

// A single Download event even where several requests were needed: breaks and resumes in between
// are not reported to the caller.
const std::vector<Event> downloadThenFinish{HttpDownloaderMulti::Download, HttpDownloaderMulti::Finish};

// Holds what a download needs and builds the plain case: one target, the digest chain as output
// and the observer's callbacks. Tests that loop over cases replace observer and chain, and the
// helpers read the current members on each call, so the replacement must come before start() and
// whenClientHas().
class HttpDownloaderMultiTest : public ::testing::Test {
protected:
    std::string url(const LoopbackServer& server, const std::string& target = "/file") const
    {
        return "http://127.0.0.1:" + server.portText() + target;
    }

    // The caller has to keep the returned pointer even if it does not use it, since dropping the
    // last one stops the transfer without a final event, as DestroyedMidTransferSendsNoEvent
    // shows.
    boost::shared_ptr<HttpDownloaderMulti> start(const LoopbackServer& server, std::uint64_t rangeSpan = openEnd,
        const std::string& target = "/file", const HeaderList& headers = {}, const lumora::http::CookieMap& cookies = {})
    {
        return HttpDownloaderMulti::create(context, url(server, target), cookies, headers, chain,
            observer->eventCallback(), observer->progressCallback(), 0, rangeSpan);
    }

    // The gate of a cut: the client has taken every byte sent before it.
    std::function<void()> whenClientHas(std::uint64_t position)
    {
        // Copies the shared pointer, so the gate stays tied to the observer current when it was
        // made. The result of the wait is ignored: if the position is not reached within the
        // bound, the server goes on and the test's own checks fail.
        return [observer = observer, position] { observer->waitForPosition(position); };
    }

    std::string md5sum(const fs::path& path)
    {
        const auto result = runTool({"md5sum", path.string()}, dir);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        // md5sum prints the 32 hex digits before the file name. If the tool printed nothing,
        // substr gives "" and the exit code check above has already reported the failure.
        return result.out.substr(0, 32);
    }

    // The file holds the resource: byte for byte, by md5sum and by the chain's digest.
    void expectFileHoldsBody(const std::string& body)
    {
        // Closing comes first so that the file and the digest are looked at only once writing has
        // ended. The call also means the chain takes no more data after this helper, so it belongs
        // at the end of a test or case.
        chain->close();
        const auto source = dir / "source.bin";
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before md5sum reads it. It also truncates, so cases in a loop can reuse the
        // name.
        std::ofstream(source.string(), std::ios::binary) << body;
        // Compared with EXPECT_TRUE instead of EXPECT_EQ so that a mismatch prints the size and
        // not megabytes of binary data.
        EXPECT_TRUE(readAll(file) == body) << "file of " << readAll(file).size() << " bytes";
        const auto digest = md5sum(file);
        EXPECT_EQ(digest, md5sum(source));
        EXPECT_EQ(digest, hex(chain->hash()));
    }

    // Called before checks that something did not happen, such as a second event or a further
    // request after the final one. The returned ids are of no interest.
    void drain()
    {
        io.threadId();
        io.threadId();
    }

    // Declaration order matters here: context is built from io, file from dir and chain from file.
    // Destruction runs the other way, so the fixture lets go of its stream before the directory
    // and of the context before its I/O thread.
    IoThread io;
    HttpApplicationContext context{io.executor()};
    TempDir dir;
    fs::path file = dir / "update" / "package.bin";
    boost::shared_ptr<lumora::Md5HashOutputStream> chain
        = lumora::Md5HashOutputStream::create(lumora::FileStreamLazy::create(file.string(), 0));
    std::shared_ptr<Observer> observer = std::make_shared<Observer>();
};

// The simple path: a 200 with a known size ends the download by itself, so no closing request past
// the end is made.
TEST_F(HttpDownloaderMultiTest, WholeResourceInOneRequest)
{
    auto resource = RangedResource::create(randomBytes(5 * mega, 1));
    resource->setEtag("\"v1\"");
    LoopbackServer server(resource->script());

    auto downloader = start(server, openEnd, "/file", {{"Accept-Encoding", "gzip"}, {"X-Custom", "1"}}, {{"a", "1"}});
    ASSERT_TRUE(observer->waitForFinal());

    EXPECT_EQ(observer->events(), downloadThenFinish);
    const auto timeline = observer->timeline();
    // Asserted because the next lines index size() - 2, which would wrap around on a shorter list.
    ASSERT_GE(timeline.size(), 2u);
    EXPECT_EQ(timeline[timeline.size() - 2], "progress 5000000/5000000");
    // Finish has the value 2. Being last, right after the full position, it shows that the final
    // progress report comes before the event that ends the download.
    EXPECT_EQ(timeline.back(), "event 2");
    const auto requests = server.requestLog();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(hasField(requests[0], "Range"));
    EXPECT_FALSE(hasField(requests[0], "If-Range"));
    // The caller's "gzip" is replaced, since offsets count stored bytes and a coded body could not
    // be resumed by them. Other headers and the cookies pass through unchanged.
    EXPECT_EQ(fieldValue(requests[0], "Accept-Encoding"), "identity");
    EXPECT_EQ(fieldValue(requests[0], "X-Custom"), "1");
    EXPECT_NE(fieldValue(requests[0], "Cookie").find("a=1"), std::string::npos);
    expectFileHoldsBody(resource->body());
}

struct BreakCase {
    const char* name;
    Cut how;
    const char* etag;         // empty: none
    const char* lastModified; // empty: none
    const char* ifRange;      // what resumed requests send
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages; without it
// the row would be printed as raw bytes.
void PrintTo(const BreakCase& row, std::ostream* out)
{
    *out << row.name;
}

class HttpDownloaderMultiBreak : public HttpDownloaderMultiTest, public ::testing::WithParamInterface<BreakCase> {};

// A break mid-body resumes with the rest; the request past the end gets 416.
TEST_P(HttpDownloaderMultiBreak, ResumesFromTheFirstByteNotWritten)
{
    const auto& row = GetParam();
    auto resource = RangedResource::create(randomBytes(5 * mega, 2));
    resource->setEtag(row.etag);
    resource->setLastModified(row.lastModified);
    // A reset can throw away data the client has not read yet, so the server waits until every
    // whole read is taken before it breaks. Without the gate the resume offset would vary from run
    // to run. The gate waits for whole(mega) because the bytes after it belong to the unfinished
    // read and are not reported.
    resource->cutAfter(1, mega, row.how, whenClientHas(whole(mega)));
    LoopbackServer server(resource->script());

    auto downloader = start(server);
    ASSERT_TRUE(observer->waitForFinal());

    EXPECT_EQ(observer->events(), downloadThenFinish);
    // Three requests: the one that breaks, the rest of the resource, and one at 5000000 whose 416
    // confirms the end. An open-ended part is not taken as the end by itself.
    EXPECT_EQ(rangesOf(server), (std::vector<std::string>{"", from(whole(mega)), "bytes=5000000-"}));
    const auto requests = server.requestLog();
    ASSERT_EQ(requests.size(), 3u);
    // Starts at 1 because the first request has nothing to validate against.
    for (std::size_t i = 1; i < requests.size(); ++i) {
        // For the row without a validator the expected value is "", which an absent field also
        // gives.
        EXPECT_EQ(fieldValue(requests[i], "If-Range"), row.ifRange);
        EXPECT_EQ(fieldValue(requests[i], "Accept-Encoding"), "identity");
    }
    EXPECT_EQ(observer->progress().back().first, 5 * mega);
    expectFileHoldsBody(resource->body());
}

// Serves both as Last-Modified and as the expected If-Range, so the downloader has to send back
// the text it received, character for character.
constexpr const char* date = "Sun, 06 Nov 1994 08:49:37 GMT";

// The rows cover the choice of validator: a strong ETag wins over a date, a date is used when
// there is no ETag, and a weak ETag is passed over, because HTTP allows only strong ones in
// If-Range. With neither, the download is still resumed. Row names become test names, so they must
// be unique and consist of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, HttpDownloaderMultiBreak,
    ::testing::Values(BreakCase{"ResetWithEtag", Cut::Reset, "\"abc\"", date, "\"abc\""},
        BreakCase{"CleanCloseWithEtag", Cut::Close, "\"abc\"", "", "\"abc\""},
        BreakCase{"ResetWithLastModified", Cut::Reset, "", date, date},
        BreakCase{"WeakEtagFallsBackToLastModified", Cut::Reset, "W/\"weak\"", date, date},
        BreakCase{"WithoutValidator", Cut::Reset, "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpDownloaderMultiTest, ServerIgnoringRangeGivesTheSameFileWithoutGoingBack)
{
    auto resource = RangedResource::create(randomBytes(5 * mega, 3));
    resource->setEtag("\"same\"");
    resource->setIgnoreRange(true);
    resource->cutAfter(1, mega, Cut::Reset, whenClientHas(whole(mega)));
    LoopbackServer server(resource->script());

    auto downloader = start(server);
    ASSERT_TRUE(observer->waitForFinal());

    EXPECT_EQ(observer->events(), downloadThenFinish);
    // The second answer is a 200 with the whole body from byte 0. The downloader passes over the
    // part it already holds and takes the end of that answer as the end of the resource, so no
    // third request follows.
    EXPECT_EQ(rangesOf(server), (std::vector<std::string>{"", from(whole(mega))}));
    std::uint64_t previous = 0;
    for (const auto& [position, size] : observer->progress()) {
        // The bytes passed over must not be reported as progress from zero again.
        EXPECT_GE(position, previous);
        previous = position;
    }
    EXPECT_EQ(previous, 5 * mega);
    expectFileHoldsBody(resource->body());
}

class HttpDownloaderMultiOffset : public HttpDownloaderMultiTest, public ::testing::WithParamInterface<bool> {};

// A file that already holds the first bytes is completed from the start
// offset, whether the server sends the rest or the whole resource.
TEST_P(HttpDownloaderMultiOffset, CompletesAFileFromTheStartOffset)
{
    const bool ignoreRange = GetParam();
    auto resource = RangedResource::create(randomBytes(5000, 16));
    resource->setEtag("\"o\"");
    resource->setIgnoreRange(ignoreRange);
    LoopbackServer server(resource->script());
    fs::create_directories(file.parent_path());
    // The 2000 good bytes are followed by 11 stale ones. Writing has to start at offset 2000 and
    // replace them; appending would leave them in the middle of the file.
    std::ofstream(file.string(), std::ios::binary) << resource->body().substr(0, 2000) << "stale bytes";
    auto output = lumora::FileStreamLazy::create(file.string(), 2000);

    auto downloader = HttpDownloaderMulti::create(context, url(server), {}, {}, output, observer->eventCallback(),
        observer->progressCallback(), 2000, openEnd);
    ASSERT_TRUE(observer->waitForFinal());

    EXPECT_EQ(observer->events(), downloadThenFinish);
    // A server that sends the rest is asked once more at 5000 and answers 416, whereas a whole
    // answer ends the download by itself.
    const std::vector<std::string> ranges = ignoreRange ? std::vector<std::string>{"bytes=2000-"}
                                                        : std::vector<std::string>{"bytes=2000-", "bytes=5000-"};
    EXPECT_EQ(rangesOf(server), ranges);
    // Positions count from the start of the resource, so the last one is 5000 and not the 3000
    // bytes fetched here.
    EXPECT_EQ(observer->progress().back().first, 5000u);
    output->close();
    EXPECT_TRUE(readAll(file) == resource->body());
}

INSTANTIATE_TEST_SUITE_P(Cases, HttpDownloaderMultiOffset, ::testing::Bool(),
    [](const auto& info) { return std::string(info.param ? "ServerIgnoringRange" : "ServerSendingTheRest"); });

struct RefusedCase {
    const char* name;
    std::function<void(RangedResource&)> second; // how the resumed request is answered
};

void PrintTo(const RefusedCase& row, std::ostream* out)
{
    *out << row.name;
}

// A 206 answer with the ETag "v1" from `first` to the end of the body,
// claiming a resource of `total` bytes.
std::string partialAnswer(const std::string& body, std::uint64_t first, std::uint64_t total)
{
    // For a body of 10 bytes, first 4 and total 10 this gives a Content-Length of 6 and "bytes
    // 4-9/10". A total that differs from the body's size makes an answer that claims another
    // resource. substr throws if first lies beyond the body.
    const auto rest = body.substr(first);
    return "HTTP/1.1 206 X\r\nContent-Length: " + std::to_string(rest.size()) + "\r\nContent-Range: bytes "
        + std::to_string(first) + "-" + std::to_string(body.size() - 1) + "/" + std::to_string(total)
        + "\r\nETag: \"v1\"\r\nConnection: close\r\n\r\n" + rest;
}

// A 206 answer with the ETag "v1" from `first` to the end of the body with
// these Content-Range and Content-Length lines (each ending in CRLF), which
// the range of `first` and the body's size fill in for "%r".
std::string partialAnswerWith(const std::string& body, std::uint64_t first, std::string fields)
{
    // With a body of 10 bytes and first 4, "%r" becomes "4-9/10" and "%n", the length of the rest,
    // becomes "6". Fields without a Content-Length leave the body to end at the close of the
    // connection.
    const auto rest = body.substr(first);
    const std::string range = std::to_string(first) + "-" + std::to_string(body.size() - 1) + "/"
        + std::to_string(body.size());
    const std::string length = std::to_string(rest.size());
    // Searches from the start after each replacement, so a marker may occur several times. The
    // loop ends because the inserted text contains no "%".
    for (auto at = fields.find("%r"); at != std::string::npos; at = fields.find("%r"))
        fields.replace(at, 2, range);
    for (auto at = fields.find("%n"); at != std::string::npos; at = fields.find("%n"))
        fields.replace(at, 2, length);
    return "HTTP/1.1 206 X\r\n" + fields + "ETag: \"v1\"\r\nConnection: close\r\n\r\n" + rest;
}

// The same rest as partialAnswer, gzip-coded.
std::string codedPartialAnswer(const std::string& body, std::uint64_t first)
{
    // Content-Length counts the coded bytes while Content-Range counts the plain ones, so the
    // coding is what makes this answer unusable at a byte offset.
    const auto coded = gzipBody(body.substr(first));
    return "HTTP/1.1 206 X\r\nContent-Encoding: gzip\r\nContent-Length: " + std::to_string(coded.size())
        + "\r\nContent-Range: bytes " + std::to_string(first) + "-" + std::to_string(body.size() - 1) + "/"
        + std::to_string(body.size()) + "\r\nETag: \"v1\"\r\nConnection: close\r\n\r\n" + coded;
}

class HttpDownloaderMultiRefused : public HttpDownloaderMultiTest, public ::testing::WithParamInterface<RefusedCase> {};

// An answer to the resumed request that does not continue the same resource
// ends the download; nothing of it is written.
TEST_P(HttpDownloaderMultiRefused, EndsWithErrorDownloadKeepingOnlyTheFirstBytes)
{
    auto resource = RangedResource::create(randomBytes(5 * mega, 4));
    resource->setEtag("\"v1\"");
    resource->cutAfter(1, mega, Cut::Reset, whenClientHas(whole(mega)));
    GetParam().second(*resource);
    LoopbackServer server(resource->script());

    auto downloader = start(server);
    ASSERT_TRUE(observer->waitForFinal());

    EXPECT_EQ(observer->events(), (std::vector<Event>{HttpDownloaderMulti::Download, HttpDownloaderMulti::ErrorDownload}));
    // Two requests and no more: an answer that belongs to another resource is final, unlike a 404,
    // which is asked for again.
    EXPECT_EQ(server.requestLog().size(), 2u);
    chain->close();
    EXPECT_TRUE(readAll(file) == resource->body().substr(0, whole(mega)));
}

// Each row spoils one thing in the second answer. A changed ETag, another total size, a start 1000
// bytes too early, a 416 although only part of the known 5000000 bytes is held, a coded part and a
// malformed or repeated Content-Range are each enough to end the download, even if the bytes
// themselves would fit.
INSTANTIATE_TEST_SUITE_P(Cases, HttpDownloaderMultiRefused,
    ::testing::Values(RefusedCase{"ChangedEtag", [](RangedResource& r) { r.changeEtagFrom(2, "\"v2\""); }},
        RefusedCase{"ChangedEtagWhileIgnoringRange",
            [](RangedResource& r) {
                r.changeEtagFrom(2, "\"v2\"");
                r.setIgnoreRange(true);
            }},
        // The same validator, but a size it does not say: the resource may have changed.
        RefusedCase{"WholeOfUnknownSizeWhileIgnoringRange",
            [](RangedResource& r) {
                // There is neither a Content-Length nor a Content-Range here, so the matching ETag
                // is the only sign that it is the same resource, and that is not enough.
                r.answerRawWith(2, "HTTP/1.1 200 OK\r\nETag: \"v1\"\r\nConnection: close\r\n\r\n" + r.body());
            }},
        RefusedCase{"PartialAtAnotherByte",
            [](RangedResource& r) { r.answerRawWith(2, partialAnswer(r.body(), whole(mega) - 1000, 5 * mega)); }},
        RefusedCase{"PartialOfAnotherSize",
            [](RangedResource& r) { r.answerRawWith(2, partialAnswer(r.body(), whole(mega), 6 * mega)); }},
        RefusedCase{"NotSatisfiableBeforeTheKnownSize", [](RangedResource& r) { r.answerWith(2, 416); }},
        RefusedCase{"CodedPartial",
            [](RangedResource& r) { r.answerRawWith(2, codedPartialAnswer(r.body(), whole(mega))); }},
        // A Content-Range is read as a whole: a range inside other text is no range.
        RefusedCase{"RangeAfterOtherText",
            [](RangedResource& r) {
                r.answerRawWith(2, partialAnswerWith(r.body(), whole(mega), "Content-Range: foo bytes %r\r\n"));
            }},
        RefusedCase{"RangeBeforeOtherText",
            [](RangedResource& r) {
                r.answerRawWith(2, partialAnswerWith(r.body(), whole(mega), "Content-Range: bytes %r garbage\r\n"));
            }},
        RefusedCase{"RangeSentTwice",
            [](RangedResource& r) {
                r.answerRawWith(2,
                    partialAnswerWith(r.body(), whole(mega), "Content-Range: bytes %r\r\nContent-Range: bytes %r\r\n"));
            }}),
    [](const auto& info) { return std::string(info.param.name); });

// A body in chunked framing.
std::string chunked(const std::string& data)
{
    // The size line is hexadecimal: 11 bytes of data give "b", the data, then the zero chunk and
    // the empty line that end the body. The data must not be empty, since its own chunk would then
    // already be the end.
    std::ostringstream size;
    size << std::hex << data.size();
    return size.str() + "\r\n" + data + "\r\n0\r\n\r\n";
}

// Offsets count stored bytes: a coded body is neither decoded nor written,
// however far it would inflate, whichever field names the coding and however
// the fields spread it.
TEST_F(HttpDownloaderMultiTest, CodedBodyEndsWithErrorDownloadWritingNothing)
{
    // Ten million equal bytes compress to very little, so a decoder at work would show as a far
    // larger file.
    const std::string plain(10 * mega, 'a');
    const auto gz = gzipBody(plain);
    const auto length
        = [](const std::string& body) { return "Content-Length: " + std::to_string(body.size()) + "\r\n"; };
    struct Case {
        const char* name;
        std::string fields;
        std::string body;
    };
    // The rows vary where the coding is named: Content-Encoding or Transfer-Encoding, either
    // letter case, one list or several fields, before or after a harmless value. A value that
    // cannot be parsed counts as a coding too, because the body's form is then unknown.
    const std::vector<Case> cases{
        {"gzip", "Content-Encoding: gzip\r\n" + length(gz), gz},
        {"deflate", "Content-Encoding: deflate\r\n" + length(deflateBody(plain)), deflateBody(plain)},
        {"GZIP", "Content-Encoding: GZIP\r\n" + length(gz), gz},
        {"gzip in a second field", "Content-Encoding: identity\r\nContent-Encoding: gzip\r\n" + length(gz), gz},
        {"gzip after identity", "Content-Encoding: identity, gzip\r\n" + length(gz), gz},
        {"a list that cannot be read", "Content-Encoding: identity;gzip\r\n" + length(gz), gz},
        {"gzip before chunked", "Transfer-Encoding: gzip, chunked\r\n", chunked(gz)},
        {"gzip in a first Transfer-Encoding field", "Transfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n",
            chunked(gz)},
        {"gzip as the only transfer coding", "Transfer-Encoding: gzip\r\n", gz},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own observer, file and chain: old events would satisfy waitForFinal
        // at once, and the old chain's digest would go on from the previous body. Removing a file
        // that does not exist is no error, which the first pass relies on.
        observer = std::make_shared<Observer>();
        fs::remove(file);
        chain = lumora::Md5HashOutputStream::create(lumora::FileStreamLazy::create(file.string(), 0));
        LoopbackServer server(
            LoopbackServer::replyWith("HTTP/1.1 200 OK\r\n" + c.fields + "Connection: close\r\n\r\n" + c.body));

        auto downloader = start(server);
        ASSERT_TRUE(observer->waitForFinal());

        // No Download event comes before the error, because the answer is refused on its header
        // fields. It is not asked for again either, as the single request shows.
        EXPECT_EQ(observer->events(), (std::vector<Event>{HttpDownloaderMulti::ErrorDownload}));
        EXPECT_EQ(server.requestLog().size(), 1u);
        EXPECT_TRUE(readAll(file).empty());
    }
}

// Codings that leave the bytes as sent are no reason to refuse an answer.
TEST_F(HttpDownloaderMultiTest, IdentityCodingsAndChunkedFramingAreStoredAsSent)
{
    const std::string body = randomBytes(100'000, 18);
    const std::string length = "Content-Length: " + std::to_string(body.size()) + "\r\n";
    struct Case {
        const char* name;
        std::string fields;
        std::string body;
    };
    // Covers field names and values in mixed case, a list with no entries, and chunked framing,
    // which the transport removes before the bytes are stored.
    const std::vector<Case> cases{
        {"identity in two fields", "Content-Encoding: identity\r\ncontent-encoding: Identity\r\n" + length, body},
        {"an empty list", "Content-Encoding: ,\r\n" + length, body},
        {"chunked", "Transfer-Encoding: chunked\r\nContent-Encoding: identity\r\n", chunked(body)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        observer = std::make_shared<Observer>();
        fs::remove(file);
        chain = lumora::Md5HashOutputStream::create(lumora::FileStreamLazy::create(file.string(), 0));
        LoopbackServer server(
            LoopbackServer::replyWith("HTTP/1.1 200 OK\r\n" + c.fields + "Connection: close\r\n\r\n" + c.body));

        auto downloader = start(server);
        ASSERT_TRUE(observer->waitForFinal());

        EXPECT_EQ(observer->events(), downloadThenFinish);
        expectFileHoldsBody(body);
    }
}

// A 206 to a request that asked for no range is a part like any other: the
// download goes on from its end until the file holds the resource.
TEST_F(HttpDownloaderMultiTest, PartialAnswerToTheWholeResourceIsResumedToTheEnd)
{
    const std::string body = randomBytes(1000, 5);
    // partial(99, true) is "bytes 0-99/1000" with a Content-Length of 100 and the first 100 bytes;
    // without the length the body ends at the close.
    const auto partial = [&](std::uint64_t last, bool withLength) {
        return "HTTP/1.1 206 X\r\nContent-Range: bytes 0-" + std::to_string(last) + "/1000\r\n"
            + (withLength ? "Content-Length: " + std::to_string(last + 1) + "\r\n" : std::string())
            + "Connection: close\r\n\r\n" + body.substr(0, last + 1);
    };
    struct Case {
        const char* name;
        std::string first;
        std::vector<std::string> ranges;
    };
    // After bytes 0-99 the download goes on at 100 and closes with the request at 1000 that gets
    // 416. A first part that already covers 0-999 of 1000 needs no further request.
    const std::vector<Case> cases{
        {"the first hundred bytes", partial(99, true), {"", "bytes=100-", "bytes=1000-"}},
        {"the first hundred bytes up to the close", partial(99, false), {"", "bytes=100-", "bytes=1000-"}},
        {"every byte", partial(999, true), {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        observer = std::make_shared<Observer>();
        fs::remove(file);
        chain = lumora::Md5HashOutputStream::create(lumora::FileStreamLazy::create(file.string(), 0));
        auto resource = RangedResource::create(body);
        resource->answerRawWith(1, c.first);
        LoopbackServer server(resource->script());

        auto downloader = start(server);
        ASSERT_TRUE(observer->waitForFinal());
        // Gives a request sent by mistake after the final event the chance to show up in the log
        // before the ranges are compared.
        drain();

        EXPECT_EQ(observer->events(), downloadThenFinish);
        EXPECT_EQ(rangesOf(server), c.ranges);
        // The size comes from the total in Content-Range. Taking it from the part's Content-Length
        // would give 100 in the first case.
        EXPECT_EQ(observer->progress().back(), std::make_pair(std::uint64_t(1000), std::uint64_t(1000)));
        expectFileHoldsBody(body);
    }
}

// A 206 is held to its own Content-Range: a Content-Length that is not the
// range's, or a range past the resource's end, is refused before a byte of it
// is written, and a body that runs on past the last byte ends the download
// without a byte past it written.
// A resumed part is taken as the transport and HTTP read its fields: the
// range unit in any case, and a Content-Length the parser takes as a list of
// one number.
TEST_F(HttpDownloaderMultiTest, PartialAnswerIsReadAsTheTransportReadsIt)
{
    // The fields differ in form only; their numbers agree with the body. The list "%n, %n" repeats
    // one number and so still stands for a single length.
    const std::vector<std::pair<const char*, std::string>> cases{
        {"the unit in capitals", "Content-Range: BYTES %r\r\nContent-Length: %n\r\n"},
        {"a Content-Length list", "Content-Range: bytes %r\r\nContent-Length: %n, %n\r\n"},
        {"a Content-Length list and a field", "Content-Range: bytes %r\r\nContent-Length: %n,%n\r\nContent-Length: %n\r\n"},
    };
    for (const auto& [name, fields] : cases) {
        SCOPED_TRACE(name);
        observer = std::make_shared<Observer>();
        fs::remove(file);
        chain = lumora::Md5HashOutputStream::create(lumora::FileStreamLazy::create(file.string(), 0));
        auto resource = RangedResource::create(randomBytes(3 * mega, 9));
        resource->setEtag("\"v1\"");
        resource->cutAfter(1, mega, Cut::Reset, whenClientHas(whole(mega)));
        resource->answerRawWith(2, partialAnswerWith(resource->body(), whole(mega), fields));
        LoopbackServer server(resource->script());

        auto downloader = start(server);
        ASSERT_TRUE(observer->waitForFinal());
        drain();

        // The open-ended part ends at the resource's end; the closing 416 follows.
        EXPECT_EQ(observer->events(), (std::vector<Event>{HttpDownloaderMulti::Download, HttpDownloaderMulti::Finish}));
        EXPECT_EQ(rangesOf(server), (std::vector<std::string>{"", from(whole(mega)), from(3 * mega)}));
        expectFileHoldsBody(resource->body());
    }
}

// Content-Range means nothing in a 200: a server that ignores "Range" and
// sends one anyway gives the whole resource, whose end is the end.
TEST_F(HttpDownloaderMultiTest, WholeAnswerWithAContentRangeFinishesAtItsEnd)
{
    auto resource = RangedResource::create(randomBytes(3 * mega, 10));
    resource->setEtag("\"v1\"");
    resource->cutAfter(1, mega, Cut::Reset, whenClientHas(whole(mega)));
    const auto& body = resource->body();
    const std::string whole200 = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size())
        + "\r\nContent-Range: bytes 0-" + std::to_string(body.size() - 1) + "/" + std::to_string(body.size())
        + "\r\nETag: \"v1\"\r\nConnection: close\r\n\r\n" + body;
    // Requests beyond the second should not happen. Giving them the same 200 keeps a downloader
    // that wrongly goes on from being ended by a 416, so the extra requests would show in the list
    // of ranges.
    for (std::size_t request = 2; request <= 6; ++request)
        resource->answerRawWith(request, whole200);
    LoopbackServer server(resource->script());

    auto downloader = start(server);
    ASSERT_TRUE(observer->waitForFinal());
    drain();

    EXPECT_EQ(observer->events(), (std::vector<Event>{HttpDownloaderMulti::Download, HttpDownloaderMulti::Finish}));
    EXPECT_EQ(rangesOf(server), (std::vector<std::string>{"", from(whole(mega))}));
    expectFileHoldsBody(body);
}

TEST_F(HttpDownloaderMultiTest, PartialAnswerNotMatchingItsRangeEndsWithErrorDownload)
{
    // Four whole reads, so the first request leaves exactly this many bytes in the file. The case
    // with the shorter length also needs it to be more than 1000.
    const std::uint64_t chunk = 4 * lumora::http::HttpDownloaderImpl::bufferSize;
    const std::string body = randomBytes(2 * chunk, 7);
    const std::string rest = body.substr(chunk);
    const std::string junk(1000, 'J');
    // Only the last byte, the framing fields and the body vary. The range begins at chunk, the
    // byte asked for, and the total is the real size, so a refusal has to come from the parts that
    // disagree.
    const auto answer = [&](std::uint64_t last, const std::string& framing, const std::string& sent) {
        return "HTTP/1.1 206 X\r\nContent-Range: bytes " + std::to_string(chunk) + "-" + std::to_string(last) + "/"
            + std::to_string(body.size()) + "\r\n" + framing + "Connection: close\r\n\r\n" + sent;
    };
    const auto length = [](std::uint64_t n) { return "Content-Length: " + std::to_string(n) + "\r\n"; };
    const auto end = body.size() - 1;
    struct Case {
        const char* name;
        std::string resumed;
    };
    // Where a Content-Length or the range itself is wrong, the header is enough to refuse. With
    // chunked framing or a body up to the close, the surplus shows only once bytes past the last
    // one arrive. The final row is the boundary, one byte too many.
    const std::vector<Case> cases{
        {"a longer Content-Length", answer(end, length(rest.size() + junk.size()), rest + junk)},
        {"a shorter Content-Length", answer(end, length(rest.size() - 1000), rest.substr(0, rest.size() - 1000))},
        {"a chunked body past the last byte", answer(end, "Transfer-Encoding: chunked\r\n", chunked(rest + junk))},
        {"a body past the last byte up to the close", answer(end, "", rest + junk)},
        {"a last byte past the resource's end",
            answer(end + junk.size(), length(rest.size() + junk.size()), rest + junk)},
        {"a last byte one past the resource's end", answer(end + 1, length(rest.size() + 1), rest + "J")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        observer = std::make_shared<Observer>();
        fs::remove(file);
        chain = lumora::Md5HashOutputStream::create(lumora::FileStreamLazy::create(file.string(), 0));
        auto resource = RangedResource::create(body);
        // The 100 bytes after the fourth whole read are lost with the break, so the resumed
        // request starts at chunk.
        resource->cutAfter(1, chunk + 100, Cut::Reset, whenClientHas(chunk));
        resource->answerRawWith(2, c.resumed);
        LoopbackServer server(resource->script());

        auto downloader = start(server);
        ASSERT_TRUE(observer->waitForFinal());
        drain();

        EXPECT_EQ(observer->events(),
            (std::vector<Event>{HttpDownloaderMulti::Download, HttpDownloaderMulti::ErrorDownload}));
        EXPECT_EQ(rangesOf(server), (std::vector<std::string>{"", from(chunk)}));
        chain->close();
        const auto held = readAll(file);
        // The file's length depends on when the mismatch is noticed, so the checks accept a prefix
        // of the body and rule out a single byte of junk or anything past the end.
        EXPECT_LE(held.size(), body.size());
        EXPECT_TRUE(held == body.substr(0, held.size())) << "file of " << held.size() << " bytes";
    }
}

// After a resume the size is still the whole resource's, never the rest's
// Content-Length, so the position never passes it.
TEST_F(HttpDownloaderMultiTest, ProgressSizeStaysTheWholeResourceAcrossResumes)
{
    auto resource = RangedResource::create(randomBytes(5 * mega, 9));
    resource->setEtag("\"v1\"");
    resource->cutAfter(1, mega, Cut::Reset, whenClientHas(whole(mega)));
    // The second answer starts at whole(mega) and breaks after 2 * mega of its own bytes. Since
    // whole(mega) is a multiple of the buffer, rounding the sum is the same as adding whole(2 *
    // mega): with a buffer of 32768, 983040 + 1998848 = 2981888.
    resource->cutAfter(2, 2 * mega, Cut::Reset, whenClientHas(whole(whole(mega) + 2 * mega)));
    LoopbackServer server(resource->script());

    auto downloader = start(server);
    ASSERT_TRUE(observer->waitForFinal());

    EXPECT_EQ(observer->events(), downloadThenFinish);
    const auto progress = observer->progress();
    ASSERT_FALSE(progress.empty());
    for (const auto& [position, size] : progress) {
        EXPECT_EQ(size, 5 * mega) << "at " << position;
        EXPECT_LE(position, size);
    }
    EXPECT_EQ(progress.back().first, 5 * mega);
    expectFileHoldsBody(resource->body());
}

// A 200 is no answer to one bounded range, even the first. It is refused before anything is
// written, so the lazily opened file does not come into being.
TEST_F(HttpDownloaderMultiTest, FixedSpanAnsweredWithTheWholeResourceEndsWithErrorDownload)
{
    auto resource = RangedResource::create(randomBytes(5000, 5));
    resource->setIgnoreRange(true);
    LoopbackServer server(resource->script());

    // The span is the distance from first to last byte, so 999 asks for 1000 bytes: "bytes=0-999".
    auto downloader = start(server, 999);
    ASSERT_TRUE(observer->waitForFinal());

    EXPECT_EQ(observer->events(), std::vector<Event>{HttpDownloaderMulti::ErrorDownload});
    EXPECT_EQ(rangesOf(server), std::vector<std::string>{"bytes=0-999"});
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(HttpDownloaderMultiTest, FixedSpanFetchesOneRangeARequestAndStretchesTheLast)
{
    auto resource = RangedResource::create(randomBytes(5000, 6));
    resource->setEtag("\"r\"");
    LoopbackServer server(resource->script());

    auto downloader = start(server, 999);
    ASSERT_TRUE(observer->waitForFinal());

    EXPECT_EQ(observer->events(), downloadThenFinish);
    // After 3999 only 1000 bytes would be left, so the fourth request takes them along and ends at
    // 4999. No closing request is needed, because a range with a fixed end reaches the known size
    // exactly.
    EXPECT_EQ(rangesOf(server),
        (std::vector<std::string>{"bytes=0-999", "bytes=1000-1999", "bytes=2000-2999", "bytes=3000-4999"}));
    const auto requests = server.requestLog();
    EXPECT_FALSE(hasField(requests[0], "If-Range"));
    for (std::size_t i = 1; i < requests.size(); ++i)
        EXPECT_EQ(fieldValue(requests[i], "If-Range"), "\"r\"");
    expectFileHoldsBody(resource->body());
}

// cuts and positions run in parallel: positions[i] is what the gate of cuts[i] waits for, so both
// need the same length. Requests are counted from 1, and the byte count is that of the one answer,
// not of the resource.
struct LastRangeCase {
    const char* name;
    std::size_t size;
    std::uint64_t span;
    std::vector<std::pair<std::size_t, std::uint64_t>> cuts; // request, body bytes sent before a reset
    std::vector<std::uint64_t> positions;                     // the client's position at each cut
    std::vector<std::string> ranges;
};

void PrintTo(const LastRangeCase& row, std::ostream* out)
{
    *out << row.name;
}

class HttpDownloaderMultiLastRange : public HttpDownloaderMultiTest,
                                     public ::testing::WithParamInterface<LastRangeCase> {};

// A request that reaches the last byte and breaks is resumed like any other.
TEST_P(HttpDownloaderMultiLastRange, BreakInTheLastRangeIsResumed)
{
    const auto& row = GetParam();
    auto resource = RangedResource::create(randomBytes(row.size, 7));
    resource->setEtag("\"last\"");
    for (std::size_t i = 0; i < row.cuts.size(); ++i)
        resource->cutAfter(row.cuts[i].first, row.cuts[i].second, Cut::Reset, whenClientHas(row.positions[i]));
    LoopbackServer server(resource->script());

    auto downloader = start(server, row.span);
    ASSERT_TRUE(observer->waitForFinal());

    EXPECT_EQ(observer->events(), downloadThenFinish);
    EXPECT_EQ(rangesOf(server), row.ranges);
    expectFileHoldsBody(resource->body());
}

// In the open-ended row both breaks come after a million bytes of their own answer, which gives
// whole(mega) and then twice that. In the fixed row the resumed request keeps the old last byte,
// 199999, instead of starting a new span. There the 50000 bytes after 149999 get a request of
// their own, unlike the short remainder in the test above.
INSTANTIATE_TEST_SUITE_P(Cases, HttpDownloaderMultiLastRange,
    ::testing::Values(LastRangeCase{"OpenEnded", 5 * mega, openEnd, {{1, mega}, {2, mega}},
                          {whole(mega), 2 * whole(mega)},
                          {"", from(whole(mega)), from(2 * whole(mega)), "bytes=5000000-"}},
        // The fourth range, 150000-199999, breaks after one whole read.
        LastRangeCase{"FixedSpan", 200'000, 49'999, {{4, 40'000}}, {150'000 + whole(40'000)},
            {"bytes=0-49999", "bytes=50000-99999", "bytes=100000-149999", "bytes=150000-199999",
                "bytes=" + std::to_string(150'000 + whole(40'000)) + "-199999"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpDownloaderMultiTest, NotFoundThreeTimesEndsWithErrorDownloadAndWarnings)
{
    // Created before the download starts so that the records of the first request are captured
    // too.
    LogCapture log;
    auto resource = RangedResource::create("body");
    for (std::size_t request = 1; request <= 3; ++request)
        resource->answerWith(request, 404);
    LoopbackServer server(resource->script());

    auto downloader = start(server, openEnd, "/file?key=secret");
    ASSERT_TRUE(observer->waitForFinal());

    EXPECT_EQ(observer->events(), std::vector<Event>{HttpDownloaderMulti::ErrorDownload});
    // Three failed requests in a row without a byte gained are the limit; the answer to the third
    // one ends the download.
    EXPECT_EQ(server.requestLog().size(), 3u);
    // Every failed request logs two warnings, one when the answer's status is seen and one when
    // the request ends, hence three of each.
    EXPECT_EQ(log.count("HttpDownloaderMulti::onEvent: Open: lumora.http:404("), 3u);
    EXPECT_EQ(log.count("HttpDownloaderMulti::onEvent: Finish: lumora.http:404("), 3u);
    for (const auto& record : log.containing("HttpDownloaderMulti::onEvent: ")) {
        EXPECT_EQ(record.severity, lumora::severity_level::warning);
        // The query value is masked in the downloader's own messages, while the path and the key
        // stay readable.
        EXPECT_NE(record.message.find("/file?key=<redacted>]"), std::string::npos) << record.message;
    }
    // Other classes' records are left out of this check; it only requires that none with the plain
    // value comes from HttpDownloaderMulti.
    for (const auto& record : log.containing("secret"))
        EXPECT_NE(record.className, std::optional<std::string>("HttpDownloaderMulti")) << record.message;
    EXPECT_FALSE(fs::exists(file));
}

// The 416 arrives on the last permitted try with nothing held. It counts as the end of the
// resource, not as a third failure, and since no body was ever accepted there is no Download event
// before Finish.
TEST_F(HttpDownloaderMultiTest, NotSatisfiableOnTheThirdRequestWithoutProgressIsOnlyFinish)
{
    auto resource = RangedResource::create("body");
    resource->answerWith(1, 404);
    resource->answerWith(2, 404);
    resource->answerWith(3, 416);
    LoopbackServer server(resource->script());

    auto downloader = start(server);
    ASSERT_TRUE(observer->waitForFinal());
    drain();

    EXPECT_EQ(observer->events(), std::vector<Event>{HttpDownloaderMulti::Finish});
    EXPECT_EQ(server.requestLog().size(), 3u);
}

// A 416 to a resumed request says the resource ends at or before the byte
// asked for; what is held is whole only when it is exactly a size read from
// an answer.
TEST_F(HttpDownloaderMultiTest, NotSatisfiableAfterABreakFinishesOnlyAtAKnownSize)
{
    // Held bytes after the break, as four whole reads. The sizes in the cases are set around it: 2
    // * chunk says bytes are missing, chunk / 2 says too many are held, and chunk alone matches.
    const std::uint64_t chunk = 4 * lumora::http::HttpDownloaderImpl::bufferSize;
    const auto notSatisfiable = [](std::uint64_t size) {
        return "HTTP/1.1 416 X\r\nContent-Range: bytes */" + std::to_string(size)
            + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    };
    struct Case {
        const char* name;
        std::string resumed; // the raw answer to the resumed request; empty: 416 without Content-Range
        Event end;
    };
    const std::vector<Case> cases{
        {"no size in either answer", "", HttpDownloaderMulti::ErrorDownload},
        {"a larger size in the 416", notSatisfiable(2 * chunk), HttpDownloaderMulti::ErrorDownload},
        {"a smaller size in the 416", notSatisfiable(chunk / 2), HttpDownloaderMulti::ErrorDownload},
        {"the size held in the 416", notSatisfiable(chunk), HttpDownloaderMulti::Finish},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        observer = std::make_shared<Observer>();
        fs::remove(file);
        chain = lumora::Md5HashOutputStream::create(lumora::FileStreamLazy::create(file.string(), 0));
        // The first answer is chunked, so it gives no size; its end chunk
        // never comes, and the read in progress at the break is lost.
        const std::string body = randomBytes(chunk + lumora::http::HttpDownloaderImpl::bufferSize / 2, 9);
        auto resource = RangedResource::create(body);
        std::ostringstream size;
        size << std::hex << body.size();
        resource->answerRawWith(1, "HTTP/1.1 200 X\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
                + size.str() + "\r\n" + body + "\r\n");
        // No gate is needed here, because a clean close, unlike a reset, lets the client read what
        // was sent before it.
        resource->cutAfter(1, 0, Cut::Close);
        if (c.resumed.empty())
            resource->answerWith(2, 416);
        else
            resource->answerRawWith(2, c.resumed);
        LoopbackServer server(resource->script());

        auto downloader = start(server);
        ASSERT_TRUE(observer->waitForFinal());
        drain();

        EXPECT_EQ(observer->events(), (std::vector<Event>{HttpDownloaderMulti::Download, c.end}));
        EXPECT_EQ(rangesOf(server), (std::vector<std::string>{"", from(chunk)}));
        chain->close();
        EXPECT_TRUE(readAll(file) == body.substr(0, chunk));
    }
}

TEST_F(HttpDownloaderMultiTest, CancelDuringTheTransferSendsOneCancelAndWritesNothingMore)
{
    // Declared before the resource and the server, so it outlives the gate that refers to it.
    Latch canceled;
    auto resource = RangedResource::create(randomBytes(5 * mega, 8));
    // Holds the answer after the first million bytes until cancel() has been called, then sends
    // the rest. That makes sure there are bytes on offer after the cancel which must not be
    // written.
    resource->cutAfter(1, mega, Cut::Continue, [&, observer = observer] {
        observer->waitForPosition(whole(mega));
        canceled.wait();
    });
    LoopbackServer server(resource->script());

    auto downloader = start(server);
    ASSERT_TRUE(observer->waitForPosition(whole(mega)));
    downloader->cancel();
    canceled.open();
    ASSERT_TRUE(observer->waitForFinal());
    // Waits until the server is done with the answer, so that the rest has had its chance to
    // arrive. The second cancel() then checks that a download which has ended does not report
    // Cancel again.
    ASSERT_TRUE(resource->waitForServed(1));
    downloader->cancel();
    drain();

    EXPECT_EQ(observer->events(), (std::vector<Event>{HttpDownloaderMulti::Download, HttpDownloaderMulti::Cancel}));
    EXPECT_EQ(server.requestLog().size(), 1u);
    chain->close();
    // Exactly the whole reads taken before the cancel; a larger file would mean that data was
    // written after it.
    EXPECT_EQ(fs::file_size(file), whole(mega));
}

// Here cancel() is called on the I/O thread from within a report, in the middle of the
// downloader's own work, and possibly again from a later report. One Cancel event is still the
// result.
TEST_F(HttpDownloaderMultiTest, CancelFromTheProgressCallbackSendsOneCancel)
{
    auto resource = RangedResource::create(randomBytes(2 * mega, 9));
    LoopbackServer server(resource->script());
    boost::weak_ptr<HttpDownloaderMulti> weak;
    observer->onProgress = [&weak](std::uint64_t) {
        if (auto downloader = weak.lock())
            downloader->cancel();
    };

    auto downloader = start(server);
    weak = downloader;
    ASSERT_TRUE(observer->waitForFinal());
    drain();

    EXPECT_EQ(observer->events(), (std::vector<Event>{HttpDownloaderMulti::Download, HttpDownloaderMulti::Cancel}));
    chain->close();
    // The size is not fixed, as the cancel can take effect after more than one report; it only has
    // to stop before the end.
    EXPECT_LT(fs::file_size(file), 2 * mega);
}

TEST_F(HttpDownloaderMultiTest, CancelAfterFinishLogsAndSendsNothing)
{
    auto resource = RangedResource::create(randomBytes(1000, 10));
    LoopbackServer server(resource->script());
    auto downloader = start(server);
    ASSERT_TRUE(observer->waitForFinal());
    drain();

    // Started after the download has ended and settled, so a record in it could only come from the
    // cancel() below.
    LogCapture log;
    downloader->cancel();
    drain();
    EXPECT_TRUE(log.records().empty());
    EXPECT_EQ(observer->events(), downloadThenFinish);
}

TEST_F(HttpDownloaderMultiTest, PauseBeforeTheFirstResponseThenResume)
{
    auto resource = RangedResource::create(randomBytes(100'000, 11));
    LoopbackServer server(resource->script());

    auto downloader = start(server);
    downloader->pause();
    // Waits for two events, not a final one, because Pause does not end a download. The progress
    // list is still empty then, so the pause took hold before a byte was passed on.
    ASSERT_TRUE(observer->waitForEvents(2));
    EXPECT_EQ(observer->events(), (std::vector<Event>{HttpDownloaderMulti::Download, HttpDownloaderMulti::Pause}));
    EXPECT_TRUE(observer->progress().empty());

    // The request parks once the Pause callback has returned.
    drain();
    downloader->resume();
    ASSERT_TRUE(observer->waitForFinal());
    // Resuming is reported with a second Download event, unlike the silent resume after a broken
    // connection.
    EXPECT_EQ(observer->events(), (std::vector<Event>{HttpDownloaderMulti::Download, HttpDownloaderMulti::Pause,
                                      HttpDownloaderMulti::Download, HttpDownloaderMulti::Finish}));
    expectFileHoldsBody(resource->body());
}

// Counts what passes and lets the test wait for a count, since a download
// without callbacks tells nobody.
class CountingStream : public lumora::OutputStream {
public:
    explicit CountingStream(boost::shared_ptr<lumora::OutputStream> inner)
        : inner_(std::move(inner))
    {
    }
    std::uint64_t write(std::uint64_t size, const void* data) override
    {
        // Counts what the inner stream accepted, and only after it returned, so a waiter that sees
        // the count knows those bytes have been passed on. The inner write runs without the mutex,
        // which leaves waiters free to check meanwhile.
        const auto written = inner_->write(size, data);
        {
            std::lock_guard<std::mutex> guard(mutex_);
            count_ += written;
        }
        changed_.notify_all();
        return written;
    }
    void close() override { inner_->close(); }
    void flush() override { inner_->flush(); }
    bool waitFor(std::uint64_t count)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, bound, [&] { return count_ >= count; });
    }

private:
    boost::shared_ptr<lumora::OutputStream> inner_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t count_ = 0;
};

TEST_F(HttpDownloaderMultiTest, EmptyCallbacksReachTheSameEnd)
{
    auto resource = RangedResource::create(randomBytes(5 * mega, 12));
    resource->setEtag("\"e\"");
    auto counting = boost::make_shared<CountingStream>(chain);
    // The observer gets no reports in this test, so whenClientHas would sit out its bound; the
    // counting stream takes its place as the gate's source.
    resource->cutAfter(1, mega, Cut::Reset, [counting] { counting->waitFor(whole(mega)); });
    LoopbackServer server(resource->script());

    auto downloader = HttpDownloaderMulti::create(context, url(server), {}, {}, counting, {}, {}, 0, openEnd);
    // The third answer, 416, is complete once the client has closed.
    ASSERT_TRUE(resource->waitForServed(3));
    drain();

    EXPECT_EQ(rangesOf(server), (std::vector<std::string>{"", from(whole(mega)), "bytes=5000000-"}));
    expectFileHoldsBody(resource->body());
}

TEST_F(HttpDownloaderMultiTest, RedirectedResourceRestartsEveryRequestAtTheUrl)
{
    auto resource = RangedResource::create(randomBytes(5 * mega, 13));
    resource->setEtag("\"moved\"");
    resource->redirect("/old", "/file");
    // The cut is set on request 2 because the redirect at "/old" is request 1.
    resource->cutAfter(2, mega, Cut::Reset, whenClientHas(whole(mega)));
    LoopbackServer server(resource->script());

    auto downloader = start(server, openEnd, "/old");
    ASSERT_TRUE(observer->waitForFinal());

    EXPECT_EQ(observer->events(), downloadThenFinish);
    std::vector<std::string> targets;
    for (const auto& request : server.requestLog())
        targets.push_back(request.target);
    // Every attempt starts over at the original URL and follows the redirect again, so the
    // redirect's target is not remembered between requests. The last pair is the closing request
    // that gets 416.
    EXPECT_EQ(targets, (std::vector<std::string>{"/old", "/file", "/old", "/file", "/old", "/file"}));
    // Index 3 is the second visit to "/file", which shows that the Range field survives the
    // redirect.
    EXPECT_EQ(rangesOf(server)[3], from(whole(mega)));
    expectFileHoldsBody(resource->body());
}

TEST_F(HttpDownloaderMultiTest, FullDiskEndsWithErrorFile)
{
    auto resource = RangedResource::create(randomBytes(100'000, 14));
    LoopbackServer server(resource->script());
    // On Linux this device opens normally but fails every write for lack of space, so the error
    // appears after the Download event.
    chain = lumora::Md5HashOutputStream::create(lumora::FileStreamLazy::create("/dev/full", 0));

    auto downloader = start(server);
    ASSERT_TRUE(observer->waitForFinal());
    drain();

    EXPECT_EQ(observer->events(), (std::vector<Event>{HttpDownloaderMulti::Download, HttpDownloaderMulti::ErrorFile}));
    // A failed write is final: fetching the data again would not help, so no second request is
    // made.
    EXPECT_EQ(server.requestLog().size(), 1u);
}

TEST_F(HttpDownloaderMultiTest, DestroyedMidTransferSendsNoEvent)
{
    Latch destroyed;
    auto resource = RangedResource::create(randomBytes(5 * mega, 15));
    // Same arrangement as in the cancel test: the server keeps the rest back until the downloader
    // has been let go, so that data arrives with nobody left to take it.
    resource->cutAfter(1, mega, Cut::Continue, [&, observer = observer] {
        observer->waitForPosition(whole(mega));
        destroyed.wait();
    });
    LoopbackServer server(resource->script());

    auto downloader = start(server);
    ASSERT_TRUE(observer->waitForPosition(whole(mega)));
    boost::weak_ptr<HttpDownloaderMulti> weak = downloader;
    // A progress report on the I/O thread may hold it a moment longer.
    downloader.reset();
    destroyed.open();
    ASSERT_TRUE(resource->waitForServed(1));
    drain();
    // Shows that no pending handler on the I/O thread still holds the downloader. Checked before
    // the events, since from here on it can add no more of them.
    EXPECT_TRUE(weak.expired());

    EXPECT_EQ(observer->events(), std::vector<Event>{HttpDownloaderMulti::Download});
    EXPECT_EQ(server.requestLog().size(), 1u);
}

} // namespace

/*
 * Tests a download stream from its options up to whole transfers: URL splitting, local files, HTTP
 * redirects, proxies and TLS, with scripted loopback servers as the remote side. A typical test
 * makes a stream, sets options and headers, and calls openAndWait, which blocks the test thread
 * until the handler has been called. It then compares the returned code, the stream's options and
 * the server's log of requests and connections. Options and headers have to be in place before the
 * open. A followed redirect rewrites the URL options, so afterwards they describe the last URL
 * requested and not the first.
 */
#include "FakeProxy.h"
#include "HexBytes.h"
#include "StreamDriver.h"

#include "LogCapture.h"
#include "LoopbackServer.h"
#include "TempDir.h"
#include "TestCa.h"
#include "WorkingFolder.h"

#include "lumora/http/DownloadStream.h"
#include "lumora/http/HttpCategory.h"

#include <boost/algorithm/string/predicate.hpp>
#include <boost/filesystem.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

namespace {

using namespace lumora::test;
using lumora::http::DownloadStream;
using lumora::http::HttpProxySettings;
using lumora::http::ProxyType;
namespace errors = lumora::http::transport_error;
using Answer = LoopbackServer::Answer;
using OpenResult = std::tuple<ErrorCode>;

boost::shared_ptr<DownloadStream> makeStream(IoThread& io)
{
    return DownloadStream::create(io.executor(), 7);
}

// Gives the code that an open is expected to report for an HTTP status. Error codes compare by
// category as well as value, so a status never equals a system error with the same number.
ErrorCode httpStatus(int status)
{
    return lumora::http::detail::make_error_code(status);
}

// Turns the exception into its text for comparison. A call that throws nothing gives "no
// exception", which then shows up in the failed check; exceptions of other types pass through to
// the test framework.
std::string logicErrorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::logic_error& e) {
        return e.what();
    }
    return "no exception";
}

// The completion is a local object, so this must not return before the handler has run; get() sees
// to that.
ErrorCode openAndWait(const boost::shared_ptr<DownloadStream>& stream, const std::string& url)
{
    Completion<OpenResult> done;
    stream->open(url, done.handler());
    return std::get<0>(done.get());
}

// Returns the first field whose name matches in any case. The marker for a missing field differs
// from an empty string, so a field sent without a value is not taken for one that was left out.
std::string fieldValue(const LoopbackServer::Request& request, const std::string& name)
{
    for (const auto& [n, v] : request.fields)
        if (boost::algorithm::iequals(n, name))
            return v;
    return "(absent)";
}

// Options

TEST(DownloadStreamOptions, ReservedKeysAreRefusedInAnyCase)
{
    IoThread io;
    const auto stream = makeStream(io);
    // The check ignores case and comes before the value is stored, in setOption as well as
    // addOption, so the options are still empty after three refusals.
    EXPECT_EQ(logicErrorOf([&] { stream->setOption<std::string>("Host", "x"); }), "reserved option Host");
    EXPECT_EQ(logicErrorOf([&] { stream->addOption("ORIGINAL_URL", "x"); }), "reserved option ORIGINAL_URL");
    EXPECT_EQ(logicErrorOf([&] { stream->setOption<int>("target", 1); }), "reserved option target");
    EXPECT_TRUE(stream->options().empty());
    // One letter more or less than "host" is not reserved: the whole name has to match, not a
    // prefix.
    EXPECT_FALSE(DownloadStream::isReservedOption("hosts"));
    EXPECT_FALSE(DownloadStream::isReservedOption("hos"));
}

TEST(DownloadStreamOptions, HeaderNamesAreChecked)
{
    IoThread io;
    const auto stream = makeStream(io);
    EXPECT_EQ(logicErrorOf([&] { stream->addHeader("Content-Length", "1"); }), "unexpected header Content-Length");
    EXPECT_EQ(logicErrorOf([&] { stream->addHeader("UPGRADE", "h2"); }), "unexpected header UPGRADE");
    // A dot separates the levels of an option path such as proxy.type, so it cannot be part of a
    // header name.
    EXPECT_EQ(logicErrorOf([&] { stream->addHeader("a.b", "1"); }), "header name shouldn't contain dots");
    // The dot is refused before the reserved name is looked at.
    EXPECT_EQ(logicErrorOf([&] { stream->addHeader("connection.", "1"); }), "header name shouldn't contain dots");
    EXPECT_TRUE(stream->options().empty());
}

TEST(DownloadStreamOptions, TypedValuesReadBackAndBadTextGivesTheDefault)
{
    IoThread io;
    const auto stream = makeStream(io);
    struct Case {
        const char* text;
        bool expected;
    };
    for (const Case& c : {Case{"1", true}, Case{"0", false}, Case{"true", true}, Case{"false", false}}) {
        stream->setOption<std::string>("flag", c.text);
        // The default passed in is the opposite of the expected value, so text that failed to
        // parse could not pass by luck.
        EXPECT_EQ(stream->getOption<bool>("flag", !c.expected), c.expected) << c.text;
    }
    // "yes" is not read as a bool. Asking with both defaults proves that the answer is the default
    // and not a parsed value.
    stream->setOption<std::string>("flag", "yes");
    EXPECT_TRUE(stream->getOption<bool>("flag", true));
    EXPECT_FALSE(stream->getOption<bool>("flag", false));
    stream->setOption<std::string>("max_redirects", "12x");
    // The text has to be a number to its end: "12x" gives the default 5, not the leading 12.
    EXPECT_EQ(stream->getOption<std::uint64_t>("max_redirects", 5), 5u);

    stream->setOption<ProxyType>("proxy.type", ProxyType::SOCKS5);
    stream->setOption<boost::beast::http::verb>("method", boost::beast::http::verb::post);
    stream->setOption<bool>("keep_alive", true);
    // Enumerators are stored as their numbers, 2 for SOCKS5 and 4 for POST, whereas a bool is
    // stored as a word. The last check reads the number back under a key in another case.
    EXPECT_EQ(stream->options().get<std::string>("proxy.type"), "2");
    EXPECT_EQ(stream->options().get<std::string>("method"), "4");
    EXPECT_EQ(stream->options().get<std::string>("keep_alive"), "true");
    EXPECT_EQ(stream->getOption<int>("PROXY.TYPE", 0), 2);
}

// One URL and the option texts expected from it, exactly as they are stored.
struct UrlCase {
    const char* url;
    const char* scheme;
    const char* host;
    const char* service;
    const char* target;
};

TEST(DownloadStreamOptions, SetUrlSplitsTheUrl)
{
    IoThread io;
    const UrlCase cases[] = {
        {"https://h:8443/a/b?x=1#f", "https", "h", "8443", "/a/b?x=1"},
        {"https://h/a", "https", "h", "443", "/a"},
        {"HTTPS://h/a", "HTTPS", "h", "443", "/a"},
        {"http://h", "http", "h", "80", "/"},
        {"Http://h:/", "Http", "h", "80", "/"},
        {"http://h?x=1", "http", "h", "80", "/?x=1"},
        {"http://h/p?", "http", "h", "80", "/p"},
        {"http://h/a%20b?q=%2F", "http", "h", "80", "/a%20b?q=%2F"},
        {"http://user:pw@[::1]:81/x", "http", "::1", "81", "/x"},
    };
    for (const auto& c : cases) {
        // A new stream for each case, because setUrl can leave a part of the previous URL in
        // place, as the next test shows.
        const auto stream = makeStream(io);
        stream->setUrl(c.url);
        const auto& o = stream->options();
        EXPECT_EQ(o.get<std::string>("scheme"), c.scheme) << c.url;
        EXPECT_EQ(o.get<std::string>("host"), c.host) << c.url;
        EXPECT_EQ(o.get<std::string>("service"), c.service) << c.url;
        EXPECT_EQ(o.get<std::string>("target"), c.target) << c.url;
        // Unlike the target, this keeps the text as given, fragment and user part included.
        EXPECT_EQ(o.get<std::string>("original_url"), c.url) << c.url;
    }
}

TEST(DownloadStreamOptions, UrlWithoutHostKeepsThePreviousHost)
{
    IoThread io;
    const auto stream = makeStream(io);
    stream->setUrl("http://first/a");
    // This URL has no host, so the old one is not overwritten. It has no port either, and for a
    // scheme other than http and https the service becomes the scheme's own name.
    stream->setUrl("file:///tmp/x");
    EXPECT_EQ(stream->options().get<std::string>("host"), "first");
    EXPECT_EQ(stream->options().get<std::string>("scheme"), "file");
    EXPECT_EQ(stream->options().get<std::string>("service"), "file");
    EXPECT_EQ(stream->options().get<std::string>("target"), "/tmp/x");
}

TEST(DownloadStreamOptions, ProxySettingsWriteOnlyWhatIsUsed)
{
    IoThread io;
    {
        HttpProxySettings disabled;
        disabled.address = "proxy";
        disabled.enabled = false;
        HttpProxySettings noAddress;
        // Either condition alone turns the proxy off. Settings with an address but without a
        // change to enabled give "true" further down, so enabled starts as true and noAddress is
        // refused for its empty address alone.
        for (const auto& settings : {disabled, noAddress}) {
            const auto stream = makeStream(io);
            stream->applyProxySettings(settings);
            // The single key is the "proxy" switch itself; the address of the disabled settings is
            // not written.
            EXPECT_EQ(stream->options().size(), 1u);
            EXPECT_EQ(stream->options().get<std::string>("proxy"), "false");
        }
    }
    HttpProxySettings settings;
    settings.type = ProxyType::SOCKS4;
    settings.address = "proxy.example";
    settings.port = "1080";
    const auto stream = makeStream(io);
    stream->applyProxySettings(settings);
    const auto& o = stream->options();
    EXPECT_EQ(o.get<std::string>("proxy"), "true");
    EXPECT_EQ(o.get<std::string>("proxy.type"), "1");
    EXPECT_EQ(o.get<std::string>("proxy.address"), "proxy.example");
    EXPECT_EQ(o.get<std::string>("proxy.port"), "1080");
    // Without a user neither credential is written, so a reader can tell "no login" from an empty
    // one.
    EXPECT_FALSE(o.get_optional<std::string>("proxy.user"));
    EXPECT_FALSE(o.get_optional<std::string>("proxy.password"));

    settings.user = "u";
    // A fresh stream, so that keys written by the first call cannot be mistaken for the result of
    // this one.
    const auto withUser = makeStream(io);
    withUser->applyProxySettings(settings);
    EXPECT_EQ(withUser->options().get<std::string>("proxy.user"), "u");
    // Once there is a user, the password is written too, even when it is empty.
    EXPECT_EQ(withUser->options().get<std::string>("proxy.password"), "");
}

// Streams without a connection

TEST(DownloadStream, EmptyStreamAnswersWithoutAStream)
{
    IoThread io;
    const auto stream = makeStream(io);
    ErrorCode ec;
    stream->close(ec);
    // Closing a stream that was never opened reports an error and does not throw.
    EXPECT_EQ(ec, errors::owner_dead);
    // The initial stream is an empty file stream, which has no status.
    EXPECT_EQ(logicErrorOf([&] { stream->status(); }).rfind("unexpected type ", 0), 0u);
    EXPECT_FALSE(stream->isOpen());
    // These questions have a neutral answer without a connection, an empty range and a null id,
    // whereas status() throws.
    EXPECT_EQ(stream->headers().begin(), stream->headers().end());
    EXPECT_EQ(stream->id(), nullptr);
}

TEST(DownloadStream, UnsupportedSchemeCompletesLaterOnTheExecutor)
{
    IoThread io;
    const auto stream = makeStream(io);
    Completion<OpenResult> done;
    std::thread::id handlerThread;
    auto handler = done.handler();
    stream->open("ftp://x", [&handlerThread, handler](const ErrorCode& ec) mutable {
        // Written before the completion is signalled, so the test thread may read it once get()
        // has returned.
        handlerThread = std::this_thread::get_id();
        handler(ec);
    });
    const auto [ec] = done.get();
    EXPECT_EQ(ec, errors::operation_not_supported);
    // The error is known as soon as the URL is read, but the handler must still run on the I/O
    // thread and not inside open().
    EXPECT_EQ(handlerThread, io.threadId());
    EXPECT_EQ(done.calls(), 1);
}

TEST(DownloadStream, UnparsableUrlIsNotSupported)
{
    IoThread io;
    // Text without a scheme ends the same way as a scheme that is not supported, through the
    // handler.
    EXPECT_EQ(openAndWait(makeStream(io), "relative/path"), errors::operation_not_supported);
}

TEST(DownloadStream, TlsStreamThatCannotBeMadeEndsTheOpenWithItsError)
{
    IoThread io;
    const auto stream = makeStream(io);
    stream->setOption<int>("ssl.method", 1);
    Completion<OpenResult> done;
    // The failure has to arrive through the handler, once, and not as an exception out of open().
    // The test checks failed() alone, so it does not depend on which code is reported.
    stream->open("https://127.0.0.1:1/", done.handler());
    const auto [ec] = done.get();
    EXPECT_TRUE(ec.failed());
    EXPECT_EQ(done.calls(), 1);
}

TEST(DownloadStream, FileVisitorsRefuseStatusQuestions)
{
    IoThread io;
    TempDir dir;
    // The temporary stream closes the file at the end of this statement, so the content is on disk
    // before the open.
    std::ofstream(dir / "a.bin") << "x";
    const auto stream = makeStream(io);
    ASSERT_FALSE(openAndWait(stream, "file://" + (dir / "a.bin").string()));
    EXPECT_EQ(logicErrorOf([&] { stream->status(); }).rfind("unexpected type ", 0), 0u);
    // The message names the visitor that met the wrong kind of stream, which tells the two
    // refusals apart.
    EXPECT_NE(logicErrorOf([&] { stream->statusAsErrorCode(); }).find("StatusAsErrorCode"), std::string::npos);
}

// Local files

std::string readAll(const boost::shared_ptr<DownloadStream>& stream, std::vector<ReadResult>& steps)
{
    // Reads until a step ends with something other than need_buffer, the code for a full buffer
    // with more to come. The code and size of each step go into steps, the final one included, so
    // a test can check how the body was cut up.
    std::string out;
    std::vector<char> buffer(32768);
    // The bound keeps a stream that never ends from hanging the test; it allows 10 times 32768 =
    // 327680 bytes, well above the largest file used here.
    for (int i = 0; i < 10; ++i) {
        Completion<ReadResult> done;
        stream->asyncRead(boost::asio::buffer(buffer), done.handler());
        const auto result = done.get();
        steps.push_back(result);
        // Appended before the code is looked at, because the last bytes of a body can come
        // together with eof.
        out.append(buffer.data(), result.second);
        if (result.first != errors::need_buffer)
            break;
    }
    return out;
}

TEST(DownloadStreamFile, ReadsInChunksUntilEndOfFile)
{
    IoThread io;
    TempDir dir;
    std::string content(70000, '\0');
    // As 7 is odd, this runs through each of the 256 byte values, so a copy that stops at a zero
    // or alters line ends would be noticed.
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7);
    std::ofstream(dir / "data.bin", std::ios::binary) << content;

    const auto stream = makeStream(io);
    ASSERT_FALSE(openAndWait(stream, "file://" + (dir / "data.bin").string()));
    EXPECT_TRUE(stream->isOpen());
    std::vector<ReadResult> steps;
    EXPECT_EQ(readAll(stream, steps), content);
    ASSERT_EQ(steps.size(), 3u);
    // 70000 bytes are two full buffers of 32768 and a rest of 4464. The rest arrives with eof in
    // the same step, not followed by an empty one.
    EXPECT_EQ(steps[0], ReadResult(errors::need_buffer, 32768));
    EXPECT_EQ(steps[1], ReadResult(errors::need_buffer, 32768));
    EXPECT_EQ(steps[2], ReadResult(errors::eof, 4464));

    // After the end the stream reports that it has nothing to read.
    std::vector<ReadResult> after;
    readAll(stream, after);
    EXPECT_EQ(after.at(0), ReadResult(errors::not_connected, 0));

    ErrorCode ec;
    // Having read to the end does not make the close fail.
    stream->close(ec);
    EXPECT_FALSE(ec);
    EXPECT_FALSE(stream->isOpen());
}

TEST(DownloadStreamFile, MissingFileIsNoSuchFile)
{
    IoThread io;
    TempDir dir;
    // The missing file is reported by the open, so a caller does not have to attempt a read to
    // learn of it.
    EXPECT_EQ(openAndWait(makeStream(io), "file://" + (dir / "missing.bin").string()),
        errors::no_such_file_or_directory);
}

// A target that is not a regular file has no body: the open refuses it, and
// a read that fails is an error, never the end of the body.
TEST(DownloadStreamFile, OnlyARegularFileReadToItsEndIsABody)
{
    IoThread io;
    TempDir dir;
    const auto refused = makeStream(io);
    // Linux lets a directory be opened for reading and fails at the first read, so the open has to
    // look at the file type to refuse it this early.
    EXPECT_EQ(openAndWait(refused, "file://" + dir.str()), errors::is_a_directory);
    std::vector<ReadResult> steps;
    readAll(refused, steps);
    // A refused open leaves nothing behind that could be read.
    EXPECT_EQ(steps.at(0), ReadResult(errors::not_connected, 0));
    // Without the type check this device would pass for an empty body, since reading it gives the
    // end at once.
    EXPECT_EQ(openAndWait(makeStream(io), "file:///dev/null"), errors::no_such_device);

    const auto stream = makeStream(io);
    // This counts as a regular file, so the open succeeds. Reading starts at address 0, which is
    // not mapped, and fails with an I/O error: a way to get a failing read without a broken disk.
    ASSERT_FALSE(openAndWait(stream, "file:///proc/self/mem"));
    steps.clear();
    EXPECT_EQ(readAll(stream, steps), "");
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].first, errors::io_error) << steps[0].first.message();

    // An empty regular file is a valid body, so its first read gives eof with 0 bytes and no
    // error; this is the counterpart to the failing read above.
    std::ofstream(dir / "empty.bin").close();
    const auto empty = makeStream(io);
    ASSERT_FALSE(openAndWait(empty, "file://" + (dir / "empty.bin").string()));
    steps.clear();
    EXPECT_EQ(readAll(empty, steps), "");
    EXPECT_EQ(steps, std::vector<ReadResult>{ReadResult(errors::eof, 0)});
}

TEST(DownloadStreamFile, DriveLetterPathOpensRelativeToTheWorkingDirectory)
{
    IoThread io;
    TempDir dir;
    // On Linux "C:" is an ordinary folder name, so the drive path can be built inside the
    // temporary folder and found relative to the working directory.
    boost::filesystem::create_directories(dir / "C:" / "data");
    std::ofstream(dir / "C:" / "data" / "x.bin") << "drive";
    lumora::test::WorkingFolder cwd(dir.path());

    const auto stream = makeStream(io);
    ASSERT_FALSE(openAndWait(stream, "file:///C:/data/x.bin"));
    // The option keeps its leading slash; it is removed when the path is opened.
    EXPECT_EQ(stream->options().get<std::string>("target"), "/C:/data/x.bin");
    std::vector<ReadResult> steps;
    EXPECT_EQ(readAll(stream, steps), "drive");
    // The slash goes only in front of a letter and a colon. "/1:/x" has a digit there and stays an
    // absolute path.
    EXPECT_EQ(lumora::http::detail::FileStream::pathOf("/tmp/x"), "/tmp/x");
    EXPECT_EQ(lumora::http::detail::FileStream::pathOf("/C:"), "C:");
    EXPECT_EQ(lumora::http::detail::FileStream::pathOf("/1:/x"), "/1:/x");
    // Escapes are decoded for the file system, %20 to a space and %25 to a percent sign. A percent
    // sign with no digits after it stays as it is.
    EXPECT_EQ(lumora::http::detail::FileStream::pathOf("/tmp/my%20file%25.xml"), "/tmp/my file%.xml");
    EXPECT_EQ(lumora::http::detail::FileStream::pathOf("/tmp/100%"), "/tmp/100%");
}

// HTTP against the loopback server

std::string local(const LoopbackServer& server, const std::string& target)
{
    return "http://127.0.0.1:" + server.portText() + target;
}

TEST(DownloadStreamHttp, ExtraHeadersArriveInOrderAndCase)
{
    IoThread io;
    LoopbackServer server(LoopbackServer::answerByTarget({{"/a", Answer{200, "body", {}}}}));
    const auto stream = makeStream(io);
    // addHeader appends and does not replace, so two names that differ only in case give two
    // fields.
    stream->addHeader("Cookie", "a=1");
    stream->addHeader("cookie", "b=2");
    stream->addHeader("X-Custom", "v");
    EXPECT_FALSE(openAndWait(stream, local(server, "/a")));
    const auto log = server.requestLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].method, "GET");
    EXPECT_EQ(log[0].target, "/a");
    std::vector<std::pair<std::string, std::string>> extra;
    // Picks out the added fields with their names as received, so the comparison covers order and
    // case and ignores what the stream sends by itself.
    for (const auto& field : log[0].fields)
        if (boost::algorithm::iequals(field.first, "cookie") || field.first == "X-Custom")
            extra.push_back(field);
    const std::vector<std::pair<std::string, std::string>> expected{{"Cookie", "a=1"}, {"cookie", "b=2"},
        {"X-Custom", "v"}};
    EXPECT_EQ(extra, expected);
    // The port is part of Host because the server does not listen on port 80.
    EXPECT_EQ(fieldValue(log[0], "Host"), "127.0.0.1:" + server.portText());
}

TEST(DownloadStreamHttp, FinalStatusBecomesTheOpensResult)
{
    IoThread io;
    struct Case {
        int status;
        ErrorCode expected;
    };
    // Success means 200 and nothing else: 206 and 299 are failures too, although they belong to
    // the 2xx class. Statuses with no registered meaning, such as 299 and 520, come through with
    // their number unchanged.
    const Case cases[] = {{200, ErrorCode()}, {206, httpStatus(206)}, {299, httpStatus(299)},
        {418, httpStatus(418)}, {404, httpStatus(404)}, {520, httpStatus(520)}};
    for (const auto& c : cases) {
        // A server for each case, since the same target has to give another status each time.
        LoopbackServer server(LoopbackServer::answerByTarget({{"/s", Answer{c.status, "b", {}}}}));
        const auto stream = makeStream(io);
        const auto ec = openAndWait(stream, local(server, "/s"));
        EXPECT_EQ(ec, c.expected) << c.status;
        EXPECT_EQ(ec.failed(), c.status != 200) << c.status;
        EXPECT_EQ(stream->statusAsErrorCode(), c.expected) << c.status;
    }
}

TEST(DownloadStreamHttp, RedirectChainStopsAtTheLimit)
{
    IoThread io;
    LoopbackServer server(LoopbackServer::answerByTarget({
        {"/1", Answer{302, "", {{"Location", "/2"}}}},
        {"/2", Answer{302, "", {{"Location", "/3"}}}},
        {"/3", Answer{302, "", {{"Location", "/4"}}}},
        {"/4", Answer{200, "end", {}}},
    }));
    const auto stream = makeStream(io);
    // Two redirects may be followed, /1 to /2 and /2 to /3. The answer to /3 is then the final
    // one, so the open ends with its 302 and /4 is not requested.
    stream->setOption<std::uint64_t>("max_redirects", 2);
    std::vector<std::pair<std::string, std::string>> asked;
    // The handler gets the URL that was just answered and the Location text as the server sent it,
    // not yet resolved. It runs during the open, so the vector is read after the wait.
    stream->setRedirectHandler([&](const std::string& current, const std::string& location) {
        asked.emplace_back(current, location);
        return true;
    });
    EXPECT_EQ(openAndWait(stream, local(server, "/1")), httpStatus(302));
    const auto log = server.requestLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].target, "/1");
    EXPECT_EQ(log[1].target, "/2");
    EXPECT_EQ(log[2].target, "/3");
    // Each hop uses a new connection: three requests, numbered 1 to 3.
    EXPECT_EQ(server.connections(), 3u);
    EXPECT_EQ(log[0].connection, 1u);
    EXPECT_EQ(log[2].connection, 3u);
    // The handler hears only of the redirects that the limit lets through.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], std::make_pair(local(server, "/1"), std::string("/2")));
    EXPECT_EQ(asked[1], std::make_pair(local(server, "/2"), std::string("/3")));
    // Rewritten at each followed hop, so it names the last URL requested.
    EXPECT_EQ(stream->options().get<std::string>("original_url"), local(server, "/3"));
}

TEST(DownloadStreamHttp, RelativeLocationIsResolvedAndFollowed)
{
    IoThread io;
    // The location replaces everything after the last slash of the path, the old query included:
    // "/dir/a?x=1" with "b/c?y=2" gives "/dir/b/c?y=2".
    LoopbackServer server(LoopbackServer::answerByTarget({
        {"/dir/a?x=1", Answer{301, "", {{"Location", "b/c?y=2"}}}},
        {"/dir/b/c?y=2", Answer{200, "end", {}}},
    }));
    const auto stream = makeStream(io);
    stream->setOption<std::uint64_t>("max_redirects", 5);
    EXPECT_FALSE(openAndWait(stream, local(server, "/dir/a?x=1")));
    const auto log = server.requestLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].target, "/dir/b/c?y=2");
    EXPECT_EQ(stream->options().get<std::string>("original_url"), local(server, "/dir/b/c?y=2"));
}

TEST(DownloadStreamHttp, NoRedirectAllowedNeverAsksTheHandler)
{
    IoThread io;
    LoopbackServer server(LoopbackServer::answerByTarget({
        {"/1", Answer{307, "", {{"Location", "/2"}}}},
        {"/2", Answer{200, "", {}}},
    }));
    const auto stream = makeStream(io);
    int asked = 0;
    // The handler would agree if it were asked, so what stops the redirect is the limit alone.
    // max_redirects is not set here, and without it none is followed.
    stream->setRedirectHandler([&](const std::string&, const std::string&) { return ++asked > 0; });
    EXPECT_EQ(openAndWait(stream, local(server, "/1")), httpStatus(307));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(server.requestLog().size(), 1u);
}

TEST(DownloadStreamHttp, RefusingHandlerEndsWithTheRedirectStatus)
{
    IoThread io;
    LoopbackServer server(LoopbackServer::answerByTarget({{"/1", Answer{303, "", {{"Location", "/2"}}}}}));
    const auto stream = makeStream(io);
    stream->setOption<std::uint64_t>("max_redirects", 5);
    // The limit would allow five redirects, so the handler's refusal is what ends the open. Its
    // outcome is the redirect's own status, not a separate error.
    stream->setRedirectHandler([](const std::string&, const std::string&) { return false; });
    EXPECT_EQ(openAndWait(stream, local(server, "/1")), httpStatus(303));
    EXPECT_EQ(server.requestLog().size(), 1u);
}

TEST(DownloadStreamHttp, RedirectWithoutLocationWarnsWithARedactedUrl)
{
    IoThread io;
    LogCapture capture;
    LoopbackServer server(LoopbackServer::answerByTarget({{"/1?token=secret", Answer{302, "", {}}}}));
    const auto stream = makeStream(io);
    stream->setOption<std::uint64_t>("max_redirects", 5);
    EXPECT_EQ(openAndWait(stream, local(server, "/1?token=secret")), httpStatus(302));
    const auto lines = capture.containing("redirect to nowhere from ");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].channel.value_or(""), "http.download.stream");
    EXPECT_EQ(lines[0].severity, lumora::severity_level::warning);
    // The log keeps the parameter's name and replaces its value, so the line remains useful for
    // finding the request. The next check makes sure the value does not turn up elsewhere in the
    // message.
    EXPECT_NE(lines[0].message.find("token=<redacted>"), std::string::npos) << lines[0].message;
    EXPECT_EQ(lines[0].message.find("secret"), std::string::npos) << lines[0].message;
}

TEST(DownloadStreamHttp, RedirectToAnotherSchemeIsNotFollowed)
{
    IoThread io;
    LogCapture capture;
    TempDir dir;
    // The file exists and is readable, so following the redirect would succeed and the test would
    // notice. With a missing file, a refusal and a failed open would be harder to tell apart.
    std::ofstream(dir / "secret.txt") << "local secret";
    const std::string fileUrl = "file://" + (dir / "secret.txt").string();
    LoopbackServer server(LoopbackServer::answerByTarget({
        {"/file", Answer{302, "", {{"Location", fileUrl}}}},
        {"/ftp", Answer{301, "", {{"Location", "ftp://127.0.0.1/x"}}}},
    }));
    struct Case {
        const char* target;
        int status;
    };
    for (const Case& c : {Case{"/file", 302}, Case{"/ftp", 301}}) {
        int asked = 0;
        const auto stream = makeStream(io);
        stream->setOption<std::uint64_t>("max_redirects", 5);
        stream->setRedirectHandler([&](const std::string&, const std::string&) { return ++asked > 0; });
        EXPECT_EQ(openAndWait(stream, local(server, c.target)), httpStatus(c.status)) << c.target;
        // The scheme is judged before the handler is consulted, so a handler that agrees to
        // everything cannot let such a redirect through.
        EXPECT_EQ(asked, 0) << c.target;
        // Neither the kind of stream held nor the scheme option has been switched to that of the
        // refused location.
        EXPECT_EQ(stream->stream().which(), 1) << c.target;
        EXPECT_EQ(stream->options().get<std::string>("scheme"), "http") << c.target;
    }
    // One capture serves both runs, hence two lines.
    EXPECT_EQ(capture.count("redirect to unsupported scheme from http://127.0.0.1:"), 2u);
}

// Another host, or the same host on another port, is another origin.
TEST(DownloadStreamHttp, CredentialsStayWithTheirOrigin)
{
    IoThread io;
    // The origin is addressed as 127.0.0.1. The first round therefore changes host and port, the
    // second the port alone.
    for (const std::string host : {"localhost", "127.0.0.1"}) {
        SCOPED_TRACE(host);
        // Has to exist before the origin, whose script needs this server's port for its Location.
        LoopbackServer other(LoopbackServer::answerByTarget({{"/end", Answer{200, "", {}}}}));
        const std::string elsewhere = "http://" + host + ":" + other.portText() + "/end";
        LoopbackServer origin(LoopbackServer::answerByTarget({
            {"/start", Answer{302, "", {{"Location", "/same"}}}},
            {"/same", Answer{302, "", {{"Location", elsewhere}}}},
        }));
        const auto stream = makeStream(io);
        stream->setOption<std::uint64_t>("max_redirects", 5);
        stream->addHeader("Cookie", "session=1");
        // Odd spellings on purpose: the fields to be dropped must be recognised in any case.
        stream->addHeader("AUTHORIZATION", "Basic eDp5");
        stream->addHeader("proxy-authorization", "Basic eDp5");
        stream->addHeader("X-Keep", "k");
        EXPECT_FALSE(openAndWait(stream, local(origin, "/start")));

        const auto first = origin.requestLog();
        ASSERT_EQ(first.size(), 2u);
        // Both requests to the origin carry the credentials, so a redirect within the same origin
        // does not remove them.
        for (const auto& request : first) {
            EXPECT_EQ(fieldValue(request, "Cookie"), "session=1") << request.target;
            EXPECT_EQ(fieldValue(request, "Authorization"), "Basic eDp5") << request.target;
            EXPECT_EQ(fieldValue(request, "Proxy-Authorization"), "Basic eDp5") << request.target;
        }
        const auto last = other.requestLog();
        ASSERT_EQ(last.size(), 1u);
        EXPECT_EQ(fieldValue(last[0], "Cookie"), "(absent)");
        EXPECT_EQ(fieldValue(last[0], "Authorization"), "(absent)");
        EXPECT_EQ(fieldValue(last[0], "Proxy-Authorization"), "(absent)");
        // Leaving the origin costs the request its credentials and no other added field, while
        // Host is written anew for the new server.
        EXPECT_EQ(fieldValue(last[0], "X-Keep"), "k");
        EXPECT_EQ(fieldValue(last[0], "Host"), host + ":" + other.portText());
    }
}

TEST(DownloadStreamHttp, ReopenOfAnOpenStreamWarnsAndCloses)
{
    IoThread io;
    LogCapture capture;
    LoopbackServer server(LoopbackServer::answerByTarget({{"/a?k=secret", Answer{200, "body", {}}}}));
    const auto stream = makeStream(io);
    ASSERT_FALSE(openAndWait(stream, local(server, "/a?k=secret")));
    ASSERT_TRUE(stream->isOpen());
    // Taken before the reopen, so that a different id afterwards shows that the stream object was
    // replaced and not used again.
    const auto first = stream->id();
    EXPECT_TRUE(stream->reopen(local(server, "/b?k=other")));
    EXPECT_NE(stream->id(), first);
    const auto lines = capture.containing("expected closed stream, original = ");
    ASSERT_EQ(lines.size(), 1u);
    // Both URLs are redacted, each by itself; host, port, path and parameter name stay readable.
    EXPECT_EQ(lines[0].message,
        "expected closed stream, original = " + local(server, "/a?k=<redacted>")
            + ", new = " + local(server, "/b?k=<redacted>"));
}

TEST(DownloadStreamHttp, ReleasedDuringTheOpenCompletesWithOwnerDead)
{
    IoThread io;
    std::promise<void> release;
    // Shared, because a server script has to be copyable and a plain future is not.
    auto released = release.get_future().share();
    LoopbackServer server([released](LoopbackServer::Peer& peer) {
        peer.readRequest();
        // The wait has a limit, so the server thread can end even if the test stops before it sets
        // the promise.
        released.wait_for(LoopbackServer::bound);
        peer.close();
    });
    auto stream = makeStream(io);
    Completion<OpenResult> done;
    stream->open(local(server, "/slow"), done.handler());
    // Once the request has arrived the open is under way and waits for an answer, which is the
    // state to be tested.
    ASSERT_TRUE(server.waitForRequests(1));
    // Must come before the promise is set; otherwise the peer's close could finish the open while
    // the stream still has an owner.
    stream.reset();
    release.set_value();
    const auto [ec] = done.get();
    EXPECT_EQ(ec, errors::owner_dead);
    // Give a second completion the chance to arrive.
    io.threadId();
    EXPECT_EQ(done.calls(), 1);
}

// Proxies

HttpProxySettings proxyAt(const LoopbackServer& proxy, ProxyType type)
{
    HttpProxySettings settings;
    settings.type = type;
    settings.address = "127.0.0.1";
    settings.port = proxy.portText();
    return settings;
}

TEST(DownloadStreamProxy, HttpProxyGetsTheWholeUrlOnEveryHop)
{
    IoThread io;
    // An HTTP proxy gets the whole URL as the request target, so the answers are listed under
    // whole URLs. Names under "test" are reserved and need no lookup here, since the client
    // connects to the proxy's address alone.
    LoopbackServer proxy(LoopbackServer::answerByTarget({
        {"http://origin.test/a?x=1", Answer{302, "", {{"Location", "/b"}}}},
        {"http://origin.test/b", Answer{302, "", {{"Location", "http://other.test/c"}}}},
        {"http://other.test/c", Answer{200, "end", {}}},
    }));
    // Despite the name, this type speaks plain HTTP to the proxy: the server here is made without
    // a TLS context.
    auto settings = proxyAt(proxy, ProxyType::HTTPS);
    settings.user = "u";
    settings.password = "p";
    const auto stream = makeStream(io);
    stream->applyProxySettings(settings);
    stream->setOption<std::uint64_t>("max_redirects", 5);
    stream->addHeader("Cookie", "c=1");
    EXPECT_FALSE(openAndWait(stream, "http://origin.test/a?x=1"));

    const auto log = proxy.requestLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].target, "http://origin.test/a?x=1");
    EXPECT_EQ(log[1].target, "http://origin.test/b");
    EXPECT_EQ(log[2].target, "http://other.test/c");
    // The value is "Basic " and the Base64 form of "u:p". It comes from the proxy settings, so it
    // is sent again on each hop, unlike a Proxy-Authorization header added by the caller, which is
    // dropped when the origin changes.
    for (const auto& request : log)
        EXPECT_EQ(fieldValue(request, "Proxy-Authorization"), "Basic dTpw") << request.target;
    // The caller's cookie stays with its origin; the proxy's credentials go on.
    EXPECT_EQ(fieldValue(log[1], "Cookie"), "c=1");
    EXPECT_EQ(fieldValue(log[2], "Cookie"), "(absent)");
    EXPECT_EQ(fieldValue(log[2], "Host"), "other.test");
}

TEST(DownloadStreamProxy, RefusedTunnelEndsWithTheProxysStatusAndNoRetry)
{
    IoThread io;
    // With an empty table each target gets 404, the CONNECT included.
    LoopbackServer proxy(LoopbackServer::answerByTarget({}));
    const auto stream = makeStream(io);
    stream->applyProxySettings(proxyAt(proxy, ProxyType::HTTPS));
    EXPECT_EQ(openAndWait(stream, "https://origin.test:8443/a"), httpStatus(404));
    const auto log = proxy.requestLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].method, "CONNECT");
    // A tunnel request names host and port, not a URL.
    EXPECT_EQ(log[0].target, "origin.test:8443");
    // A refusal by the proxy is an answer and not a reset, so the fallback to another TLS method
    // must not start. The missing ssl.method below shows the same.
    EXPECT_EQ(proxy.connections(), 1u);
    EXPECT_FALSE(stream->options().get_optional<int>("ssl.method"));
}

// A SOCKS5 proxy without authentication that grants a CONNECT for a host
// name and then answers as the origin.
LoopbackServer::Script socks5ByName(std::string* requested)
{
    return [requested](LoopbackServer::Peer& peer) {
        // The client's greeting: version 5, then two methods on offer, 0 for no authentication and
        // 2 for user and password. Anything else ends the script, and with it the client's open.
        if (peer.readExactly(4) != bytes({5, 2, 0, 2}))
            return;
        // Version 5 again, and method 0 chosen, so no login follows.
        peer.write(bytes({5, 0}));
        // Version, command, a reserved byte, the address type and the first address byte. Type 3
        // is a host name, and the fifth byte is then its length. For "origin.test" that is 11, so
        // 13 more bytes follow: the name and two for the port. The length goes through unsigned
        // char because a plain char may be negative above 127.
        const auto head = peer.readExactly(5);
        if (head.size() != 5 || head[3] != 3)
            return;
        *requested = peer.readExactly(static_cast<unsigned char>(head[4]) + 2u);
        peer.write(bytes({5, 0, 0, 1, 127, 0, 0, 1, 0x1f, 0x90}));
        peer.readRequest();
        peer.write(httpResponse(200, "via socks", "Connection: close\r\n"));
        // Keeps reading for a while after the answer, which gives the client time to take the body
        // before the script ends.
        peer.readFor(std::chrono::milliseconds(500));
    };
}

TEST(DownloadStreamProxy, Socks5ReachesTheOriginByNameAndReadsTheBody)
{
    IoThread io;
    // Filled in from the server's thread through a pointer, so it is declared before the proxy and
    // outlives it.
    std::string requested;
    LoopbackServer proxy(socks5ByName(&requested));
    const auto stream = makeStream(io);
    stream->applyProxySettings(proxyAt(proxy, ProxyType::SOCKS5));
    ASSERT_FALSE(openAndWait(stream, "http://origin.test:8080/s"));
    // The name itself reaches the proxy, so the client did not resolve it. Port 8080 is 0x1f90,
    // sent with the high byte first.
    EXPECT_EQ(requested, "origin.test" + bytes({0x1f, 0x90}));
    // Larger than the body of 9 bytes, so one read returns all of it together with eof.
    char body[64];
    Completion<ReadResult> read;
    stream->asyncRead(boost::asio::buffer(body), read.handler());
    const auto result = read.get();
    EXPECT_EQ(result.first, errors::eof);
    EXPECT_EQ(std::string(body, result.second), "via socks");
    const auto log = proxy.requestLog();
    ASSERT_EQ(log.size(), 1u);
    // Through a SOCKS proxy the request looks as it would to the origin, with the path alone and
    // not the whole URL an HTTP proxy gets.
    EXPECT_EQ(log[0].target, "/s");
}

// The Host field names the URL's port where it is not the scheme's default,
// and an IPv6 literal in brackets. The proxy in front answers as the origin,
// so any host and port reaches the loopback server.
struct HostCase {
    // Becomes the last part of the test's name, where the framework allows letters, digits and
    // underscores.
    const char* name;
    const char* url;
    ProxyKind proxy;
    const char* host;
};

// The test framework finds this by its name and argument type and prints the URL for a failed
// case; without it the struct would appear as raw bytes.
void PrintTo(const HostCase& c, std::ostream* os)
{
    *os << c.url;
}

class DownloadStreamHost : public ::testing::TestWithParam<HostCase> {
protected:
    TestCa ca;
};

TEST_P(DownloadStreamHost, HostFieldCarriesAPortOtherThanTheDefault)
{
    const HostCase& c = GetParam();
    IoThread io;
    const bool secure = boost::algorithm::starts_with(c.url, "https:");
    // The proxy plays the origin too once it has granted the request. A null context keeps that
    // second role in plain HTTP; for https the certificate has to carry the name in the URL.
    LoopbackServer proxy(proxyThenOrigin(c.proxy, secure ? ca.serverContext({"DNS:origin.test"}) : nullptr,
        [](LoopbackServer::Peer& peer, const std::string&) {
            peer.write(httpResponse(200, "", "Connection: close\r\n"));
        }));
    const auto stream = makeStream(io);
    stream->applyProxySettings(proxySettings(c.proxy, proxy));
    ASSERT_FALSE(openAndWait(stream, c.url));
    const auto log = proxy.requestLog();
    ASSERT_FALSE(log.empty());
    // The last request is the one meant for the origin; in a tunnel a CONNECT comes before it.
    EXPECT_EQ(fieldValue(log.back(), "Host"), c.host);
}

// What counts as the default depends on the scheme: port 443 is left out for https, even when the
// URL names it, and kept for http. IPv6 addresses keep their brackets with and without a port. The
// same rules are tried through SOCKS, through plain HTTP proxying and through a tunnel.
INSTANTIATE_TEST_SUITE_P(Table, DownloadStreamHost,
    ::testing::Values(HostCase{"HttpDefault", "http://origin.test/a", ProxyKind::socks5, "origin.test"},
        HostCase{"HttpNamedDefault", "http://origin.test:80/a", ProxyKind::socks5, "origin.test"},
        HostCase{"HttpOtherPort", "http://origin.test:8080/a", ProxyKind::socks5, "origin.test:8080"},
        HostCase{"HttpOnPort443", "http://origin.test:443/a", ProxyKind::socks5, "origin.test:443"},
        HostCase{"HttpsDefault", "https://origin.test/a", ProxyKind::socks5, "origin.test"},
        HostCase{"HttpsNamedDefault", "https://origin.test:443/a", ProxyKind::socks5, "origin.test"},
        HostCase{"HttpsOtherPort", "https://origin.test:8443/a", ProxyKind::socks5, "origin.test:8443"},
        HostCase{"Ipv6Default", "http://[::1]/a", ProxyKind::socks5, "[::1]"},
        HostCase{"Ipv6OtherPort", "http://[::1]:8080/a", ProxyKind::socks5, "[::1]:8080"},
        HostCase{"HttpProxyDefault", "http://origin.test/a", ProxyKind::httpProxy, "origin.test"},
        HostCase{"HttpProxyOtherPort", "http://origin.test:8080/a", ProxyKind::httpProxy, "origin.test:8080"},
        HostCase{"HttpProxyIpv6OtherPort", "http://[::1]:8080/a", ProxyKind::httpProxy, "[::1]:8080"},
        HostCase{"TunnelOtherPort", "https://origin.test:8443/a", ProxyKind::httpProxy, "origin.test:8443"}),
    [](const auto& info) { return std::string(info.param.name); });

// Straight to a server on the IPv6 loopback address.
TEST(DownloadStreamHostDirect, Ipv6LiteralWithItsPortInBrackets)
{
    IoThread io;
    // A pointer, because the constructor throws where the address is missing and the server has to
    // outlive the try block.
    std::unique_ptr<LoopbackServer> server;
    try {
        server = std::make_unique<LoopbackServer>(
            LoopbackServer::answerByTarget({{"/a", Answer{200, "", {}}}}), nullptr, "::1");
    } catch (const std::exception&) {
        // Skipping also returns from the test, so the pointer is set wherever it is used below.
        GTEST_SKIP() << "no IPv6 loopback address on this machine";
    }
    const auto stream = makeStream(io);
    ASSERT_FALSE(openAndWait(stream, "http://[::1]:" + server->portText() + "/a"));
    const auto log = server->requestLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(fieldValue(log[0], "Host"), "[::1]:" + server->portText());
}

// TLS

class DownloadStreamTls : public ::testing::Test {
protected:
    TestCa ca;
};

TEST_F(DownloadStreamTls, ResetAfterClientHelloIsRetriedOnceWithTls13)
{
    IoThread io;
    LoopbackServer server(LoopbackServer::answerByTarget({{"/t", Answer{200, "tls", {}}}}),
        ca.serverContext({"DNS:localhost", "IP:127.0.0.1"}));
    // Connections are counted from 1: the first is reset once its hello has arrived, the second is
    // served.
    server.resetAfterClientHello({1});
    const auto stream = makeStream(io);
    EXPECT_FALSE(openAndWait(stream, "https://localhost:" + server.portText() + "/t"));
    const auto connections = server.connectionLog();
    ASSERT_EQ(connections.size(), 2u);
    EXPECT_TRUE(connections[0].resetAfterClientHello);
    // The second attempt is limited to the newer protocol and still sends the server name.
    EXPECT_EQ(connections[1].tlsVersion, "TLSv1.3");
    EXPECT_EQ(connections[1].serverName, "localhost");
    // The fallback leaves its method in the options. The tests without a fallback check that this
    // key is absent.
    EXPECT_EQ(stream->getOption<int>("ssl.method", 0), 18);
    // The reset connection never got as far as a request, so the retry does not send one twice.
    EXPECT_EQ(server.requestLog().size(), 1u);
}

TEST_F(DownloadStreamTls, SecondResetEndsWithConnectionReset)
{
    IoThread io;
    LoopbackServer server(LoopbackServer::answerByTarget({{"/t", Answer{200, "tls", {}}}}),
        ca.serverContext({"DNS:localhost", "IP:127.0.0.1"}));
    // The third connection is set to be reset as well, so an extra retry would meet the same
    // error; the count of two below is what proves that there was none.
    server.resetAfterClientHello({1, 2, 3});
    const auto stream = makeStream(io);
    EXPECT_EQ(openAndWait(stream, "https://localhost:" + server.portText() + "/t"), errors::connection_reset);
    // Counted when accepted, so before the client can see the reset.
    EXPECT_EQ(server.connections(), 2u);
}

TEST_F(DownloadStreamTls, TlsStreamWithoutResetNegotiatesOnce)
{
    IoThread io;
    // The answer is 206 so that the open fails after a good handshake: a failed status alone must
    // not lead to another TLS attempt.
    LoopbackServer server(LoopbackServer::answerByTarget({{"/t", Answer{206, "tls", {}}}}),
        ca.serverContext({"DNS:localhost"}));
    const auto stream = makeStream(io);
    EXPECT_EQ(openAndWait(stream, "https://localhost:" + server.portText() + "/t"), httpStatus(206));
    const auto connections = server.connectionLog();
    ASSERT_EQ(connections.size(), 1u);
    EXPECT_EQ(connections[0].serverName, "localhost");
    EXPECT_FALSE(stream->options().get_optional<int>("ssl.method"));
}

TEST_F(DownloadStreamTls, UntrustedNameFailsWithoutFallback)
{
    IoThread io;
    // The certificate comes from the same authority as in the tests that succeed, so the name is
    // the one thing wrong with it.
    LoopbackServer server(LoopbackServer::answerByTarget({{"/t", Answer{200, "", {}}}}),
        ca.serverContext({"DNS:otherhost"}));
    const auto stream = makeStream(io);
    const auto ec = openAndWait(stream, "https://localhost:" + server.portText() + "/t");
    EXPECT_TRUE(ec.failed());
    // A reset is what leads to the second attempt, so a rejected certificate must be reported as
    // something else.
    EXPECT_NE(ec, errors::connection_reset);
    EXPECT_EQ(server.connections(), 1u);
    // The connection is given up during the handshake, before a request with its headers could
    // reach the wrong server.
    EXPECT_TRUE(server.requestLog().empty());
}

} // namespace

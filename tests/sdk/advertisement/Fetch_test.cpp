/*
 * Runs advertisement fetches against a loopback HTTP server, or an address that yields no
 * download, and checks the state, provider and thread that reach the callback, along with the text
 * written to standard output. The fixture starts the fetch and a Recorder gathers the callback's
 * calls under a mutex while the test thread waits for them. Since start can return before its
 * fetch is done, tests using it wait on the recorder before they end the output capture or let the
 * server go.
 */
#include "lumora/advertisement/Fetch.h"

#include "LogCapture.h"
#include "LoopbackServer.h"
#include "RefusedCalls.h"
#include "TempDir.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/thread/exceptions.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace lumora::advertisement;
using namespace lumora::test;
using namespace std::chrono_literals;
using Answer = LoopbackServer::Answer;

const char* const oneAdFeed = "<feed><group><ad><context><r id=\"ad-1\" rate=\"1\"><url>https://ads.example.org/p</url>"
                              "</r></context></ad></group></feed>";

// What the callback was given, in order, and on which thread.
class Recorder {
public:
    struct Call {
        provider::State state;
        boost::shared_ptr<provider> ads;
        std::thread::id thread;
    };

    // Calls are numbered from 1, so the default throwOnCall of 0 never throws. The returned
    // function keeps a pointer to this recorder, which must outlive the fetch using it.
    Callback callback(int throwOnCall = 0)
    {
        return [this, throwOnCall](provider::State state, boost::shared_ptr<provider> ads) {
            // Taken under the lock, so the comparison below is about this very call even if
            // another thread adds one in between. The call is stored before the throw, so a
            // failing call counts too.
            std::size_t number;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                calls_.push_back({state, std::move(ads), std::this_thread::get_id()});
                number = calls_.size();
            }
            changed_.notify_all();
            if (static_cast<int>(number) == throwOnCall)
                throw std::runtime_error("callback failed");
        };
    }

    // The calls once count arrived (or the bound passed), after a short
    // wait for any further call.
    std::vector<Call> wait(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // On a timeout fewer than count calls come back, which is why tests assert the size before
        // indexing.
        changed_.wait_for(lock, 10s, [&] { return calls_.size() >= count; });
        // Gives a surplus call 100 ms to show up: after wait(1), a second call makes the size
        // check fail. wait(0) passes the first wait at once and so tests for a short silence.
        changed_.wait_for(lock, 100ms, [&] { return calls_.size() > count; });
        // The copy is made while the lock is still held, so a late call cannot change the vector a
        // test is reading.
        return calls_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Call> calls_;
};

unsigned short refusedPort()
{
    boost::asio::io_context io;
    // Port 0 lets the system choose a free port. The acceptor closes on return, so nothing of ours
    // listens there and a connection is refused.
    boost::asio::ip::tcp::acceptor acceptor(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    return acceptor.local_endpoint().port();
}

class FetchTest : public ::testing::Test {
protected:
    std::string url(const LoopbackServer& server, const std::string& target = "/ads.xml") const
    {
        return "http://127.0.0.1:" + server.portText() + target;
    }

    bool startFetch(const std::string& address, Callback callback)
    {
        // The last two values come back in the expected output line, "ADVERTISEMENT: AT:de".
        return start(context, address, "pixshrink", "linux-64", "1.5.0.0280", "AT", "de", std::move(callback));
    }

    // The result of one fetch of the body, with the standard output it wrote.
    std::vector<Recorder::Call> fetchBody(const std::string& body, std::string* output = nullptr)
    {
        // The server is local to this method, so the fetch has to be finished with it before the
        // method returns; the wait below sees to that.
        LoopbackServer server(LoopbackServer::answerByTarget({{"/ads.xml", Answer{200, body, {}}}}));
        testing::internal::CaptureStdout();
        startFetch(url(server), recorder.callback());
        // The capture must not end before the callback has run, or a line the fetch is still to
        // write would be missed.
        auto calls = recorder.wait(1);
        const std::string written = testing::internal::GetCapturedStdout();
        if (output)
            *output = written;
        return calls;
    }

    // The transport's log lines go here, not to the standard output.
    LogCapture log;
    // Declared before the context that takes its executor: members are destroyed in reverse order,
    // so the pool outlives the context.
    boost::asio::thread_pool unused{1};
    lumora::http::HttpApplicationContext context{boost::asio::executor(unused.get_executor())};
    // Being the last member, it is destroyed first, so a test has to wait for its calls before it
    // ends.
    Recorder recorder;
};

} // namespace

TEST_F(FetchTest, RefusedPortFailsTheDownloadOnTheFetchThreadWithoutOutput)
{
    testing::internal::CaptureStdout();
    EXPECT_TRUE(startFetch("http://127.0.0.1:" + std::to_string(refusedPort()) + "/ads.xml", recorder.callback()));
    const auto calls = recorder.wait(1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].state, provider::DownloadFailed);
    EXPECT_FALSE(calls[0].ads);
    // The callback must not run on the thread that called start.
    EXPECT_NE(calls[0].thread, std::this_thread::get_id());
}

// With no thread to be had, start throws the error its callers catch, and
// the callback is never called.
TEST_F(FetchTest, StartWithoutThreadsLeftThrowsAThreadResourceError)
{
    // This style runs the test binary afresh for the child instead of carrying on from a bare
    // fork, which matters because the fixture already has a pool thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code tells the outcomes apart: 1 when threads could not be refused, 2 when start
    // returned without throwing, 3 when the callback was called after all, and 0 for the expected
    // error followed by silence.
    EXPECT_EXIT(
        {
            if (!refuseNewThreads())
                ::_exit(1);
            try {
                startFetch("http://127.0.0.1:" + std::to_string(refusedPort()) + "/ads.xml", recorder.callback());
                ::_exit(2);
            } catch (const boost::thread_resource_error&) {
            }
            ::_exit(recorder.wait(0).empty() ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(FetchTest, MalformedBodyWritesTheLineThenFailsTheParse)
{
    std::string output;
    const auto calls = fetchBody("<x", &output);
    // The line is expected although the parse fails, so it must not depend on a successful parse.
    EXPECT_EQ(output, "ADVERTISEMENT: AT:de\n");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].state, provider::ParseFailed);
    EXPECT_FALSE(calls[0].ads);
}

TEST_F(FetchTest, EmptyBodyLoadsAProviderWithoutAds)
{
    const auto calls = fetchBody("");
    ASSERT_EQ(calls.size(), 1u);
    // An empty body counts as a feed without contexts, not as a parse error: the provider exists
    // but finds nothing.
    EXPECT_EQ(calls[0].state, provider::Loaded);
    ASSERT_TRUE(calls[0].ads);
    EXPECT_FALSE(calls[0].ads->find(""));
}

TEST_F(FetchTest, FeedLoadsAProviderWithItsAds)
{
    const auto calls = fetchBody(oneAdFeed);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].state, provider::Loaded);
    ASSERT_TRUE(calls[0].ads);
    // The feed's context has no id, so the empty request matches it, and its single rotation with
    // a positive rate leaves the draw one outcome.
    const auto found = calls[0].ads->find("");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id(), "ad-1");
    EXPECT_EQ(found->url(), "https://ads.example.org/p");
}

TEST_F(FetchTest, BodyAboveTheCapFailsTheDownload)
{
    // These are 2,097,152 bytes. The expected state is DownloadFailed rather than ParseFailed, so
    // the size is judged as part of the download.
    const auto calls = fetchBody(std::string(2 * 1024 * 1024, ' '));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].state, provider::DownloadFailed);
    EXPECT_FALSE(calls[0].ads);
}

TEST_F(FetchTest, DeeplyNestedBodyFailsTheParseWithoutACrash)
{
    // The tags balance and add up to 50,000 * (3 + 4) = 350,000 bytes, far less than the oversized
    // body of the test above. The failure therefore has to come from the depth, and shows as
    // ParseFailed.
    std::string body;
    for (int i = 0; i < 50000; ++i)
        body += "<e>";
    for (int i = 0; i < 50000; ++i)
        body += "</e>";
    const auto calls = fetchBody(body);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].state, provider::ParseFailed);
}

// A file holding a valid feed would load; the refusal happens before any read.
TEST_F(FetchTest, FileAddressesAreNotRead)
{
    TempDir folder;
    const std::string path = (folder / "ads.xml").string();
    std::ofstream(path) << oneAdFeed;
    // The upper-case scheme checks that the refusal does not hinge on the spelling of "file".
    for (const std::string& address : {"file://" + path, std::string("file:///etc/hosts"), std::string("FILE:///etc/hosts")}) {
        // A fresh recorder for each address keeps the count at one call per fetch.
        Recorder local;
        testing::internal::CaptureStdout();
        startFetch(address, local.callback());
        const auto calls = local.wait(1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << address;
        ASSERT_EQ(calls.size(), 1u) << address;
        EXPECT_EQ(calls[0].state, provider::DownloadFailed) << address;
    }
}

TEST_F(FetchTest, CallbackThrowingOnLoadedIsCalledAgainWithParseFailed)
{
    LoopbackServer server(LoopbackServer::answerByTarget({{"/ads.xml", Answer{200, oneAdFeed, {}}}}));
    testing::internal::CaptureStdout();
    // Call 1 gets Loaded and throws; call 2 gets ParseFailed without a provider and returns
    // normally.
    startFetch(url(server), recorder.callback(1));
    const auto calls = recorder.wait(2);
    // The text is not needed, but this call also ends the capture and gives standard output back.
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].state, provider::Loaded);
    EXPECT_EQ(calls[1].state, provider::ParseFailed);
    EXPECT_FALSE(calls[1].ads);
}

TEST_F(FetchTest, CallbackThrowingOnDownloadFailedIsCalledAgainAndNothingEscapes)
{
    Recorder throwing;
    auto callback = throwing.callback(1);
    // Fails on both calls: on the first, the recorder's function throws before the line below it
    // is reached; on the second it returns and "again" is thrown.
    auto second = [&](provider::State state, boost::shared_ptr<provider> ads) {
        callback(state, ads);
        throw std::runtime_error("again");
    };
    // Called directly on the test thread, so an exception leaving fetch would surface here and
    // fail the test.
    fetch(context, "http://127.0.0.1:" + std::to_string(refusedPort()) + "/", "pixshrink", "linux-64", "1.5.0.0280",
        "AT", "de", second);
    const auto calls = throwing.wait(2);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].state, provider::DownloadFailed);
    EXPECT_EQ(calls[1].state, provider::DownloadFailed);
}

TEST_F(FetchTest, EmptyCallbackRunsTheFetchToItsEnd)
{
    LoopbackServer server(LoopbackServer::answerByTarget({{"/ads.xml", Answer{200, oneAdFeed, {}}}}));
    testing::internal::CaptureStdout();
    fetch(context, url(server), "pixshrink", "linux-64", "1.5.0.0280", "AT", "de", Callback());
    // No wait is needed, as fetch itself returns only once the work is done. The request count
    // then shows that the download took place without a callback.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ADVERTISEMENT: AT:de\n");
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(FetchTest, StartReturnsWhileTheServerHoldsTheRequestAndEachStartFetches)
{
    auto gate = std::make_shared<AnswerGate>();
    LoopbackServer server(LoopbackServer::Mode::concurrent, gate->script({{"/ads.xml", Answer{200, "", {}}}}));
    testing::internal::CaptureStdout();
    EXPECT_TRUE(startFetch(url(server), recorder.callback()));
    EXPECT_TRUE(startFetch(url(server), recorder.callback()));
    // Both requests must be held at the same time, which shows that the first start did not wait
    // for its answer and that the second made a request of its own.
    EXPECT_TRUE(gate->waitForInProgress(2));
    EXPECT_TRUE(recorder.wait(0).empty());
    gate->releaseAll();
    const auto calls = recorder.wait(2);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(server.requests().size(), 2u);
    ASSERT_EQ(calls.size(), 2u);
    // The two fetches may finish in either order, so both calls are expected to look the same.
    EXPECT_EQ(calls[0].state, provider::Loaded);
    EXPECT_EQ(calls[1].state, provider::Loaded);
}

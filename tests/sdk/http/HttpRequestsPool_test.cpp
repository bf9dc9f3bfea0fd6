/*
 * Checks how the request pool limits, cancels and answers requests, first with scripted performers
 * and then over a loopback server. A Stage owns one I/O thread, gives the context a factory for
 * performers that hold a request open, and files what the named callbacks receive. The usual path
 * runs from the pool's request to Performer::perform, then to answer, called by the test or by
 * cancel, and through a post to the I/O thread into the recorded answers. Tests wait for the start
 * count before they answer or stop a running request, because the performer has stored its
 * callback by then. PooledRequests does the same bookkeeping for the context's own performers.
 */
#include "lumora/http/HttpRequestsPool.h"

#include "lumora/ExceptionCapturingExecutor.h"
#include "lumora/http/CookieStorage.h"
#include "lumora/http/HttpConnectionSettings.h"
#include "lumora/http/HttpFactory.h"
#include "lumora/http/HttpRequestPerform.h"

#include "../RecordingCookieStorage.h"

#include "LogCapture.h"
#include "LoopbackServer.h"

#include <boost/asio/error.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace lumora::http;
using namespace std::chrono_literals;
using boost::system::errc::make_error_code;
namespace errc = boost::system::errc;

// An upper limit and not a delay: waits end as soon as their condition holds, so a larger value
// only slows failing tests.
constexpr auto bound = 5s;

// Polls for state that offers no condition variable to wait on. The predicate is tried before the
// clock is read, so it runs at least once even with a zero wait.
template <class Predicate>
bool eventually(Predicate predicate, std::chrono::milliseconds wait = bound)
{
    const auto end = std::chrono::steady_clock::now() + wait;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// What one callback got and where it ran. The order comes from the counter that Stage::nextOrder
// shares, so callbacks and cookie storage calls can be compared; PooledRequests does not use it
// and stores 0.
struct Received {
    HttpSimpleResponse response;
    std::thread::id thread;
    int order = 0;
};

// Everything the performers and callbacks of one test saw, in order.
class Stage {
public:
    // Answer reports operation_aborted when cancelled. Ignore keeps silent, so the answer to such
    // a request has to come from the pool itself.
    enum class OnCancel { Answer, Ignore };

    // Stands in for a network request: perform returns at once and the request stays open until
    // answer is called.
    class Performer : public HttpRequestPerform {
    public:
        Performer(Stage& stage) : stage_(stage) {}

        void perform(const HttpSimpleRequest& request, const Callback& callback, bool) override
        {
            {
                // The test thread calls answer while the pool decides which thread runs perform,
                // so the stored request is guarded.
                std::lock_guard<std::mutex> lock(mutex_);
                url_ = request.url;
                callback_ = callback;
            }
            // Counted only after the callback is stored. A test that sees the count rise may
            // answer at once; with the order reversed it could post an empty callback.
            stage_.started();
        }

        void cancel() override
        {
            // Counted in both modes, so tests can check that the pool cancels a request exactly
            // once, whether or not the performer reacts.
            ++cancels;
            if (stage_.onCancel == OnCancel::Answer)
                answer(HttpSimpleResponse(boost::asio::error::operation_aborted));
        }

        // Answers once, on the I/O thread, as a real performer does.
        void answer(HttpSimpleResponse response)
        {
            Callback callback;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // The first answer wins: after a cancel in Answer mode, a later answer from the
                // test is dropped. In Ignore mode cancel leaves this flag unset, so a late answer
                // still goes out to the pool.
                if (answered_)
                    return;
                // Set under the same lock that tested it, so two threads answering together cannot
                // both get through.
                answered_ = true;
                callback = callback_;
            }
            // Tests build responses without a URL; the request's own is filled in here. A
            // non-empty URL therefore shows that the answer came through a performer.
            response.url = url_;
            // The lambda is mutable because its captured response is moved into the callback; in a
            // const call operator the capture could not be moved from.
            boost::asio::post(stage_.io, [callback, response]() mutable { callback(std::move(response)); });
        }

        // Atomic because the tests read it while the pool may be cancelling on another thread.
        std::atomic<int> cancels{0};

    private:
        Stage& stage_;
        std::mutex mutex_;
        std::string url_;
        Callback callback_;
        bool answered_ = false;
    };

    class Factory : public HttpFactory {
    public:
        explicit Factory(Stage& stage) : stage_(stage) {}
        std::shared_ptr<HttpRequestPerform> create(const HttpApplicationContext&, RedirectCallback, bool) override
        {
            auto performer = std::make_shared<Performer>(stage_);
            // Registered before the pool receives it, so performer(i) can find it once its start
            // is counted. The stage's share also keeps it alive after the pool lets go, which late
            // answers depend on.
            stage_.made(performer);
            return performer;
        }

    private:
        Stage& stage_;
    };

    // Runs a task on the I/O thread to learn its id. Waiting for the result means ioThread is set
    // before a test can send a request, and keeps the captured promise alive long enough.
    explicit Stage(OnCancel cancel = OnCancel::Answer)
        : onCancel(cancel)
        , context(boost::asio::executor(lumora::ExceptionCapturingExecutor<boost::asio::thread_pool::executor_type>(
              io.get_executor())))
    {
        // The factory and its performers hold a plain reference to this stage. Tests declare the
        // stage before the pool, so the pool is destroyed first.
        context.setFactory(std::make_shared<Factory>(*this));
        std::promise<std::thread::id> id;
        boost::asio::post(io, [&id] { id.set_value(std::this_thread::get_id()); });
        ioThread = id.get_future().get();
    }

    // Joining lets posted tasks finish, so callbacks that captured this stage run while its mutex
    // and maps still exist.
    ~Stage() { io.join(); }

    // Builds a callback that files its answers under the name. Answers are appended and never
    // overwritten, so a request answered twice shows up as a size of 2.
    HttpRequestsPool::Callback record(const std::string& name)
    {
        return [this, name](HttpSimpleResponse&& response) {
            std::lock_guard<std::mutex> lock(mutex_);
            answers_[name].push_back(Received{std::move(response), std::this_thread::get_id(), ++order_});
            changed_.notify_all();
        };
    }

    // Returns a copy taken under the lock, which the test can examine while callbacks go on
    // recording. A name without answers gives an empty vector.
    std::vector<Received> answers(const std::string& name)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return answers_[name];
    }

    // Returns true at the first answer and false once the bound has passed. It says nothing about
    // a second answer; tests that count answers drain the I/O thread first.
    bool waitForAnswer(const std::string& name)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, bound, [&] { return !answers_[name].empty(); });
    }

    // Counts calls of perform and not performers created, so a performer that was made but has not
    // run yet is not included.
    std::size_t startedCount()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return started_;
    }

    // Numbered in order of creation. The reference outlives the lock because the stage owns the
    // performer through a shared pointer, even when the vector grows. An index not created yet
    // throws.
    Performer& performer(std::size_t i)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return *made_.at(i);
    }

    // Draws from the counter that record uses as well. Numbers start at 1, so an order of 0 means
    // that nothing was recorded.
    int nextOrder()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return ++order_;
    }

    // Returns once every task posted to the I/O thread before it has run.
    void drainIo()
    {
        // Must not be called on the I/O thread: with a single thread, the task that sets the
        // promise could never run while this waits for it.
        std::promise<void> done;
        boost::asio::post(io, [&done] { done.set_value(); });
        done.get_future().wait();
    }

    static HttpSimpleRequest request(const std::string& url)
    {
        HttpSimpleRequest request;
        request.url = url;
        return request;
    }

    const OnCancel onCancel;
    // One thread, so posted tasks run one after another, which drainIo needs, and there is a
    // single id to compare with. It is declared before context, whose executor is taken from it.
    boost::asio::thread_pool io{1};
    HttpApplicationContext context;
    std::thread::id ioThread;

private:
    void made(std::shared_ptr<Performer> performer)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        made_.push_back(std::move(performer));
    }
    void started()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++started_;
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::shared_ptr<Performer>> made_;
    std::size_t started_ = 0;
    std::map<std::string, std::vector<Received>> answers_;
    int order_ = 0;
};

// Describes the cancellation the pool writes itself: the error and nothing else. An answer from a
// Performer carries the request's URL, so the empty URL tells the two apart.
void expectEmptyCanceled(const HttpSimpleResponse& response)
{
    // Compares two error codes, so the category counts too: a performer's operation_aborted
    // belongs to the system category and would not match.
    EXPECT_EQ(response.error, make_error_code(errc::operation_canceled));
    EXPECT_FALSE(response.httpError);
    EXPECT_TRUE(response.url.empty());
    EXPECT_TRUE(response.body.empty());
    EXPECT_TRUE(response.headers.empty());
    EXPECT_TRUE(response.cookies.empty());
}

// Records what the pool hands over, with the order of the hand-over.
class RecordingStorage : public CookieStorage {
public:
    explicit RecordingStorage(Stage& stage) : stage_(stage) {}
    using CookieStorage::storeCookies;
    void storeCookies(const HttpSimpleResponse& response) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stored.push_back(response);
        // Takes the stage's lock while holding this one. Code that holds the stage's lock must not
        // reach for this mutex, or the two could deadlock.
        order = stage_.nextOrder();
    }
    void loadCookies(HttpSimpleRequest&) override {}
    boost::shared_ptr<CookieStorage> clone() override { return {}; }

    std::mutex mutex_;
    std::vector<HttpSimpleResponse> stored;
    int order = 0;

private:
    Stage& stage_;
};

TEST(HttpRequestsPool, AsynchronousAnswerReachesTheCookieStorageThenItsCallbackOnceOnTheIoThread)
{
    Stage stage;
    auto storage = boost::make_shared<RecordingStorage>(stage);
    stage.context.setCookieStorage(storage);
    auto pool = HttpRequestsPool::create(stage.context, 20);

    pool->request(Stage::request("http://127.0.0.1/a"), true, stage.record("a"));
    ASSERT_TRUE(eventually([&] { return stage.startedCount() == 1; }));
    // Two headers with the same name show that the storage receives repeated fields unmerged and
    // in their order.
    HttpSimpleResponse ok;
    ok.headers = {{"Set-Cookie", "id=7"}, {"Set-Cookie", "lang=en"}};
    ok.body = "done";
    stage.performer(0).answer(ok);

    ASSERT_TRUE(stage.waitForAnswer("a"));
    // The wait ended at the first answer. Draining lets a second one that is already posted arrive
    // before the answers are counted.
    stage.drainIo();
    const auto answers = stage.answers("a");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].thread, stage.ioThread);
    EXPECT_EQ(answers[0].response.body, "done");
    EXPECT_EQ(answers[0].response.url, "http://127.0.0.1/a");

    std::lock_guard<std::mutex> lock(storage->mutex_);
    ASSERT_EQ(storage->stored.size(), 1u);
    EXPECT_EQ(storage->stored[0].url, "http://127.0.0.1/a");
    EXPECT_EQ(storage->stored[0].headers, ok.headers);
    // With one request the storage draws number 1 and the callback number 2, so cookies are stored
    // by the time the callback could send a follow-up request.
    EXPECT_LT(storage->order, answers[0].order);
}

// The held request fills the limit of one, so a second start can only mean that the synchronous
// request went past the limit.
TEST(HttpRequestsPool, SynchronousRequestStartsBeyondTheLimitAndAnswersOnTheCallingThread)
{
    Stage stage;
    auto pool = HttpRequestsPool::create(stage.context, 1);
    pool->request(Stage::request("http://127.0.0.1/held"), true, stage.record("held"));
    ASSERT_TRUE(eventually([&] { return stage.startedCount() == 1; }));

    // Written by the other thread without a lock; reading it is fine only after the join.
    std::thread::id caller;
    std::atomic<bool> returned{false};
    std::thread sync([&] {
        caller = std::this_thread::get_id();
        pool->request(Stage::request("http://127.0.0.1/sync"), false, stage.record("sync"));
        returned = true;
    });
    // Forced past the limit of one while the first request still runs.
    ASSERT_TRUE(eventually([&] { return stage.startedCount() == 2; }));
    // Performer 1 has not answered yet, so the call must still be blocking.
    EXPECT_FALSE(returned.load());
    // The held request was started first and has index 0, which makes index 1 the synchronous one.
    stage.performer(1).answer(HttpSimpleResponse());
    sync.join();

    const auto answers = stage.answers("sync");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].thread, caller);
    EXPECT_EQ(answers[0].response.url, "http://127.0.0.1/sync");
    EXPECT_TRUE(stage.answers("held").empty());
    // The held request is still open here; stopping cancels it while the stage exists to take its
    // answer.
    pool->stop();
}

TEST(HttpRequestsPool, RequestsAfterStopAreCanceledAtOnce)
{
    Stage stage;
    auto pool = HttpRequestsPool::create(stage.context, 20);
    pool->stop();
    EXPECT_TRUE(pool->isStopped());

    pool->request(Stage::request("http://127.0.0.1/async"), true, stage.record("async"));
    pool->request(Stage::request("http://127.0.0.1/sync"), false, stage.record("sync"));

    // The synchronous one is answered before request returned.
    auto sync = stage.answers("sync");
    ASSERT_EQ(sync.size(), 1u);
    EXPECT_EQ(sync[0].thread, std::this_thread::get_id());
    expectEmptyCanceled(sync[0].response);

    // The asynchronous refusal travels through the I/O thread, so unlike the synchronous one it
    // has to be waited for.
    ASSERT_TRUE(stage.waitForAnswer("async"));
    auto async = stage.answers("async");
    ASSERT_EQ(async.size(), 1u);
    EXPECT_EQ(async[0].thread, stage.ioThread);
    expectEmptyCanceled(async[0].response);
    EXPECT_EQ(stage.startedCount(), 0u);
}

// With a limit of one, four requests give one running and three queued, which covers both ways a
// stop answers a request.
TEST(HttpRequestsPool, StopCancelsEveryRequestWithoutWaitingForTheTimeout)
{
    Stage stage(Stage::OnCancel::Answer);
    auto pool = HttpRequestsPool::create(stage.context, 1);
    const std::vector<std::string> names{"running", "queued1", "queued2", "queued3"};
    for (const auto& name : names)
        pool->request(Stage::request("http://127.0.0.1/" + name), true, stage.record(name));
    ASSERT_TRUE(eventually([&] { return stage.startedCount() == 1; }));

    lumora::test::LogCapture capture;
    const auto start = std::chrono::steady_clock::now();
    pool->stop();
    // Far below the 4500 ms that a stop with a stalled request takes at least, so running into the
    // timeout would fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms);
    EXPECT_EQ(capture.count("stop: stopped by timeout"), 0u);

    // There is no wait for single answers: a drain covers only what was posted before it, so the
    // stop must have posted the answers by the time it returned.
    stage.drainIo();
    // The cancelled request frees its place, but a queued one must not start in it.
    EXPECT_EQ(stage.startedCount(), 1u);
    EXPECT_EQ(stage.performer(0).cancels.load(), 1);
    for (const auto& name : names) {
        const auto answers = stage.answers(name);
        ASSERT_EQ(answers.size(), 1u) << name;
        EXPECT_EQ(answers[0].thread, stage.ioThread) << name;
        // The running request passes on its performer's aborted answer; the queued ones never had
        // a performer and get the pool's blank cancellation.
        if (name == "running")
            EXPECT_EQ(answers[0].response.error, boost::asio::error::operation_aborted);
        else
            expectEmptyCanceled(answers[0].response);
    }
}

// On the I/O thread nothing the stop could wait for can happen: it returns at
// once and the I/O thread is free again; the queued request is canceled.
TEST(HttpRequestsPool, StopOnTheIoThreadDoesNotWaitForTheTimeout)
{
    Stage stage(Stage::OnCancel::Answer);
    auto pool = HttpRequestsPool::create(stage.context, 1);
    pool->request(Stage::request("http://127.0.0.1/running"), true, stage.record("running"));
    pool->request(Stage::request("http://127.0.0.1/queued"), true, stage.record("queued"));
    ASSERT_TRUE(eventually([&] { return stage.startedCount() == 1; }));

    std::promise<std::chrono::steady_clock::duration> took;
    boost::asio::post(stage.io, [&] {
        const auto start = std::chrono::steady_clock::now();
        pool->stop();
        took.set_value(std::chrono::steady_clock::now() - start);
    });
    auto future = took.get_future();
    // Long enough for a stop that does run into its timeout, so that mistake shows up in the
    // duration check below.
    ASSERT_EQ(future.wait_for(15s), std::future_status::ready);
    EXPECT_LT(future.get(), 2500ms);

    // The queue cancels on its own thread once the stop returned: the
    // answers reach the I/O thread later.
    ASSERT_TRUE(stage.waitForAnswer("queued"));
    // The queued answer may arrive before the running request is cancelled, so the cancel needs a
    // wait of its own.
    ASSERT_TRUE(eventually([&] { return stage.performer(0).cancels.load() == 1; }));
    stage.drainIo();
    EXPECT_EQ(stage.performer(0).cancels.load(), 1);
    EXPECT_EQ(stage.startedCount(), 1u);
    const auto queued = stage.answers("queued");
    ASSERT_EQ(queued.size(), 1u);
    expectEmptyCanceled(queued[0].response);
}

// A stop that does not wait still answers every request it accepted, once:
// the stalled one that ignores its cancel as well as the queued one.
TEST(HttpRequestsPool, StopOnTheIoThreadAnswersEveryRequestOnce)
{
    Stage stage(Stage::OnCancel::Ignore);
    auto pool = HttpRequestsPool::create(stage.context, 1);
    pool->request(Stage::request("http://127.0.0.1/stalled"), true, stage.record("stalled"));
    pool->request(Stage::request("http://127.0.0.1/queued"), true, stage.record("queued"));
    ASSERT_TRUE(eventually([&] { return stage.startedCount() == 1; }));

    std::promise<void> stopped;
    boost::asio::post(stage.io, [&] {
        pool->stop();
        stopped.set_value();
    });
    ASSERT_EQ(stopped.get_future().wait_for(15s), std::future_status::ready);
    // The performer ignores its cancel, so this answer can only come from the pool.
    ASSERT_TRUE(stage.waitForAnswer("stalled"));
    ASSERT_TRUE(stage.waitForAnswer("queued"));

    // A late answer of the stalled performer goes nowhere.
    stage.performer(0).answer(HttpSimpleResponse());
    // The late answer did leave the performer, because Ignore mode had not used up its single
    // answer. Draining gives it time to reach the pool before the callbacks are counted.
    stage.drainIo();
    for (const char* name : {"stalled", "queued"}) {
        const auto answers = stage.answers(name);
        ASSERT_EQ(answers.size(), 1u) << name;
        EXPECT_EQ(answers[0].thread, stage.ioThread) << name;
        expectEmptyCanceled(answers[0].response);
    }
    EXPECT_EQ(stage.startedCount(), 1u);
}

TEST(HttpRequestsPool, StopWithAStalledRequestEndsAfterItsTimeoutAndReleasesTheSynchronousCaller)
{
    Stage stage(Stage::OnCancel::Ignore);
    auto pool = HttpRequestsPool::create(stage.context, 20);
    std::thread::id caller;
    std::thread sync([&] {
        caller = std::this_thread::get_id();
        pool->request(Stage::request("http://127.0.0.1/stalled"), false, stage.record("sync"));
    });
    ASSERT_TRUE(eventually([&] { return stage.startedCount() == 1; }));
    // Sent only after the first start was seen, so performer 0 belongs to the synchronous request
    // and performer 1 to this one.
    pool->request(Stage::request("http://127.0.0.1/stalled-async"), true, stage.record("async"));
    ASSERT_TRUE(eventually([&] { return stage.startedCount() == 2; }));

    lumora::test::LogCapture capture;
    const auto start = std::chrono::steady_clock::now();
    // Neither performer reacts to its cancel, and this is not the I/O thread, so the stop waits
    // until its timeout.
    pool->stop();
    const auto took = std::chrono::steady_clock::now() - start;
    sync.join();

    // The lower limit proves that the stop did wait; the upper one leaves room for a slow machine.
    EXPECT_GE(took, 4500ms);
    EXPECT_LT(took, 15s);
    const auto warnings = capture.containing("stop: stopped by timeout");
    // Two requests stall but one warning is logged, so the wait is shared and not repeated for
    // each request.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].className, "HttpRequestsPerformerQueue");
    const auto answers = stage.answers("sync");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].thread, caller);
    expectEmptyCanceled(answers[0].response);
    ASSERT_TRUE(stage.waitForAnswer("async"));

    // A late answer of a stalled performer goes nowhere.
    stage.performer(0).answer(HttpSimpleResponse());
    stage.performer(1).answer(HttpSimpleResponse());
    stage.drainIo();
    EXPECT_EQ(stage.answers("sync").size(), 1u);
    const auto async = stage.answers("async");
    ASSERT_EQ(async.size(), 1u);
    EXPECT_EQ(async[0].thread, stage.ioThread);
    expectEmptyCanceled(async[0].response);
}

// Unlike stop, which answers the requests it cancels, releasing the pool drops the callback
// without calling it.
TEST(HttpRequestsPool, ReleasingTheLastPointerDropsTheCallbackOfARunningRequest)
{
    Stage stage(Stage::OnCancel::Answer);
    auto pool = HttpRequestsPool::create(stage.context, 20);
    pool->request(Stage::request("http://127.0.0.1/a"), true, stage.record("a"));
    ASSERT_TRUE(eventually([&] { return stage.startedCount() == 1; }));
    // Stays valid after the pool is gone because the stage owns the performer as well.
    auto& performer = stage.performer(0);

    pool.reset();
    // Read without waiting, so the cancel must have happened by the time the release returned.
    EXPECT_EQ(performer.cancels.load(), 1);
    stage.drainIo();
    // The performer did post an aborted answer when it was cancelled; after the drain it must not
    // have reached the recorder.
    EXPECT_TRUE(stage.answers("a").empty());
}

// A synchronous request made where its answer would have to be delivered.
TEST(HttpRequestsPool, SynchronousRequestFromAThreadTheAnswerNeedsFailsAtOnce)
{
    struct Case {
        const char* where;
        bool async; // the outer request's callback runs on the I/O thread, else on the queue's thread
    };
    for (const Case& c : {Case{"I/O thread", true}, Case{"queue thread", false}}) {
        SCOPED_TRACE(c.where);
        Stage stage;
        auto pool = HttpRequestsPool::create(stage.context, 20);
        std::promise<HttpSimpleResponse> inner;
        std::atomic<bool> innerReturned{false};
        auto outer = [&](HttpSimpleResponse&&) {
            // Had this call blocked, the thread that must deliver its answer would be waiting for
            // itself. It is refused through its callback instead.
            pool->request(Stage::request("http://127.0.0.1/inner"), false, [&](HttpSimpleResponse&& response) {
                inner.set_value(std::move(response));
            });
            innerReturned = true;
        };
        // The two calls deliver their callbacks on different threads, request on the I/O thread
        // and perform on the queue's, and the refusal must hold on both.
        if (c.async)
            pool->request(Stage::request("http://127.0.0.1/outer"), true, outer);
        else
            pool->perform(Stage::request("http://127.0.0.1/outer"), outer);
        ASSERT_TRUE(eventually([&] { return stage.startedCount() == 1; }));
        stage.performer(0).answer(HttpSimpleResponse());

        auto answered = inner.get_future();
        ASSERT_EQ(answered.wait_for(bound), std::future_status::ready);
        EXPECT_EQ(answered.get().error, make_error_code(errc::resource_deadlock_would_occur));
        // The promise is set inside the inner callback, a moment before this flag, so the flag is
        // waited for separately. It proves that the inner request returned.
        ASSERT_TRUE(eventually([&] { return innerReturned.load(); }));
        EXPECT_EQ(stage.startedCount(), 1u); // nothing was queued
        pool->stop();
    }
}

TEST(HttpRequestsPool, ASecondStopAndTheDestructorReturnAtOnce)
{
    Stage stage(Stage::OnCancel::Ignore);
    auto pool = HttpRequestsPool::create(stage.context, 20);
    pool->stop();
    // A request sent after the stop must not give the second stop something to wait for.
    pool->request(Stage::request("http://127.0.0.1/late"), true, stage.record("late"));
    const auto start = std::chrono::steady_clock::now();
    pool->stop();
    pool.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    // The pool is already destroyed at this point; the late request must get its answer all the
    // same.
    EXPECT_TRUE(stage.waitForAnswer("late"));
}

// The same pool over the context's own performers and a loopback server.
class PooledRequests : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::promise<std::thread::id> id;
        boost::asio::post(io, [&id] { id.set_value(std::this_thread::get_id()); });
        ioThread = id.get_future().get();
    }
    // Pools are locals of the test bodies and gone by now. Callbacks still posted run during the
    // join, while the fixture's members exist.
    void TearDown() override { io.join(); }

    HttpRequestsPool::Callback record(std::size_t i)
    {
        return [this, i](HttpSimpleResponse&& response) {
            std::lock_guard<std::mutex> lock(mutex);
            answers[i].push_back(Received{std::move(response), std::this_thread::get_id(), 0});
            // Counts answers over all requests, so a duplicate counts as well. That is why the
            // tests also check the number of answers for each index.
            ++answered;
            changed.notify_all();
        };
    }

    bool waitForAnswers(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, 10s, [&] { return answered >= count; });
    }

    std::string url(const lumora::test::LoopbackServer& server, std::size_t i) const
    {
        return "http://127.0.0.1:" + server.portText() + "/r" + std::to_string(i);
    }

    // The keys match the paths that url builds: index 3 asks for /r3 and gets "body 3", which ties
    // an answer to its request.
    static std::map<std::string, lumora::test::LoopbackServer::Answer> answersFor(std::size_t count)
    {
        std::map<std::string, lumora::test::LoopbackServer::Answer> map;
        for (std::size_t i = 0; i < count; ++i)
            map["/r" + std::to_string(i)] = lumora::test::LoopbackServer::Answer{200, "body " + std::to_string(i), {}};
        return map;
    }

    // Declared before context, whose executor is taken from it.
    boost::asio::thread_pool io{1};
    HttpApplicationContext context{boost::asio::executor(
        lumora::ExceptionCapturingExecutor<boost::asio::thread_pool::executor_type>(io.get_executor()))};
    std::thread::id ioThread;
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::size_t, std::vector<Received>> answers;
    std::size_t answered = 0;
};

// Of 25 asynchronous requests 20 run and 5 wait; the synchronous one, index 25, makes 21 at once.
TEST_F(PooledRequests, TwentyRunAtOnceAndASynchronousRequestJumpsTheLimit)
{
    auto gate = std::make_shared<lumora::test::AnswerGate>();
    lumora::test::LoopbackServer server(lumora::test::LoopbackServer::Mode::concurrent, gate->script(answersFor(26)));
    auto pool = HttpRequestsPool::create(context, 20);
    for (std::size_t i = 0; i < 25; ++i)
        pool->request(Stage::request(url(server, i)), true, record(i));
    ASSERT_TRUE(gate->waitForInProgress(20));
    // Expected to fail, so the full 300 ms pass here. The short wait gives a request beyond the
    // limit time to show up.
    EXPECT_FALSE(gate->waitForInProgress(21, 300ms));

    std::thread::id caller;
    std::thread sync([&] {
        caller = std::this_thread::get_id();
        pool->request(Stage::request(url(server, 25)), false, record(25));
    });
    EXPECT_TRUE(gate->waitForInProgress(21));
    gate->releaseAll();
    sync.join();
    ASSERT_TRUE(waitForAnswers(26));
    pool->stop();

    // The five waiting requests run after the release, and even then the peak must not go above
    // the 20 plus the synchronous one.
    EXPECT_EQ(gate->peak(), 21u);
    std::lock_guard<std::mutex> lock(mutex);
    for (std::size_t i = 0; i < 26; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(answers[i].size(), 1u);
        EXPECT_FALSE(answers[i][0].response.error);
        EXPECT_EQ(answers[i][0].response.body, "body " + std::to_string(i));
        EXPECT_EQ(answers[i][0].thread, i == 25 ? caller : ioThread);
    }
}

// A redirect that the limit stops is answered with the URL that sent it,
// and its cookies are kept for that URL.
TEST_F(PooledRequests, ARedirectTheLimitStopsIsAnsweredAndKeptForItsSender)
{
    using lumora::test::LoopbackServer;
    LoopbackServer other(LoopbackServer::answerByTarget({{"/other", LoopbackServer::Answer{200, "never", {}}}}));
    LoopbackServer server(LoopbackServer::answerByTarget({
        {"/r0", LoopbackServer::Answer{302, "", {{"Set-Cookie", "tracker=from-A; Path=/"},
                                                 {"Location", "http://localhost:" + other.portText() + "/other"}}}},
    }));
    // With zero allowed, the very first redirect is already over the limit.
    context.connectionSettings()->maxRedirects = 0;
    const auto storage = boost::make_shared<RecordingCookieStorage>();
    context.setCookieStorage(storage);
    auto pool = HttpRequestsPool::create(context, 20);
    HttpSimpleRequest request;
    request.url = url(server, 0);
    pool->request(request, true, record(0));
    ASSERT_TRUE(waitForAnswers(1));
    pool->stop();
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(answers[0].size(), 1u);
    const auto& response = answers[0][0].response;
    EXPECT_EQ(response.url, url(server, 0));
    EXPECT_EQ(response.cookies, (CookieMap{{"tracker", "from-A"}}));
    ASSERT_EQ(storage->stored.size(), 1u);
    EXPECT_EQ(storage->stored[0].url, url(server, 0));
    // The target must not even be connected to.
    EXPECT_EQ(other.connections(), 0u);
}

TEST_F(PooledRequests, StopCancelsRunningAndQueuedRequestsPromptly)
{
    auto gate = std::make_shared<lumora::test::AnswerGate>();
    lumora::test::LoopbackServer server(lumora::test::LoopbackServer::Mode::concurrent, gate->script(answersFor(4)));
    auto pool = HttpRequestsPool::create(context, 2);
    for (std::size_t i = 0; i < 4; ++i)
        pool->request(Stage::request(url(server, i)), true, record(i));
    ASSERT_TRUE(gate->waitForInProgress(2));

    const auto start = std::chrono::steady_clock::now();
    pool->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms);
    ASSERT_TRUE(waitForAnswers(4));
    // Opened only after the four answers are in, so none of them can be a reply the server sent.
    gate->releaseAll();

    std::lock_guard<std::mutex> lock(mutex);
    std::size_t canceled = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        ASSERT_EQ(answers[i].size(), 1u);
        // Compares with a condition and not a code, so the system category's form of a cancel
        // passes as well as the generic one.
        EXPECT_EQ(answers[i][0].response.error, errc::operation_canceled) << i;
        EXPECT_EQ(answers[i][0].thread, ioThread);
        // The exact code together with an empty URL picks out the blank cancellations.
        if (answers[i][0].response.error == make_error_code(errc::operation_canceled) &&
            answers[i][0].response.url.empty())
            ++canceled;
    }
    // At least and not exactly two, because the test leaves open in which form the running
    // requests report their cancel.
    EXPECT_GE(canceled, 2u); // the two that never started
}

} // namespace

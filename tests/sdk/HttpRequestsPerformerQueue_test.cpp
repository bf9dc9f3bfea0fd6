/*
 * Drives the request queue mainly with performers that answer on command, to check start order,
 * the limit on running requests, cancelling, forcing, stopping and failures. The queue gets a
 * performer from the recorder's factory; inside perform it registers with the recorder, and the
 * test then answers it by index. Answers go through a one-thread pool to the queue, whose callback
 * files them by URL with the thread it ran on. Tests poll with eventually because these steps
 * cross threads. A recorder must be declared before its queue, since the factory and the callbacks
 * hold plain pointers to it.
 */
#include "lumora/http/HttpRequestsPerformerQueue.h"

#include "ExecutionQueueTestSupport.h"
#include "LogCapture.h"

#include <boost/asio/error.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

using namespace lumora;
using namespace lumora::http;
using lumora::test::eventually;
using lumora::test::LogCapture;
using namespace std::chrono_literals;

namespace {

// A performer that answers only when the test tells it to, on the I/O thread.
class TestPerformer : public HttpRequestPerform, public std::enable_shared_from_this<TestPerformer> {
public:
    // Ignore merely counts the cancel and leaves the request outstanding; Answer replies as an
    // aborted request.
    enum class OnCancel { Ignore, Answer };
    using Started = std::function<void(std::shared_ptr<TestPerformer>)>;

    TestPerformer(boost::asio::thread_pool& io, OnCancel onCancel, Started started)
        : io_(io)
        , onCancel_(onCancel)
        , started_(std::move(started))
    {
    }

    void perform(const HttpSimpleRequest& request, const Callback& callback, bool flag) override
    {
        {
            // The request and callback are stored before the performer is announced, so a test
            // that finds it in the recorder can read its URL and answer it at once.
            std::lock_guard<std::mutex> lock(mutex_);
            request_ = request;
            callback_ = callback;
            flag_ = flag;
        }
        // Called after the lock is released, because the hook takes the recorder's mutex. It needs
        // the performer to be owned by a shared pointer, which the factory provides.
        started_(shared_from_this());
    }

    void cancel() override
    {
        // Counted before the answer goes out, so a test that has seen the answer also sees the
        // count.
        ++cancels;
        if (onCancel_ == OnCancel::Answer) {
            HttpSimpleResponse aborted(boost::asio::error::operation_aborted);
            // The body marks this as the performer's own answer. The calls to url and answer each
            // lock the mutex, which is not recursive, so cancel must not hold it here.
            aborted.body = "aborted " + url();
            answer(std::move(aborted));
        }
    }

    // A performer answers once; later answers are ignored.
    void answer(HttpSimpleResponse response)
    {
        Callback callback;
        {
            // The check and the mark happen under one lock, so if a cancel and a test's answer
            // meet, one of them wins and the other returns.
            std::lock_guard<std::mutex> lock(mutex_);
            if (answered_)
                return;
            answered_ = true;
            callback = callback_;
        }
        // Posting makes the queue receive the answer on the pool's thread, not inside its own call
        // to cancel. The handler owns copies, so it does not depend on the performer still
        // existing.
        boost::asio::post(io_, [callback, response]() mutable { callback(std::move(response)); });
    }

    void answerOk()
    {
        HttpSimpleResponse ok;
        ok.body = "body of " + url();
        answer(std::move(ok));
    }

    std::string url() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return request_.url;
    }
    bool flag() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return flag_;
    }

    // Atomic because the queue may cancel on one thread while the test reads the count on another.
    std::atomic<int> cancels{0};

private:
    boost::asio::thread_pool& io_;
    OnCancel onCancel_;
    Started started_;
    mutable std::mutex mutex_;
    HttpSimpleRequest request_;
    Callback callback_;
    bool flag_ = false;
    // Guarded by the mutex, like the request, the callback and the flag.
    bool answered_ = false;
};

// The thread is the one the callback ran on, which lets tests check where answers are delivered.
struct Answer {
    HttpSimpleResponse response;
    std::thread::id thread;
};

// The performers started so far and the answers the callbacks received.
class Recorder {
public:
    // Answering a cancel is the default because the queue's destructor waits for outstanding
    // requests without a time-out. A test that chooses Ignore has to call stop with a time-out
    // first.
    explicit Recorder(TestPerformer::OnCancel onCancel = TestPerformer::OnCancel::Answer)
        : onCancel_(onCancel)
    {
    }

    // Performers are listed in the order in which perform was called on them, so index 0 is the
    // first request started, not necessarily the first added.
    HttpRequestPerformFactory factory()
    {
        return [this] {
            return std::make_shared<TestPerformer>(io, onCancel_, [this](std::shared_ptr<TestPerformer> performer) {
                std::lock_guard<std::mutex> lock(mutex_);
                performers_.push_back(std::move(performer));
            });
        };
    }

    HttpRequestsPerformerQueue::Callback callback(const std::string& url)
    {
        return [this, url](HttpSimpleResponse&& response) {
            std::lock_guard<std::mutex> lock(mutex_);
            // Answers are appended, so a request answered twice shows two entries instead of
            // overwriting the first.
            answers_[url].push_back(Answer{std::move(response), std::this_thread::get_id()});
        };
    }

    static HttpSimpleRequest request(const std::string& url)
    {
        HttpSimpleRequest request;
        request.url = url;
        return request;
    }

    std::size_t started() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return performers_.size();
    }
    std::shared_ptr<TestPerformer> performer(std::size_t i) const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // An index that has not started yet throws out_of_range, so tests wait on started before
        // they ask for a performer.
        return performers_.at(i);
    }
    std::vector<Answer> answersFor(const std::string& url) const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = answers_.find(url);
        // A URL without an answer gives an empty vector; tests check or wait for the size before
        // they read the first element.
        return found == answers_.end() ? std::vector<Answer>{} : found->second;
    }
    std::size_t answerCount() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::size_t n = 0;
        for (auto& [url, list] : answers_)
            n += list.size();
        // Sums over all URLs, so a duplicate answer raises the count too.
        return n;
    }

    boost::asio::thread_pool io{1}; // stands in for the HTTP I/O thread

private:
    TestPerformer::OnCancel onCancel_;
    // Guards both containers below, which are filled from other threads while the test reads them.
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<TestPerformer>> performers_;
    std::map<std::string, std::vector<Answer>> answers_;
};

std::string urlOf(int i)
{
    return "http://127.0.0.1/" + std::to_string(i);
}

// These generic codes come from the queue itself, while a cancelled performer answers with asio's
// operation_aborted. Comparing with one or the other tells who answered.
const auto canceled = boost::system::errc::make_error_code(boost::system::errc::operation_canceled);
const auto ioError = boost::system::errc::make_error_code(boost::system::errc::io_error);

} // namespace

TEST(HttpRequestsPerformerQueueTest, StartsAtMostTheMaximumAndTheRestAsEarlierOnesAnswer)
{
    Recorder recorder;
    HttpRequestsPerformerQueue queue(recorder.factory(), 20);
    for (int i = 0; i < 25; ++i)
        ASSERT_TRUE(queue.add(Recorder::request(urlOf(i)), recorder.callback(urlOf(i)), false));

    ASSERT_TRUE(eventually([&] { return recorder.started() == 20; }));
    // The wait above ends as soon as 20 have started; this pause gives a wrong 21st one time to
    // appear.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(recorder.started(), 20u);

    for (int i = 0; i < 5; ++i) {
        recorder.performer(i)->answerOk();
        // Each answer frees one place. After answer 0 there are 21 started and the new one is
        // request 20, after answer 4 there are 25 and it is request 24, so waiting requests start
        // in the order they were added.
        ASSERT_TRUE(eventually([&] { return recorder.started() == 21u + i; }));
        EXPECT_EQ(recorder.performer(20 + i)->url(), urlOf(20 + i));
    }
    for (int i = 5; i < 25; ++i)
        recorder.performer(i)->answerOk();
    ASSERT_TRUE(eventually([&] { return recorder.answerCount() == 25; }));
    for (int i = 0; i < 25; ++i) {
        auto answers = recorder.answersFor(urlOf(i));
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_FALSE(answers[0].response.error);
        EXPECT_EQ(answers[0].response.body, "body of " + urlOf(i));
    }
    EXPECT_EQ(recorder.started(), 25u);

    // Capturing starts here, so just the lines logged from the stop onwards are counted.
    LogCapture capture;
    queue.stop(5000ms);
    EXPECT_EQ(capture.count("stop: stopped by timeout"), 0u);
}

TEST(HttpRequestsPerformerQueueTest, StopWithAPerformerThatNeverAnswersGivesUpAfterTheTimeout)
{
    LogCapture capture;
    Recorder recorder(TestPerformer::OnCancel::Ignore);
    HttpRequestsPerformerQueue queue(recorder.factory(), 20);
    queue.add(Recorder::request(urlOf(1)), recorder.callback(urlOf(1)), false);
    ASSERT_TRUE(eventually([&] { return recorder.started() == 1; }));

    const auto start = std::chrono::steady_clock::now();
    queue.stop(5000ms);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // The lower bound allows for small timer differences, the upper one for a slow machine.
    EXPECT_GE(elapsed, 4900ms);
    EXPECT_LT(elapsed, 8000ms);

    auto lines = capture.containing("stop: stopped by timeout");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].message, "stop: stopped by timeout");
    EXPECT_EQ(lines[0].severity, severity_level::warning);
    EXPECT_EQ(lines[0].channel, "http");
    EXPECT_EQ(lines[0].className, "HttpRequestsPerformerQueue");
    // Stop did pass the cancel on, once, although this performer ignores it.
    EXPECT_EQ(recorder.performer(0)->cancels.load(), 1);

    // The request is answered once, as cancelled; a late answer finds the
    // threads stopped and is dropped.
    ASSERT_TRUE(eventually([&] { return recorder.answerCount() == 1; }));
    recorder.performer(0)->answerOk();
    // Joining the pool makes sure the late answer has reached the queue; the short sleep then
    // leaves time for a wrong second callback.
    recorder.io.join();
    std::this_thread::sleep_for(20ms);
    const auto answers = recorder.answersFor(urlOf(1));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].response.error, canceled);
}

TEST(HttpRequestsPerformerQueueTest, RequestAddedAfterStopIsAnsweredBeforeAddReturns)
{
    Recorder recorder;
    HttpRequestsPerformerQueue queue(recorder.factory(), 20);
    queue.stop(5000ms);

    // A stopped queue runs the callback on the calling thread inside add, so no polling is needed
    // before reading the answer. There is nothing left to control, hence the null controller.
    auto controller = queue.add(Recorder::request(urlOf(1)), recorder.callback(urlOf(1)), false);
    EXPECT_EQ(controller, nullptr);
    auto answers = recorder.answersFor(urlOf(1));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].response.error, canceled);
    EXPECT_EQ(&answers[0].response.error.category(), &boost::system::generic_category());
    EXPECT_EQ(answers[0].thread, std::this_thread::get_id());
    EXPECT_EQ(recorder.started(), 0u);
}

TEST(HttpRequestsPerformerQueueTest, AddAfterStopWithEmptyCallbackThrowsBadFunctionCall)
{
    Recorder recorder;
    HttpRequestsPerformerQueue queue(recorder.factory(), 20);
    queue.stop(5000ms);
    // Since add calls the callback itself once the queue is stopped, the exception of an empty
    // function reaches the caller directly.
    EXPECT_THROW(queue.add(Recorder::request(urlOf(1)), {}, false), boost::bad_function_call);
}

TEST(HttpRequestsPerformerQueueTest, CallbacksRunOnTheNotificationThreadOnly)
{
    Recorder recorder;
    std::thread::id ioThread;
    // Posted before any answer, so the single pool thread stores its id first and the value is
    // ready once the answers have arrived.
    boost::asio::post(recorder.io, [&] { ioThread = std::this_thread::get_id(); });
    HttpRequestsPerformerQueue queue(recorder.factory(), 2);
    for (int i = 0; i < 4; ++i)
        queue.add(Recorder::request(urlOf(i)), recorder.callback(urlOf(i)), false);
    for (std::size_t i = 0; i < 4; ++i) {
        // With a maximum of 2, request 2 cannot start until an earlier one is answered, so the
        // loop waits for each start in turn.
        ASSERT_TRUE(eventually([&] { return recorder.started() > i; }));
        recorder.performer(i)->answerOk();
    }
    ASSERT_TRUE(eventually([&] { return recorder.answerCount() == 4; }));

    const auto first = recorder.answersFor(urlOf(0))[0].thread;
    // One thread delivers all four answers, and it is neither the test's thread nor the one that
    // posts the answers.
    EXPECT_NE(first, std::this_thread::get_id());
    EXPECT_NE(first, ioThread);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(recorder.answersFor(urlOf(i))[0].thread, first);
    queue.stop(5000ms);
}

TEST(HttpRequestsPerformerQueueTest, RequestCanceledBeforeItStartedGetsOperationCanceled)
{
    Recorder recorder;
    // With a maximum of 1 the first request holds the only place, so the second is certain to be
    // waiting when it is cancelled.
    HttpRequestsPerformerQueue queue(recorder.factory(), 1);
    queue.add(Recorder::request(urlOf(1)), recorder.callback(urlOf(1)), false);
    auto waiting = queue.add(Recorder::request(urlOf(2)), recorder.callback(urlOf(2)), false);
    ASSERT_TRUE(eventually([&] { return recorder.started() == 1; }));

    waiting->cancel();
    ASSERT_TRUE(eventually([&] { return recorder.answersFor(urlOf(2)).size() == 1; }));
    EXPECT_EQ(recorder.answersFor(urlOf(2))[0].response.error, canceled);
    // The cancelled request did not get a performer, and the running one was left alone.
    EXPECT_EQ(recorder.started(), 1u);
    EXPECT_EQ(recorder.performer(0)->cancels.load(), 0);
    queue.stop(5000ms);
}

TEST(HttpRequestsPerformerQueueTest, CancelingARunningRequestDeliversThePerformersOwnAnswer)
{
    Recorder recorder;
    HttpRequestsPerformerQueue queue(recorder.factory(), 1);
    auto controller = queue.add(Recorder::request(urlOf(1)), recorder.callback(urlOf(1)), false);
    ASSERT_TRUE(eventually([&] { return recorder.started() == 1; }));

    // The request is running, so the queue forwards the cancel and delivers what the performer
    // replies. The error and body below are the performer's, not the queue's own code for
    // cancelled.
    controller->cancel();
    ASSERT_TRUE(eventually([&] { return recorder.answersFor(urlOf(1)).size() == 1; }));
    auto response = recorder.answersFor(urlOf(1))[0].response;
    EXPECT_EQ(response.error, boost::asio::error::operation_aborted);
    EXPECT_EQ(response.body, "aborted " + urlOf(1));
    EXPECT_EQ(recorder.performer(0)->cancels.load(), 1);
    queue.stop(5000ms);
}

TEST(HttpRequestsPerformerQueueTest, ForceStartsAWaitingRequestBeyondTheMaximum)
{
    Recorder recorder;
    HttpRequestsPerformerQueue queue(recorder.factory(), 20);
    std::unique_ptr<HttpRequestsPerformerQueue::Controller> last;
    for (int i = 0; i < 22; ++i)
        last = queue.add(Recorder::request(urlOf(i)), recorder.callback(urlOf(i)), false);
    ASSERT_TRUE(eventually([&] { return recorder.started() == 20; }));

    // After the loop this controls request 21, which waits behind request 20. Forcing it makes it
    // the 21st to start, so performer 20 carries the URL of request 21 and request 20 goes on
    // waiting.
    last->force();
    ASSERT_TRUE(eventually([&] { return recorder.started() == 21; }));
    EXPECT_EQ(recorder.performer(20)->url(), urlOf(21));
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(recorder.started(), 21u);
    queue.stop(5000ms);
}

TEST(HttpRequestsPerformerQueueTest, DroppedControllerLeavesTheRequestRunning)
{
    Recorder recorder;
    HttpRequestsPerformerQueue queue(recorder.factory(), 20);
    HttpSimpleRequest request = Recorder::request(urlOf(1));
    // The controller is destroyed at once, which must not cancel the request. The true is the flag
    // that has to arrive in perform.
    queue.add(request, recorder.callback(urlOf(1)), true).reset();
    ASSERT_TRUE(eventually([&] { return recorder.started() == 1; }));
    EXPECT_TRUE(recorder.performer(0)->flag());
    EXPECT_EQ(recorder.performer(0)->url(), urlOf(1));
    EXPECT_EQ(request.url, urlOf(1)); // the caller's request is copied, not taken

    recorder.performer(0)->answerOk();
    ASSERT_TRUE(eventually([&] { return recorder.answerCount() == 1; }));
    EXPECT_EQ(recorder.performer(0)->cancels.load(), 0);
    queue.stop(5000ms);
}

TEST(HttpRequestsPerformerQueueTest, StopWithoutOutstandingRequestsReturnsAtOnceAndASecondStopToo)
{
    LogCapture capture;
    Recorder recorder;
    HttpRequestsPerformerQueue queue(recorder.factory(), 20);
    const auto start = std::chrono::steady_clock::now();
    queue.stop(5000ms);
    queue.stop(5000ms);
    // The form without a time-out would hang here if the queue still thought something was
    // outstanding.
    queue.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms);
    EXPECT_EQ(capture.count("stop: stopped by timeout"), 0u);
}

TEST(HttpRequestsPerformerQueueTest, StopWithZeroTimeTestsOnceAndWarns)
{
    LogCapture capture;
    Recorder recorder(TestPerformer::OnCancel::Ignore);
    HttpRequestsPerformerQueue queue(recorder.factory(), 20);
    queue.add(Recorder::request(urlOf(1)), recorder.callback(urlOf(1)), false);
    ASSERT_TRUE(eventually([&] { return recorder.started() == 1; }));
    const auto start = std::chrono::steady_clock::now();
    // With no time to wait, the outstanding request is still checked for and the warning is still
    // logged.
    queue.stop(0ms);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms);
    EXPECT_EQ(capture.count("stop: stopped by timeout"), 1u);
}

TEST(HttpRequestsPerformerQueueTest, DestroyingAfterATimedOutStopDoesNotWaitAgain)
{
    Recorder recorder(TestPerformer::OnCancel::Ignore);
    // Held by pointer so that the test can time the destructor alone.
    auto queue = std::make_unique<HttpRequestsPerformerQueue>(recorder.factory(), 20);
    queue->add(Recorder::request(urlOf(1)), recorder.callback(urlOf(1)), false);
    ASSERT_TRUE(eventually([&] { return recorder.started() == 1; }));
    queue->stop(100ms);
    const auto start = std::chrono::steady_clock::now();
    // The performer will not answer, so a destructor that waited again would block here for good.
    queue.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms);
}

TEST(HttpRequestsPerformerQueueTest, StopCancelsEveryOutstandingRequestAndWaitsForTheAnswers)
{
    Recorder recorder;
    {
        // The inner scope makes the destructor run before the checks. They do not poll, because
        // all five answers must have been delivered by the time it returns.
        HttpRequestsPerformerQueue queue(recorder.factory(), 2);
        for (int i = 0; i < 5; ++i)
            queue.add(Recorder::request(urlOf(i)), recorder.callback(urlOf(i)), false);
        ASSERT_TRUE(eventually([&] { return recorder.started() == 2; }));
        // The destructor stops without a time-out.
    }
    ASSERT_EQ(recorder.answerCount(), 5u);
    // Requests 0 and 1 were running and carry their performers' answer; 2 to 4 were still waiting
    // and were answered by the queue.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(recorder.answersFor(urlOf(i))[0].response.error, boost::asio::error::operation_aborted);
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(recorder.answersFor(urlOf(i))[0].response.error, canceled);
}

// One way for a factory to fail; make takes the place of a working factory call, and the name
// becomes part of the test's name.
struct FactoryFailure {
    const char* name;
    std::function<std::shared_ptr<HttpRequestPerform>()> make;
};

class HttpRequestsPerformerQueueFactoryTest : public ::testing::TestWithParam<FactoryFailure> {
};

// GoogleTest finds this through the parameter's type and prints the name instead of raw bytes, so
// it has to stay in the same namespace as that type.
void PrintTo(const FactoryFailure& failure, std::ostream* os)
{
    *os << failure.name;
}

TEST_P(HttpRequestsPerformerQueueFactoryTest, RequestWithoutPerformerGetsIoErrorAndTheNextOneStarts)
{
    LogCapture capture;
    Recorder recorder;
    auto working = recorder.factory();
    std::atomic<int> calls{0};
    // The second call fails and the others work. With one place and requests started in order,
    // that call belongs to request 1.
    auto factory = [&, fail = GetParam().make]() {
        return ++calls == 2 ? fail() : working();
    };
    {
        HttpRequestsPerformerQueue queue(factory, 1);
        for (int i = 0; i < 3; ++i)
            queue.add(Recorder::request(urlOf(i)), recorder.callback(urlOf(i)), false);
        ASSERT_TRUE(eventually([&] { return recorder.started() == 1; }));
        recorder.performer(0)->answerOk();
        // Answering request 0 frees the place, request 1 fails to get a performer, and the place
        // passes on to request 2. That makes request 2 the second performer in the recorder.
        ASSERT_TRUE(eventually([&] { return recorder.started() == 2; }));
        EXPECT_EQ(recorder.performer(1)->url(), urlOf(2));
        ASSERT_TRUE(eventually([&] { return recorder.answersFor(urlOf(1)).size() == 1; }));
        EXPECT_EQ(recorder.answersFor(urlOf(1))[0].response.error, ioError);
        recorder.performer(1)->answerOk();
        queue.stop(5000ms);
    }
    EXPECT_EQ(recorder.answerCount(), 3u);
    // The queue numbers its elements from 1, so request 1 is element 2.
    EXPECT_EQ(capture.count("Queue element:2 was NOT created"), 1u);
    EXPECT_EQ(capture.count("stop: stopped by timeout"), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, HttpRequestsPerformerQueueFactoryTest,
    ::testing::Values(FactoryFailure{"ReturnsNothing", [] { return std::shared_ptr<HttpRequestPerform>(); }},
                      FactoryFailure{"Throws",
                                     []() -> std::shared_ptr<HttpRequestPerform> {
                                         throw std::runtime_error("no performer");
                                     }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HttpRequestsPerformerQueueTest, ThrowingCallbackStillReleasesItsRequest)
{
    LogCapture capture;
    Recorder recorder;
    HttpRequestsPerformerQueue queue(recorder.factory(), 20);
    // The exception is thrown on the queue's notification thread, where it must be caught and
    // logged rather than end the program.
    queue.add(Recorder::request(urlOf(1)), [](HttpSimpleResponse&&) { throw std::runtime_error("owner failed"); },
              false);
    ASSERT_TRUE(eventually([&] { return recorder.started() == 1; }));
    recorder.performer(0)->answerOk();
    ASSERT_TRUE(eventually([&] { return capture.count("owner failed") == 1; }));
    queue.stop(2000ms);
    // No time-out means the request was released although its callback threw; otherwise stop would
    // have waited the full two seconds and warned.
    EXPECT_EQ(capture.count("stop: stopped by timeout"), 0u);
}

// A performer that answers inside perform, before add has returned.
class InstantPerformer : public HttpRequestPerform {
public:
    // The answer reaches the queue while it is still inside its call to perform, so the queue must
    // already be able to find and finish the request.
    void perform(const HttpSimpleRequest&, const Callback& callback, bool) override { callback(HttpSimpleResponse()); }
};

TEST(HttpRequestsPerformerQueueTest, RequestsAnsweredAtOnceAreNeverLeftOutstanding)
{
    LogCapture capture;
    // Declared before the queue because the callbacks refer to it from the queue's thread.
    std::atomic<int> answered{0};
    HttpRequestsPerformerQueue queue([] { return std::make_shared<InstantPerformer>(); }, -1);
    for (int i = 0; i < 200; ++i)
        queue.add(Recorder::request(urlOf(i)), [&](HttpSimpleResponse&&) { ++answered; }, false);
    ASSERT_TRUE(eventually([&] { return answered.load() == 200; }));
    queue.stop(2000ms);
    // A request recorded as outstanding after its answer had already come would keep stop waiting
    // and produce this warning.
    EXPECT_EQ(capture.count("stop: stopped by timeout"), 0u);
}

TEST(HttpRequestsPerformerQueueTest, EveryRequestIsAnsweredOnceWhenAddsRaceWithStop)
{
    Recorder recorder;
    constexpr int threads = 4;
    constexpr int perThread = 50;
    {
        HttpRequestsPerformerQueue queue(recorder.factory(), 5);
        std::vector<std::thread> adders;
        for (int t = 0; t < threads; ++t)
            adders.emplace_back([&, t] {
                for (int i = 0; i < perThread; ++i) {
                    // Gives every request its own URL: thread 2 with i = 7 uses number 107, and
                    // the numbers run from 0 to 199.
                    const auto url = urlOf(t * perThread + i);
                    queue.add(Recorder::request(url), recorder.callback(url), false);
                }
            });
        // Lets some requests in before the stop. Those added later are answered inside add, and
        // the checks hold however the requests are split.
        std::this_thread::sleep_for(2ms);
        queue.stop(); // cancels what is outstanding and waits for every answer
        // The threads use the queue by reference, so they are joined before the scope ends and
        // destroys it.
        for (auto& adder : adders)
            adder.join();
    }
    // The total of 200 and the check of one answer per URL together rule out that a lost answer is
    // hidden by a duplicate.
    EXPECT_EQ(recorder.answerCount(), static_cast<std::size_t>(threads * perThread));
    for (int i = 0; i < threads * perThread; ++i)
        EXPECT_EQ(recorder.answersFor(urlOf(i)).size(), 1u) << urlOf(i);
}

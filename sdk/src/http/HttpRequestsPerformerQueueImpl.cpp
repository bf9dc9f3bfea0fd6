/*
 * Runs each request as an element of an execution queue and answers its callback at most once. add
 * registers the request's id and completion; the queue then calls the creator, which starts a
 * performer, and the performer's response comes back through the notifier. The notifier claims the
 * completion, calls the callback and releases the id. stop first refuses new requests, then
 * cancels the outstanding ones, waits for their ids to go, ends the threads and answers whatever
 * is left.
 */
#include "http/HttpRequestsPerformerQueueImpl.h"

#include "http/ControllerImpl.h"

#include <boost/exception/diagnostic_information.hpp>
#include <boost/system/error_code.hpp>
#include <boost/thread/locks.hpp>

#include <mutex>
#include <utility>

namespace lumora::http {

namespace {

HttpSimpleResponse errorResponse(boost::system::errc::errc_t code)
{
    return HttpSimpleResponse(boost::system::errc::make_error_code(code));
}

HttpSimpleResponse toResponse(const ExecutionOperationResult& result)
{
    // Cancellation is tested first, so a canceled element reports operation_canceled even if it
    // carries a payload.
    if (result.state == ExecutionElementState::Canceled)
        return errorResponse(boost::system::errc::operation_canceled);
    // The pointer form of any_cast gives null instead of throwing when the payload is empty or of
    // another type; such a result becomes io_error.
    if (auto* response = boost::any_cast<HttpSimpleResponse>(&result.payload))
        return *response;
    return errorResponse(boost::system::errc::io_error);
}

// Runs the action when the scope is left, also by an exception.
template <class Action>
class ScopeExit {
public:
    explicit ScopeExit(Action action) : action_(std::move(action)) {}
    // Destructors are noexcept by default, so an action that throws would end the program.
    ~ScopeExit() { action_(); }
    // A copy would run the action a second time.
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    Action action_;
};

} // namespace

HttpRequestsPerformerQueue::Impl::Impl(HttpRequestPerformFactory factory, std::int64_t maximum)
    : factory_(std::move(factory))
    , queue_(std::make_shared<Queue>("http", "HttpRequestsPerformerQueueImpl", maximum))
    , logger_("http", "HttpRequestsPerformerQueue", this)
{
}

HttpRequestsPerformerQueue::Impl::~Impl() = default;

std::unique_ptr<HttpRequestsPerformerQueue::Controller>
HttpRequestsPerformerQueue::Impl::add(HttpSimpleRequest request, Callback callback, bool performFlag)
{
    // Held shared for the whole call: adds can overlap, but stop's exclusive lock waits for them,
    // so each accepted id is in the set before stop cancels.
    boost::shared_lock<boost::shared_mutex> lock(stateLock_);
    if (!running_) {
        // A refused request is answered on the caller's thread before add returns null, so a
        // caller must expect its callback to run inside this call.
        callback(errorResponse(boost::system::errc::operation_canceled));
        return nullptr;
    }

    // Shared by the notifier and completions_; whichever side claims it first gives the answer.
    auto completion = std::make_shared<Completion>(std::move(callback));
    Queue::ElementDescription description;
    description.create = makeCreator(std::move(request), performFlag);
    description.notify = makeNotifier(completion);
    description.preChecks.emplace_back();
    description.postChecks.emplace_back();

    // The id becomes outstanding while the set's mutex is held, so an answer
    // that comes at once waits for the insertion before it erases the id.
    std::shared_ptr<ExecutionController> controller;
    outstanding_.insertWith([&] {
        controller = queue_->add(std::move(description));
        std::lock_guard<std::mutex> completionsLock(completionsMutex_);
        completions_.emplace(controller->id(), completion);
        return controller->id();
    });
    return std::make_unique<ControllerImpl>(std::move(controller));
}

void HttpRequestsPerformerQueue::Impl::stop(boost::optional<std::chrono::milliseconds> timeout)
{
    {
        std::unique_lock<boost::shared_mutex> lock(stateLock_);
        // A second call returns at once, even while the first is still waiting.
        if (!running_)
            return;
        // The lock is dropped right after this, so an add made during the wait below is refused
        // instead of blocked.
        running_ = false;
    }

    // An id leaves the set when the notifier has handled its result, which is what the wait below
    // watches for.
    outstanding_.forEach([this](std::uint64_t id) { queue_->cancel(id); });

    // A timeout that runs out is only logged; cancelUnanswered then answers the requests that
    // remain.
    if (timeout) {
        if (!outstanding_.waitEmptyFor(*timeout))
            logger_.warning("stop: stopped by timeout");
    } else {
        outstanding_.waitEmpty();
    }

    // The cancels posted above still run, so that no performer is left
    // running: stopping without waiting, they may not have run yet.
    queue_->stopThreads(BaseExecutionQueue::StopMode::FinishPending);
    cancelUnanswered();
}

// The threads have ended; an answer that comes later finds them gone. Every
// request not answered by then is answered here, so that none of them
// leaves its caller waiting.
void HttpRequestsPerformerQueue::Impl::cancelUnanswered()
{
    std::unordered_map<std::uint64_t, std::shared_ptr<Completion>> left;
    {
        std::lock_guard<std::mutex> lock(completionsMutex_);
        // Emptying the map under the mutex lets the callbacks below run without holding it.
        left.swap(completions_);
    }
    for (auto& [id, completion] : left) {
        outstanding_.erase(id);
        // claim returns false if the notifier got there first, so a request answered during the
        // wait gets no second answer.
        if (!completion->claim() || completion->callback.empty())
            continue;
        try {
            completion->callback(errorResponse(boost::system::errc::operation_canceled));
        } catch (...) {
            // One failing callback is logged and the loop goes on, so the remaining callers still
            // get their answers.
            logger_.warningFormat("stop: the callback of element:%1% failed. Error: %2%", id,
                                  boost::current_exception_diagnostic_information(true));
        }
    }
}

HttpRequestsPerformerQueue::Impl::Queue::CreateFunction HttpRequestsPerformerQueue::Impl::makeCreator(HttpSimpleRequest request, bool performFlag)
{
    // Impl owns the queue, which is given this function; a strong pointer here could keep both
    // alive in a cycle.
    std::weak_ptr<Impl> weak = weak_from_this();
    return [weak, request = std::move(request), performFlag](ExecutionQueueNotifier notifier,
                                                              KeyValueMap&&) mutable {
        auto self = weak.lock();
        if (!self)
            return std::shared_ptr<RequestPerformerEntity>();
        return self->createEntity(notifier, request, performFlag);
    };
}

std::shared_ptr<RequestPerformerEntity> HttpRequestsPerformerQueue::Impl::createEntity(
    const ExecutionQueueNotifier& notifier, const HttpSimpleRequest& request, bool performFlag)
{
    auto performer = factory_();
    if (!performer)
        return nullptr;
    HttpRequestPerform::Callback onResponse = [notifier](HttpSimpleResponse&& response) {
        // Any response counts as Finished, also one that carries a network error; toResponse
        // passes it on with its error field intact.
        notifier(ExecutionOperationResult(ExecutionElementState::Finished, false, std::move(response)));
    };
    // The entity has to exist before the request starts, because perform is given the entity's own
    // response callback.
    auto entity = std::make_shared<RequestPerformerEntity>(std::move(onResponse), performer);
    performer->perform(request, entity->responseCallback(), performFlag);
    return entity;
}

ExecutionQueueNotifier HttpRequestsPerformerQueue::Impl::makeNotifier(std::shared_ptr<Completion> completion)
{
    std::weak_ptr<Impl> weak = weak_from_this();
    // The completion is held strongly and Impl weakly: a result that arrives after Impl is gone
    // still reaches the caller, and only the bookkeeping is skipped.
    return [weak, completion = std::move(completion)](ExecutionOperationResult result) {
        // The id is released also when the callback throws, so that stop
        // never waits for a request that has been answered.
        ScopeExit release([&] {
            if (auto self = weak.lock())
                self->answered(result);
        });
        // The callback runs before the id is released, so a stop without a timeout also waits for
        // a callback that is still running.
        if (completion->claim() && !completion->callback.empty())
            completion->callback(toResponse(result));
    };
}

void HttpRequestsPerformerQueue::Impl::answered(const ExecutionOperationResult& result)
{
    if (result.id) {
        {
            // This mutex is let go before the outstanding id is erased. add takes the set's mutex
            // first and this one second, so holding both here in the opposite order could
            // deadlock.
            std::lock_guard<std::mutex> lock(completionsMutex_);
            completions_.erase(*result.id);
        }
        outstanding_.erase(*result.id);
    } else
        logger_.warning("makeNotifier::ExecutionQueueNotifier(): result id is undefined");
}

} // namespace lumora::http

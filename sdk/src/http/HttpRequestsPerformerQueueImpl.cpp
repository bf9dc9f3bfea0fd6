#include "http/HttpRequestsPerformerQueueImpl.h"

#include "http/ControllerImpl.h"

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
    if (result.state == ExecutionElementState::Canceled)
        return errorResponse(boost::system::errc::operation_canceled);
    if (auto* response = boost::any_cast<HttpSimpleResponse>(&result.payload))
        return *response;
    return errorResponse(boost::system::errc::io_error);
}

// Runs the action when the scope is left, also by an exception.
template <class Action>
class ScopeExit {
public:
    explicit ScopeExit(Action action) : action_(std::move(action)) {}
    ~ScopeExit() { action_(); }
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
    boost::shared_lock<boost::shared_mutex> lock(stateLock_);
    if (!running_) {
        callback(errorResponse(boost::system::errc::operation_canceled));
        return nullptr;
    }

    Queue::ElementDescription description;
    description.create = makeCreator(std::move(request), performFlag);
    description.notify = makeNotifier(std::move(callback));
    description.preChecks.emplace_back();
    description.postChecks.emplace_back();

    // The id becomes outstanding while the set's mutex is held, so an answer
    // that comes at once waits for the insertion before it erases the id.
    std::shared_ptr<ExecutionController> controller;
    outstanding_.insertWith([&] {
        controller = queue_->add(std::move(description));
        return controller->id();
    });
    return std::make_unique<ControllerImpl>(std::move(controller));
}

void HttpRequestsPerformerQueue::Impl::stop(boost::optional<std::chrono::milliseconds> timeout)
{
    {
        std::unique_lock<boost::shared_mutex> lock(stateLock_);
        if (!running_)
            return;
        running_ = false;
    }

    outstanding_.forEach([this](std::uint64_t id) { queue_->cancel(id); });

    if (timeout) {
        if (!outstanding_.waitEmptyFor(*timeout))
            logger_.warning("stop: stopped by timeout");
    } else {
        outstanding_.waitEmpty();
    }

    queue_->stopThreads(BaseExecutionQueue::StopMode::DiscardPending);
}

HttpRequestsPerformerQueue::Impl::Queue::CreateFunction HttpRequestsPerformerQueue::Impl::makeCreator(HttpSimpleRequest request, bool performFlag)
{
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
        notifier(ExecutionOperationResult(ExecutionElementState::Finished, false, std::move(response)));
    };
    auto entity = std::make_shared<RequestPerformerEntity>(std::move(onResponse), performer);
    performer->perform(request, entity->responseCallback(), performFlag);
    return entity;
}

ExecutionQueueNotifier HttpRequestsPerformerQueue::Impl::makeNotifier(Callback callback)
{
    std::weak_ptr<Impl> weak = weak_from_this();
    return [weak, callback = std::move(callback)](ExecutionOperationResult result) {
        // The id is released also when the callback throws, so that stop
        // never waits for a request that has been answered.
        ScopeExit release([&] {
            if (auto self = weak.lock())
                self->answered(result);
        });
        if (!callback.empty())
            callback(toResponse(result));
    };
}

void HttpRequestsPerformerQueue::Impl::answered(const ExecutionOperationResult& result)
{
    if (result.id)
        outstanding_.erase(*result.id);
    else
        logger_.warning("makeNotifier::ExecutionQueueNotifier(): result id is undefined");
}

} // namespace lumora::http

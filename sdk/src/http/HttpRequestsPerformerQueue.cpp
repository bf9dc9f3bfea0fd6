/*
 * Forwards the queue's public calls to an Impl held by shared_ptr, which it needs because it hands
 * out weak pointers to itself.
 */
#include "lumora/http/HttpRequestsPerformerQueue.h"

#include "http/HttpRequestsPerformerQueueImpl.h"

#include <utility>

namespace lumora::http {

HttpRequestsPerformerQueue::HttpRequestsPerformerQueue(HttpRequestPerformFactory factory, std::int64_t maximum)
    : impl_(std::make_shared<Impl>(std::move(factory), maximum))
{
}

HttpRequestsPerformerQueue::~HttpRequestsPerformerQueue()
{
    // Without a timeout this waits until no request is outstanding; after an earlier stop it
    // returns at once.
    impl_->stop(boost::none);
}

std::unique_ptr<HttpRequestsPerformerQueue::Controller>
HttpRequestsPerformerQueue::add(HttpSimpleRequest request, Callback callback, bool performFlag)
{
    return impl_->add(std::move(request), std::move(callback), performFlag);
}

bool HttpRequestsPerformerQueue::isHandlingThread() const noexcept
{
    return impl_->isHandlingThread();
}

void HttpRequestsPerformerQueue::stop(boost::optional<std::chrono::milliseconds> timeout)
{
    impl_->stop(timeout);
}

} // namespace lumora::http

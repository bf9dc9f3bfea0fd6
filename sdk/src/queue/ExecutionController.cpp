/*
 * Passes control requests for one element, named by its id, to the queue that runs it. The queue
 * is held weakly and locked only for the length of each call; once it is gone, the calls do
 * nothing.
 */
#include "lumora/ExecutionController.h"

#include "lumora/BaseExecutionQueue.h"

#include <utility>

namespace lumora {

ExecutionController::ExecutionController(std::uint64_t id, std::weak_ptr<BaseExecutionQueue> queue)
    : id_(id)
    , queue_(std::move(queue))
{
}

void ExecutionController::pause()
{
    if (auto queue = queue_.lock())
        queue->pause(id_);
}

void ExecutionController::resume()
{
    if (auto queue = queue_.lock())
        queue->resume(id_);
}

void ExecutionController::force()
{
    if (auto queue = queue_.lock())
        queue->force(id_);
}

void ExecutionController::cancel()
{
    if (auto queue = queue_.lock())
        queue->cancel(id_);
}

void ExecutionController::remove()
{
    if (auto queue = queue_.lock())
        queue->remove(id_);
}

} // namespace lumora

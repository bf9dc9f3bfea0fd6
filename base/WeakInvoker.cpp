/*
 * Queues calls to a receiver through a shared, mutex-guarded State that the invoker owns and
 * handles watch weakly.
 */
#include "base/WeakInvoker.h"

#include <QMetaObject>

namespace Base {

bool WeakInvoker::Handle::post(std::function<void()> call) const
{
    const std::shared_ptr<State> state = state_.lock();
    if (!state)
        return false;
    std::lock_guard<std::mutex> lock(state->mutex);
    if (!state->receiver)
        return false;
    // Queued under the lock, so the destructor cannot clear the receiver between the test and this
    // call.
    QMetaObject::invokeMethod(state->receiver, std::move(call), Qt::QueuedConnection);
    return true;
}

WeakInvoker::WeakInvoker(QObject* receiver)
    : state_(std::make_shared<Handle::State>())
{
    state_->receiver = receiver;
}

WeakInvoker::~WeakInvoker()
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->receiver = nullptr;
}

} // namespace Base

#include "app/DecodeQueue.h"

#include "lumora/MakeSharedHelper.h"

#include <QDebug>

#include <exception>
#include <utility>

namespace ViewModel {

std::shared_ptr<DecodeQueue> DecodeQueue::create(std::size_t capacity)
{
    return std::make_shared<MakeSharedHelper<DecodeQueue>>(capacity);
}

DecodeQueue::DecodeQueue(std::size_t capacity)
    : capacity_(capacity > 0 ? capacity : 1)
{
}

void DecodeQueue::post(Job job)
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (closed_)
        return;
    waiting_.push_back(std::move(job));
    startWaiting(lock);
}

void DecodeQueue::close()
{
    std::deque<Job> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
        dropped.swap(waiting_);
    }
}

std::size_t DecodeQueue::running() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return running_;
}

std::size_t DecodeQueue::waiting() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return waiting_.size();
}

void DecodeQueue::release()
{
    std::unique_lock<std::mutex> lock(mutex_);
    --running_;
    startWaiting(lock);
}

void DecodeQueue::startWaiting(std::unique_lock<std::mutex>& lock)
{
    if (starting_)
        return;
    starting_ = true;
    while (running_ < capacity_ && !waiting_.empty()) {
        Job job = std::move(waiting_.front());
        waiting_.pop_front();
        ++running_;
        // The slot keeps the queue alive, so it can always be given back.
        Slot slot(nullptr, [queue = shared_from_this()](void*) { queue->release(); });
        lock.unlock();
        // A job runs from a slot's release too, where nothing may be thrown.
        try {
            job(std::move(slot));
        } catch (const std::exception& error) {
            qWarning().noquote() << "DecodeQueue: a job failed:" << error.what();
        } catch (...) {
            qWarning().noquote() << "DecodeQueue: a job failed";
        }
        job = nullptr;
        lock.lock();
    }
    starting_ = false;
}

} // namespace ViewModel

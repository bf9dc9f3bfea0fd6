#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace ViewModel {

// Lets only a few pictures be decoded ahead of the engine's workers. A job
// gets a slot and holds it, through its decoding and its engine task, until
// the last copy of the slot is gone; the other jobs wait in the order they
// were posted. So memory grows with the few pictures in flight, not with the
// number of pictures in a batch.
class DecodeQueue : public std::enable_shared_from_this<DecodeQueue> {
public:
    using Slot = std::shared_ptr<void>;
    using Job = std::function<void(Slot)>;

    static std::shared_ptr<DecodeQueue> create(std::size_t capacity);

    // Runs the job at once, on the calling thread, when a slot is free;
    // otherwise on the thread that frees the slot it gets.
    void post(Job job);

    // Drops the waiting jobs unrun, and every job posted later: the engine
    // is going away.
    void close();

    std::size_t running() const;
    std::size_t waiting() const;

protected:
    explicit DecodeQueue(std::size_t capacity);

private:
    void release();
    void startWaiting(std::unique_lock<std::mutex>& lock);

    const std::size_t capacity_;
    mutable std::mutex mutex_;
    std::deque<Job> waiting_;
    std::size_t running_ = 0;
    bool closed_ = false;
    // Set while one thread starts jobs: a slot freed meanwhile (a job that
    // gives its slot back at once) is taken up by that thread's loop, not by
    // a nested one.
    bool starting_ = false;
};

} // namespace ViewModel

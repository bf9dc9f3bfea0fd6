#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace ViewModel {

// Lets only a few pictures be decoded ahead of the engine's workers. A job
// gets a slot and holds it, through its decoding and its engine task, until
// the last copy of the slot is gone; the other jobs wait in the order they
// were posted, or their places reserved. A job also names the memory its
// picture takes while it holds the slot: the jobs holding slots stay within
// a budget of bytes, except that one job larger than the budget runs alone.
// So memory grows with the few pictures in flight, not with the number of
// pictures in a batch.
class DecodeQueue : public std::enable_shared_from_this<DecodeQueue> {
public:
    using Slot = std::shared_ptr<void>;
    using Job = std::function<void(Slot)>;
    // A job's turn, taken before its bytes are known: posted, the job waits
    // ahead of the jobs posted after the place was taken. Held unposted, it
    // holds up nothing: a job whose bytes take long to learn does not keep
    // the jobs whose bytes are known waiting.
    using Place = std::shared_ptr<const uint64_t>;

    static std::shared_ptr<DecodeQueue> create(std::size_t capacity, uint64_t budgetBytes = UINT64_MAX);

    // A share of the memory this process may use, from the machine's physical
    // memory and its control groups' limits.
    static uint64_t defaultBudget();
    // The budget for that much physical memory and the control groups found
    // under rootFolder: a quarter of the physical memory within a floor and a
    // ceiling, and no more than a quarter of the least limit. A limit that
    // cannot be read gives the floor.
    static uint64_t budgetFor(uint64_t physicalBytes, const QString& rootFolder);

    // Runs the job at once, on the calling thread, when a slot is free and
    // its bytes fit; otherwise on the thread that frees the room it needs.
    void post(Job job, uint64_t bytes = 0);
    Place reserve();
    // Posts the job in its reserved place, as post does.
    void post(const Place& place, Job job, uint64_t bytes);

    // Changes the budget; jobs that fit now start.
    void setBudget(uint64_t bytes);

    // Drops the waiting jobs unrun, and every job posted later: the engine
    // is going away.
    void close();

    std::size_t running() const;
    // The jobs posted and waiting for room (not the places reserved).
    std::size_t waiting() const;
    // The bytes of the jobs holding slots.
    uint64_t runningBytes() const;

protected:
    DecodeQueue(std::size_t capacity, uint64_t budgetBytes);

private:
    struct Waiting {
        Job job;
        uint64_t bytes;
        uint64_t place = 0;
        bool posted = true;
    };

    void release(uint64_t bytes);
    void forfeit(uint64_t place);
    void startWaiting(std::unique_lock<std::mutex>& lock);
    bool fits(uint64_t bytes) const;

    const std::size_t capacity_;
    mutable std::mutex mutex_;
    uint64_t budget_;
    std::deque<Waiting> waiting_;
    std::size_t running_ = 0;
    uint64_t runningBytes_ = 0;
    bool closed_ = false;
    uint64_t lastPlace_ = 0;
    // Set while one thread starts jobs: a slot freed meanwhile (a job that
    // gives its slot back at once) is taken up by that thread's loop, not by
    // a nested one.
    bool starting_ = false;
};

} // namespace ViewModel

#include "app/DecodeQueue.h"

#include "lumora/MakeSharedHelper.h"
#include "platform/CgroupMemoryLimit.h"

#include <QDebug>

#include <unistd.h>

#include <algorithm>
#include <exception>
#include <utility>

namespace ViewModel {

namespace {

constexpr uint64_t GiB = uint64_t(1) << 30;

} // namespace

std::shared_ptr<DecodeQueue> DecodeQueue::create(std::size_t capacity, uint64_t budgetBytes)
{
    return std::make_shared<MakeSharedHelper<DecodeQueue>>(capacity, budgetBytes);
}

uint64_t DecodeQueue::defaultBudget()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    const uint64_t physical = pages > 0 && pageSize > 0 ? uint64_t(pages) * uint64_t(pageSize) : 0;
    return budgetFor(physical, QStringLiteral("/"));
}

uint64_t DecodeQueue::budgetFor(uint64_t physicalBytes, const QString& rootFolder)
{
    // A quarter of the memory: the rest is the program's, the engine's
    // encoders' and everybody else's. Pictures of a few megapixels are held
    // back by the slots, not by the budget.
    const uint64_t machine = std::min(std::max(physicalBytes / 4, GiB), 8 * GiB);
    // The kernel ends the program when its group goes past the group's limit,
    // however much memory the machine has.
    const auto limit = Platform::CgroupMemoryLimit::read(rootFolder);
    if (!limit.known()) {
        qWarning().noquote() << "DecodeQueue: the memory limit is unknown (" + limit.problem()
                + "), the decode budget is" << GiB / (1 << 20) << "MiB";
        return GiB;
    }
    return std::min(machine, limit.bytes() / 4);
}

DecodeQueue::DecodeQueue(std::size_t capacity, uint64_t budgetBytes)
    : capacity_(capacity > 0 ? capacity : 1)
    , budget_(budgetBytes)
{
}

void DecodeQueue::post(Job job, uint64_t bytes)
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (closed_)
        return;
    waiting_.push_back({std::move(job), bytes});
    startWaiting(lock);
}

DecodeQueue::Place DecodeQueue::reserve()
{
    std::lock_guard<std::mutex> lock(mutex_);
    const uint64_t place = ++lastPlace_;
    if (!closed_)
        waiting_.push_back({nullptr, 0, place, false});
    const std::weak_ptr<DecodeQueue> queue = shared_from_this();
    return Place(new uint64_t(place), [queue](const uint64_t* place) {
        if (const auto owner = queue.lock())
            owner->forfeit(*place);
        delete place;
    });
}

void DecodeQueue::post(const Place& place, Job job, uint64_t bytes)
{
    std::unique_lock<std::mutex> lock(mutex_);
    const auto reserved = std::find_if(waiting_.begin(), waiting_.end(),
        [&place](const Waiting& waiting) { return !waiting.posted && waiting.place == *place; });
    if (closed_ || reserved == waiting_.end())
        return;
    reserved->job = std::move(job);
    reserved->bytes = bytes;
    reserved->posted = true;
    startWaiting(lock);
}

void DecodeQueue::forfeit(uint64_t place)
{
    std::unique_lock<std::mutex> lock(mutex_);
    const auto reserved = std::find_if(waiting_.begin(), waiting_.end(),
        [place](const Waiting& waiting) { return !waiting.posted && waiting.place == place; });
    if (reserved == waiting_.end())
        return;
    waiting_.erase(reserved);
    startWaiting(lock);
}

void DecodeQueue::setBudget(uint64_t bytes)
{
    std::unique_lock<std::mutex> lock(mutex_);
    budget_ = bytes;
    startWaiting(lock);
}

void DecodeQueue::close()
{
    std::deque<Waiting> dropped;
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
    return static_cast<std::size_t>(
        std::count_if(waiting_.begin(), waiting_.end(), [](const Waiting& waiting) { return waiting.posted; }));
}

uint64_t DecodeQueue::runningBytes() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return runningBytes_;
}

void DecodeQueue::release(uint64_t bytes)
{
    std::unique_lock<std::mutex> lock(mutex_);
    --running_;
    runningBytes_ -= bytes;
    startWaiting(lock);
}

// The first job posted goes first: a large picture is not overtaken by
// smaller ones for ever. With nothing running, it starts whatever its size.
bool DecodeQueue::fits(uint64_t bytes) const
{
    return running_ == 0 || (runningBytes_ <= budget_ && bytes <= budget_ - runningBytes_);
}

void DecodeQueue::startWaiting(std::unique_lock<std::mutex>& lock)
{
    if (starting_)
        return;
    starting_ = true;
    while (running_ < capacity_) {
        // Places still unposted are passed over: the jobs before them are
        // those still learning their bytes, a handful at most.
        const auto next = std::find_if(
            waiting_.begin(), waiting_.end(), [](const Waiting& waiting) { return waiting.posted; });
        if (next == waiting_.end() || !fits(next->bytes))
            break;
        Job job = std::move(next->job);
        const uint64_t bytes = next->bytes;
        waiting_.erase(next);
        ++running_;
        runningBytes_ += bytes;
        // The slot keeps the queue alive, so it can always be given back.
        Slot slot(nullptr, [queue = shared_from_this(), bytes](void*) { queue->release(bytes); });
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

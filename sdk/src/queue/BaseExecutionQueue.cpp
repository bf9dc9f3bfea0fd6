/*
 * Runs posted tasks on two worker threads, one for the queue and one for notifications, and gives
 * derived queues hooks around their shutdown. post() fills a thread's task list under its mutex;
 * run() swaps the whole list out and runs it unlocked, so tasks may post more. stop() clears
 * running_ and joins, after which posted tasks are dropped.
 */
#include "lumora/BaseExecutionQueue.h"

#include "lumora/FormatSafe.h"

#include <boost/exception/diagnostic_information.hpp>

#include <utility>

namespace lumora {

BaseExecutionQueue::HandlingThread::HandlingThread(std::string channel, std::string name, const void* owner)
    : logger_(std::move(channel), std::move(name), owner)
{
    // Started in the body, so run() finds the mutex and the task list constructed whatever order
    // the members are declared in.
    thread_ = std::thread([this] { run(); });
    // join() clears the id inside thread_, while this copy keeps it.
    id_ = thread_.get_id();
}

BaseExecutionQueue::HandlingThread::~HandlingThread()
{
    stop(StopMode::FinishPending);
}

void BaseExecutionQueue::HandlingThread::post(Task task)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!running_.load())
        return; // the task is destroyed with its captures once the lock is released
    tasks_.push_back(std::move(task));
    wakeUp_.notify_one();
}

void BaseExecutionQueue::HandlingThread::stop(StopMode mode)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Only the first call sets the mode; later ones return at once, so the destructor may
        // follow an explicit stop.
        if (!running_.load())
            return;
        mode_ = mode;
        // Changed under the mutex, so run() cannot miss the wake-up between testing its condition
        // and going to sleep.
        running_.store(false);
        wakeUp_.notify_one();
    }
    // Joined without the lock, since run() needs the mutex to finish. The call must come from
    // another thread: a thread cannot join itself.
    if (thread_.joinable())
        thread_.join();
}

void BaseExecutionQueue::HandlingThread::run()
{
    logger_.info("started");
    std::vector<Task> batch;
    while (running_.load()) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wakeUp_.wait(lock, [this] { return !running_.load() || !tasks_.empty(); });
            batch.swap(tasks_);
        }
        // A batch already taken is run to its end in either mode; mode_ decides only about tasks
        // still in tasks_ after the loop.
        runBatch(batch);
    }
    logger_.info("finishing");

    std::unique_lock<std::mutex> lock(mutex_);
    if (mode_ == StopMode::FinishPending) {
        while (!tasks_.empty()) {
            batch.swap(tasks_);
            lock.unlock();
            runBatch(batch);
            lock.lock();
        }
    }
    // Dropped tasks are destroyed outside the lock: their captures may post.
    std::vector<Task> dropped;
    dropped.swap(tasks_);
    lock.unlock();
    dropped.clear();

    logger_.info("finished");
}

void BaseExecutionQueue::HandlingThread::runBatch(std::vector<Task>& batch)
{
    for (auto& task : batch)
        runTask(task);
    // Must happen before the next swap, which hands the contents of batch to tasks_: tasks left in
    // it would run a second time.
    batch.clear();
}

void BaseExecutionQueue::HandlingThread::runTask(Task& task)
{
    // An exception leaving the thread function would end the process. Caught here, it costs just
    // this task, and an empty task is reported the same way.
    try {
        if (!task)
            throw std::bad_function_call();
        task();
    } catch (...) {
        logger_.warningFormat("Error occurred while processing event. Error: %1%",
                              boost::current_exception_diagnostic_information(true));
    }
}

BaseExecutionQueue::BaseExecutionQueue(std::string channel, std::string className)
    : logger_(channel, std::move(className), this)
    , queueThread_(channel, "QueueHandlingThread", this)
    , notificationThread_(channel, "NotificationHandlingThread", this)
{
}

BaseExecutionQueue::~BaseExecutionQueue()
{
    // Only the hooks of this class run here; the derived part is gone.
    BaseExecutionQueue::onStopThreads(StopMode::FinishPending);
    queueThread_.stop(StopMode::FinishPending);
    notificationThread_.stop(StopMode::FinishPending);
    BaseExecutionQueue::onThreadsStopped(StopMode::FinishPending);
}

void BaseExecutionQueue::stopThreads(StopMode mode)
{
    onStopThreads(mode);
    // The queue thread goes first, so its last tasks can still post to the notification thread; in
    // the opposite order those posts would be dropped.
    queueThread_.stop(mode);
    notificationThread_.stop(mode);
    onThreadsStopped(mode);
}

void BaseExecutionQueue::onStopThreads(StopMode)
{
}

void BaseExecutionQueue::onThreadsStopped(StopMode)
{
}

const char* BaseExecutionQueue::stateName(ExecutionElementState state) noexcept
{
    switch (state) {
    case ExecutionElementState::Initial: return "Initial";
    case ExecutionElementState::Pending: return "Pending";
    case ExecutionElementState::Active: return "Active";
    case ExecutionElementState::Paused: return "Paused";
    case ExecutionElementState::InitialPaused: return "InitialPaused";
    case ExecutionElementState::Canceled: return "Canceled";
    case ExecutionElementState::Removed: return "Removed";
    case ExecutionElementState::Finished: return "Finished";
    case ExecutionElementState::Error: return "Error";
    }
    // Reached only by a value outside the enumerators.
    return "Unknown";
}

bool BaseExecutionQueue::isStarted(ExecutionElementState state) noexcept
{
    // Ended states such as Canceled and Error count as started too, and so does Paused, but not
    // InitialPaused.
    return state != ExecutionElementState::Initial && state != ExecutionElementState::Pending
        && state != ExecutionElementState::InitialPaused;
}

const std::string& BaseExecutionQueue::forceOptionKey()
{
    static const std::string key = "__force__";
    return key;
}

std::weak_ptr<BaseExecutionQueue> BaseExecutionQueue::weakSelf()
{
    // Empty unless a shared_ptr owns the queue, hence also during construction and destruction.
    auto self = weak_from_this();
    if (self.expired())
        throw std::bad_weak_ptr();
    return self;
}

} // namespace lumora

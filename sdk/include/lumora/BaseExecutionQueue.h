#pragma once

#include "lumora/ExecutionElementState.h"
#include "lumora/Logger.h"
#include "lumora/StdInheritableEnableSharedFromThis.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lumora {

// The untyped part of an execution queue: its logger and its two handling
// threads. Every change of the element bookkeeping runs on the queue thread,
// every result reaches its owner on the notification thread.
class BaseExecutionQueue : public std_inheritable_enable_shared_from_this<BaseExecutionQueue> {
public:
    enum class StopMode : std::int32_t {
        FinishPending = 0,
        DiscardPending = 1,
    };

    // One thread that runs posted tasks one at a time, in posting order.
    class HandlingThread {
    public:
        using Task = std::function<void()>;

        // owner only tags the thread's log lines.
        HandlingThread(std::string channel, std::string name, const void* owner);
        ~HandlingThread();
        HandlingThread(const HandlingThread&) = delete;
        HandlingThread& operator=(const HandlingThread&) = delete;

        // Keeps the task when the thread runs; otherwise drops it.
        void post(Task task);
        // Stops and joins the thread; never call it from the thread itself.
        void stop(StopMode mode);
        bool isRunning() const noexcept { return running_.load(); }
        // Whether the caller is this thread.
        bool isCurrent() const noexcept { return std::this_thread::get_id() == id_; }

    private:
        void run();
        void runTask(Task& task);
        void runBatch(std::vector<Task>& batch);

        logger_t<1> logger_;
        std::atomic<bool> running_{true};
        StopMode mode_ = StopMode::FinishPending;
        std::mutex mutex_;
        std::condition_variable wakeUp_;
        std::vector<Task> tasks_;
        std::thread thread_;
        std::thread::id id_; // kept after the join, for isCurrent
    };

    BaseExecutionQueue(std::string channel, std::string className);
    virtual ~BaseExecutionQueue();
    BaseExecutionQueue(const BaseExecutionQueue&) = delete;
    BaseExecutionQueue& operator=(const BaseExecutionQueue&) = delete;

    // Stops both threads, then clears the elements. Returns when both threads
    // have ended; call it from neither of them.
    void stopThreads(StopMode mode);
    // Whether the caller is one of the two handling threads.
    bool isHandlingThread() const noexcept { return queueThread_.isCurrent() || notificationThread_.isCurrent(); }

    virtual void onStopThreads(StopMode mode);
    virtual void onThreadsStopped(StopMode mode);
    virtual void pause(std::uint64_t id) = 0;
    virtual void resume(std::uint64_t id) = 0;
    virtual void force(std::uint64_t id) = 0;
    virtual void cancel(std::uint64_t id) = 0;
    virtual void remove(std::uint64_t id) = 0;

    // Names a state for log lines; "Unknown" for any other value.
    static const char* stateName(ExecutionElementState state) noexcept;
    // False for Initial, Pending and InitialPaused.
    static bool isStarted(ExecutionElementState state) noexcept;
    // The option a forced creation finds set to "1".
    static const std::string& forceOptionKey();

protected:
    // The weak self-reference; throws std::bad_weak_ptr when no shared
    // pointer owns the queue.
    std::weak_ptr<BaseExecutionQueue> weakSelf();

    logger_t<1> logger_;
    HandlingThread queueThread_;
    HandlingThread notificationThread_;
};

} // namespace lumora

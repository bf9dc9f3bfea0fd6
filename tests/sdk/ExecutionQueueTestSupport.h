#pragma once

#include "lumora/ExecutionQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace lumora::test {

// An element type that only records what the queue does with it.
struct TestEntity {
    int label = 0;
    ExecutionQueueNotifier notifier;
    KeyValueMap options;
    // Atomic because the queue and the test can touch it from different threads.
    std::atomic<int> cancels{0};

    void cancel() { ++cancels; }
    // Reports without an error and sends the label as payload. Only one state is given, and the
    // owner finds it as both the previous and the new state.
    void report(ExecutionElementState state) { notifier(ExecutionOperationResult(state, false, label)); }
};

// Every entity made by the create functions of one test, in creation order.
class EntityLog {
public:
    void add(std::shared_ptr<TestEntity> entity)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        entities_.push_back(std::move(entity));
    }
    // Returns a copy, so the caller can loop without holding the lock; the copy keeps the entities
    // alive for as long as it exists.
    std::vector<std::shared_ptr<TestEntity>> all() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return entities_;
    }
    // Returns the first match in creation order, or null when no such entity was created. Clear
    // the log before reusing a label.
    std::shared_ptr<TestEntity> byLabel(int label) const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& e : entities_)
            if (e->label == label)
                return e;
        return nullptr;
    }
    std::size_t size() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return entities_.size();
    }
    // Gives up the log's share in the entities; a test that checks whether the queue released one
    // has to do this first.
    void clear()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        entities_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<TestEntity>> entities_;
};

// An owner that records every result and the thread it arrived on.
class Owner {
public:
    // The function keeps a plain pointer to this object, so the owner must outlive every delivery.
    ExecutionQueueNotifier function()
    {
        return [this](ExecutionOperationResult result) {
            // One lock covers both vectors, so threads_[i] belongs to results_[i].
            std::lock_guard<std::mutex> lock(mutex_);
            threads_.push_back(std::this_thread::get_id());
            results_.push_back(std::move(result));
        };
    }
    std::vector<ExecutionOperationResult> results() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return results_;
    }
    std::vector<std::thread::id> threads() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return threads_;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        results_.clear();
        threads_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<ExecutionOperationResult> results_;
    std::vector<std::thread::id> threads_;
};

// A queue whose tests can wait for its threads and look at its element list.
class TestQueue : public ExecutionQueue<TestEntity, std::shared_ptr> {
public:
    using Base = ExecutionQueue<TestEntity, std::shared_ptr>;

    // The tests pass -1 for no limit and 0 for no slot at all.
    TestQueue(std::int64_t maximum, std::string channel = "async")
        : Base(std::move(channel), "TestQueue", maximum)
    {
    }

    // Operations need a shared owner: on a queue held in any other way they throw
    // std::bad_weak_ptr.
    static std::shared_ptr<TestQueue> create(std::int64_t maximum, std::string channel = "async")
    {
        return std::make_shared<TestQueue>(maximum, std::move(channel));
    }

    // The log is captured by reference and must outlive the last call of the create function.
    // Without an owner the notify function stays empty.
    static ElementDescription describe(int label, EntityLog& log, ExecutionQueueNotifier owner = {})
    {
        ElementDescription description;
        description.create = [label, &log](ExecutionQueueNotifier notifier, KeyValueMap&& options) {
            auto entity = std::make_shared<TestEntity>();
            entity->label = label;
            entity->notifier = std::move(notifier);
            entity->options = std::move(options);
            log.add(entity);
            return entity;
        };
        description.notify = std::move(owner);
        return description;
    }

    // Runs the function on the queue thread and returns its value.
    template <class F>
    auto onQueueThread(F function) -> decltype(function())
    {
        return runOn(queueThread_, std::move(function));
    }

    template <class F>
    auto onNotificationThread(F function) -> decltype(function())
    {
        return runOn(notificationThread_, std::move(function));
    }

    // Waits until every reaction posted so far between the two threads is done.
    void settle()
    {
        // One round waits for the queue thread and then for the notification thread. A function
        // that the second posts back to the first is caught by the next round; a chain longer than
        // three rounds would need a higher count.
        for (int i = 0; i < 3; ++i) {
            onQueueThread([] {});
            onNotificationThread([] {});
        }
    }

    std::optional<ExecutionElementState> stateOf(std::uint64_t id)
    {
        // The return type is spelled out because the two return statements have different types.
        return onQueueThread([this, id]() -> std::optional<ExecutionElementState> {
            auto found = index_.find(id);
            if (found == index_.end())
                return std::nullopt;
            return found->second->state;
        });
    }

    std::vector<std::uint64_t> order()
    {
        return onQueueThread([this] {
            std::vector<std::uint64_t> ids;
            for (auto& e : elements_)
                ids.push_back(e.id);
            return ids;
        });
    }

    std::size_t size()
    {
        return onQueueThread([this] { return elements_.size(); });
    }

    // Only after the threads have stopped.
    std::size_t sizeAfterStop() const { return elements_.size() + index_.size(); }

    // Bypasses the queue's own rules, so nobody is notified and no check runs. The id must be in
    // the list, as at() throws otherwise.
    void setState(std::uint64_t id, ExecutionElementState state)
    {
        onQueueThread([this, id, state] { index_.at(id)->state = state; });
    }

    std::thread::id queueThreadId()
    {
        return onQueueThread([] { return std::this_thread::get_id(); });
    }

    std::thread::id notificationThreadId()
    {
        return onNotificationThread([] { return std::this_thread::get_id(); });
    }

private:
    // Must not be called from the thread it posts to: the function would wait behind its own
    // caller until the time limit.
    template <class F>
    auto runOn(HandlingThread& thread, F function) -> decltype(function())
    {
        using R = decltype(function());
        // Shared, so the posted function still has a promise to fulfil when the caller has already
        // given up waiting.
        auto promise = std::make_shared<std::promise<R>>();
        auto future = promise->get_future();
        thread.post([promise, function]() mutable {
            if constexpr (std::is_void_v<R>) {
                function();
                promise->set_value();
            } else {
                promise->set_value(function());
            }
        });
        // Turns a stuck thread into a failed test instead of a run that hangs.
        if (future.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
            throw std::runtime_error("handling thread did not answer");
        return future.get();
    }
};

// Polls the condition until it holds or the time has passed.
template <class Condition>
bool eventually(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The condition is tested before the time, so it is evaluated at least once even with a
    // timeout of zero.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace lumora::test

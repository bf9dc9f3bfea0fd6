/*
 * Starts queued elements under a concurrency limit and moves their records through their states on
 * one queue thread. Callers reach the list through posted tasks, and checkQueue() walks it to
 * start what the free slots allow. Results travel the other way: an element's notifier posts to
 * the notification thread, where notify() may post an erase or a recheck back to the queue thread
 * and then calls the owner. Tasks and notifiers carry a weak reference and lock it before they use
 * the raw pointer, so they do nothing once the queue is gone.
 */
#pragma once

#include "lumora/BaseExecutionQueue.h"
#include "lumora/ExecutionController.h"
#include "lumora/ExecutionElementState.h"
#include "lumora/ExecutionOperationResult.h"
#include "lumora/ExecutionQueueNotifier.h"
#include "lumora/KeyValueMap.h"

#include <boost/exception/diagnostic_information.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace lumora {

// Runs its elements with at most `maximum` of them Active at once (-1: no limit).
// The element list is touched only on the queue thread, so it needs no lock.
template <class T, template <class...> class P>
class ExecutionQueue : public BaseExecutionQueue {
public:
    using EntityPtr = P<T>;
    using CreateFunction = std::function<EntityPtr(ExecutionQueueNotifier, KeyValueMap&&)>;
    using PreCheck = std::function<ExecutionOperationResult()>;
    using PostCheck = std::function<ExecutionOperationResult(EntityPtr&)>;

    // Pre-checks run before create, post-checks receive the entity it made. Empty functions in
    // either list are skipped, and the first result with error set drops the element. An element
    // that already has its entity is not checked again.
    struct ElementDescription {
        CreateFunction create;
        ExecutionQueueNotifier notify;
        std::vector<PreCheck> preChecks;
        std::vector<PostCheck> postChecks;
    };

    // Destroying a record releases the entity before the description.
    struct Element {
        std::uint64_t id;
        ElementDescription description;
        // Must stay declared after description: members are destroyed in reverse order, which is
        // what releases the entity first.
        EntityPtr entity;
        ExecutionElementState state = ExecutionElementState::Initial;
    };

    ExecutionQueue(std::string channel, std::string className, std::int64_t maximum)
        : BaseExecutionQueue(std::move(channel), std::move(className))
        , maximum_(maximum)
    {
    }

    ~ExecutionQueue() override
    {
        // The index goes first, since its iterators would dangle once the records are popped. An
        // entity that reports while it is destroyed here reaches nobody: the notifier can no
        // longer lock the queue.
        index_.clear();
        while (!elements_.empty())
            elements_.pop_front();
    }

    // Returns at once; the element enters the list on the queue thread.
    std::shared_ptr<ExecutionController> add(ElementDescription&& description)
    {
        auto weak = weakSelf();
        // The first id is 1. The counter is atomic because add() runs on the caller's thread, and
        // several callers may add at once.
        const std::uint64_t id = ++idCounter_;
        // Wrapped before the description is handed over, so the create function also receives the
        // forwarding notifier and not the owner's own. The wrapper is non-empty even if the owner
        // gave none; notify() tests for that.
        description.notify = makeForwardingNotifier(id, weak, std::move(description.notify));
        // The raw pointer supplies the derived type that the weak base reference lacks; it may be
        // used only while locked holds the queue.
        queueThread_.post([self = this, weak, id, description = std::move(description)]() mutable {
            if (auto locked = weak.lock())
                self->enterElement(id, std::move(description));
        });
        // The element's entry is posted before the controller exists, so no operation made through
        // the controller can be posted ahead of it.
        return std::make_shared<ExecutionController>(id, weak);
    }

    void pause(std::uint64_t id) override { postOperation(id, &ExecutionQueue::doPause); }
    void resume(std::uint64_t id) override { postOperation(id, &ExecutionQueue::doResume); }
    void force(std::uint64_t id) override { postOperation(id, &ExecutionQueue::doForce); }
    void cancel(std::uint64_t id) override { postOperation(id, &ExecutionQueue::doCancel); }
    void remove(std::uint64_t id) override { postOperation(id, &ExecutionQueue::doRemove); }

    void onThreadsStopped(StopMode mode) override
    {
        // Touches the list outside a queue task, so no such task may run at the same time. Ids
        // used afterwards are simply not found.
        index_.clear();
        while (!elements_.empty())
            elements_.pop_front();
        onCleared(mode);
    }

    // Hook for derived queues, called after all records have been destroyed.
    virtual void onCleared(StopMode) {}

protected:
    using ElementList = std::list<Element>;
    using Position = typename ElementList::iterator;

    // Tasks keep the queue alive only while they run.
    void postOperation(std::uint64_t id, void (ExecutionQueue::*operation)(std::uint64_t))
    {
        // Only the id travels with the task, not a pointer to the record: the element may be
        // erased before the task runs, and each operation looks it up again.
        auto weak = weakSelf();
        queueThread_.post([self = this, weak, id, operation]() {
            if (auto locked = weak.lock())
                (self->*operation)(id);
        });
    }

    // Builds the function through which an element reports. It holds the queue weakly because the
    // record that stores it belongs to the queue; a strong reference would be a cycle that keeps
    // the queue alive.
    ExecutionQueueNotifier makeForwardingNotifier(std::uint64_t id, std::weak_ptr<BaseExecutionQueue> weak,
                                                  ExecutionQueueNotifier owner)
    {
        return [self = this, id, weak, owner = std::move(owner)](ExecutionOperationResult result) {
            auto locked = weak.lock();
            if (!locked)
                return;
            // The owner's function is copied into the task, so the result can still be delivered
            // after the record and its notifier are erased. The task locks again, because the
            // queue may go between posting and running; the result is then dropped.
            self->notificationThread_.post(
                [self, id, weak, owner, result = std::move(result)]() mutable {
                    if (auto queue = weak.lock())
                        self->notify(id, owner, std::move(result));
                });
        };
    }

    void enterElement(std::uint64_t id, ElementDescription&& description)
    {
        elements_.push_back(Element{id, std::move(description), EntityPtr(), ExecutionElementState::Initial});
        index_[id] = std::prev(elements_.end());
        // Both passes cover the whole list, not just the new element. Initial elements get free
        // slots before Pending ones. With a maximum of 1, B active, A Pending and C just added,
        // the end of B starts C, and A waits on.
        checkQueue(ExecutionElementState::Initial, false);
        checkQueue(ExecutionElementState::Pending, false);
    }

    // Counted from the states each time, so the operations that change a state have no separate
    // counter to keep in step. Paused, Canceled and Removed records take no slot, even while their
    // entity still exists.
    std::int64_t countActive() const
    {
        std::int64_t count = 0;
        for (const auto& element : elements_)
            if (element.state == ExecutionElementState::Active)
                ++count;
        return count;
    }

    // With a maximum of 3, two active elements leave a slot and three do not. A maximum of 0 lets
    // nothing start unless it is forced.
    bool slotFree(std::int64_t active) const { return maximum_ == -1 || active < maximum_; }

    // Walks from the front and starts elements in the given state until the slots run out. A
    // forced walk lets the front element pass the limit, and only that one: with a maximum of 1
    // and one active, it starts as the second, and the walk stops at the next element.
    void checkQueue(ExecutionElementState state, bool forced)
    {
        logger_.debugFormat("Checking queue: state: %1%; force: %2%; size: %3%", stateName(state),
                            forced ? "yes" : "no", elements_.size());
        if (elements_.empty())
            return;
        std::int64_t active = countActive();
        bool first = true;
        for (auto it = elements_.begin(); it != elements_.end();) {
            if (!slotFree(active) && !(forced && first))
                break;
            // An element that is skipped or fails leaves active as it was, so its slot goes to a
            // later one.
            auto [started, next] = createElement(it, state, forced && first);
            first = false;
            if (started)
                ++active;
            // The position comes from createElement() because that call may have erased the
            // current record; advancing the old iterator would then be invalid.
            it = next;
        }
    }

    // Returns whether the element became Active and where the walk goes on.
    std::pair<bool, Position> createElement(Position it, ExecutionElementState state, bool forced)
    {
        Element& element = *it;
        if (element.state != state)
            return {false, std::next(it)};

        // A Pending element that was paused after its start still has its entity; it skips checks
        // and creation and just becomes Active.
        if (!element.entity) {
            for (auto& check : element.description.preChecks) {
                if (!check)
                    continue;
                auto result = check();
                if (result.error)
                    return {false, failCheck(it, std::move(result), "Queue element:%1% failed pre-check function")};
            }
            if (element.description.create)
                element.entity = createEntity(element, forced);
            if (element.entity) {
                for (auto& check : element.description.postChecks) {
                    if (!check)
                        continue;
                    auto result = check(element.entity);
                    if (result.error)
                        return {false,
                                failCheck(it, std::move(result), "Queue element:%1% failed post-check function")};
                }
            }
        }

        if (element.entity) {
            if (element.state == ExecutionElementState::Pending)
                logger_.infoFormat("Queue element:%1% was pended, resume it", element.id);
            element.state = ExecutionElementState::Active;
            return {true, std::next(it)};
        }

        // Reached when there is no create function, or when it threw or returned an empty pointer.
        logger_.warningFormat("Queue element:%1% was NOT created", element.id);
        if (element.description.notify)
            element.description.notify(ExecutionOperationResult(element.state, ExecutionElementState::Error, true));
        // Erased here at once; the Error result later posts a second erase, which finds nothing
        // and only rechecks the queue.
        return {false, erase(it)};
    }

    // A create function that throws counts as one that made nothing, so that a
    // failing element cannot hold up the elements behind it.
    EntityPtr createEntity(Element& element, bool forced)
    {
        logger_.infoFormat("Creating queue element:%1%", element.id);
        KeyValueMap options;
        // The option is present only for a forced start, so a create function can tell the two
        // apart by the key.
        if (forced)
            options[forceOptionKey()] = "1";
        EntityPtr entity;
        try {
            entity = element.description.create(element.description.notify, std::move(options));
        } catch (...) {
            // The diagnostic text is taken from the exception in flight, so this call has to stay
            // inside the handler.
            logger_.warningFormat("Queue element:%1% create function failed. Error: %2%", element.id,
                                  boost::current_exception_diagnostic_information(true));
            return EntityPtr();
        }
        if (entity)
            logger_.infoFormat("Queue element:%1% was created", element.id);
        return entity;
    }

    // Drops an element whose check failed. Both states are overwritten with the record's own, so
    // the owner recognises the failure by the error flag, while the payload set by the check is
    // kept. The line must be a format with one place for the id.
    Position failCheck(Position it, ExecutionOperationResult result, const char* line)
    {
        Element& element = *it;
        result.previousState = element.state;
        result.state = element.state;
        logger_.warningFormat(line, element.id);
        // Has to come before the erase, which destroys the notifier along with the record.
        if (element.description.notify)
            element.description.notify(std::move(result));
        return erase(it);
    }

    Position erase(Position it)
    {
        // The index entry goes first, because the id is read from the record that the next step
        // destroys.
        index_.erase(it->id);
        return elements_.erase(it);
    }

    // The pointer stays valid while other records are added, moved or erased, but not past the
    // erase of this one.
    Element* find(std::uint64_t id)
    {
        auto found = index_.find(id);
        return found == index_.end() ? nullptr : &*found->second;
    }

    void notifyElement(Element& element, ExecutionElementState previous, ExecutionElementState current)
    {
        if (element.description.notify)
            element.description.notify(ExecutionOperationResult(previous, current));
    }

    void doPause(std::uint64_t id)
    {
        Element* element = find(id);
        if (!element) {
            logger_.warningFormat("pause: element:%1% is not found", id);
            return;
        }
        switch (element->state) {
        case ExecutionElementState::Initial:
            logger_.infoFormat("pause: element:%1% is paused and was not started", id);
            element->state = ExecutionElementState::InitialPaused;
            notifyElement(*element, ExecutionElementState::Initial, ExecutionElementState::InitialPaused);
            break;
        case ExecutionElementState::Pending:
            logger_.infoFormat("pause: element:%1% is paused and was pended", id);
            element->state = ExecutionElementState::Paused;
            notifyElement(*element, ExecutionElementState::Pending, ExecutionElementState::Paused);
            break;
        case ExecutionElementState::Active:
            logger_.infoFormat("pause: element:%1% is paused", id);
            // Only the record changes: the entity is not called and no result is sent from here.
            // The queue is rechecked when a result with state Paused comes in.
            element->state = ExecutionElementState::Paused;
            break;
        case ExecutionElementState::Paused:
        case ExecutionElementState::InitialPaused:
        case ExecutionElementState::Canceled:
        case ExecutionElementState::Removed:
        case ExecutionElementState::Finished:
        case ExecutionElementState::Error:
            logger_.infoFormat("pause: element:%1% was in '%2%' state", id, stateName(element->state));
            break;
        default:
            logger_.infoFormat("pause: element:%1% is in unknown state", id);
            break;
        }
    }

    void doResume(std::uint64_t id)
    {
        auto found = index_.find(id);
        if (found == index_.end()) {
            logger_.errorFormat("resume: element:%1% is not found", id);
            return;
        }
        Position it = found->second;
        Element& element = *it;
        switch (element.state) {
        case ExecutionElementState::Paused:
            // The element itself is still Paused and so not counted. With a maximum of 2 and one
            // active it becomes Active at once; with two active it has to wait.
            if (slotFree(countActive())) {
                logger_.infoFormat("resume: element:%1% is resumed", id);
                element.state = ExecutionElementState::Active;
            } else {
                logger_.infoFormat("resume: element:%1% is pended to start", id);
                element.state = ExecutionElementState::Pending;
                // Moves the record behind all others, so elements already Pending get a slot
                // before it. Splicing relinks the node without copying it, so the reference and
                // the index entry stay valid.
                elements_.splice(elements_.end(), elements_, it);
                notifyElement(element, ExecutionElementState::Paused, ExecutionElementState::Pending);
            }
            break;
        case ExecutionElementState::InitialPaused:
            logger_.infoFormat("resume: element:%1% is resumed but was not started", id);
            element.state = ExecutionElementState::Initial;
            notifyElement(element, ExecutionElementState::InitialPaused, ExecutionElementState::Initial);
            break;
        case ExecutionElementState::Initial:
        case ExecutionElementState::Pending:
        case ExecutionElementState::Active:
        case ExecutionElementState::Canceled:
        case ExecutionElementState::Removed:
        case ExecutionElementState::Finished:
        case ExecutionElementState::Error:
            logger_.infoFormat("resume: element:%1% is in '%2%' state", id, stateName(element.state));
            break;
        default:
            logger_.infoFormat("resume: element:%1% is in unknown state", id);
            break;
        }
    }

    void doCancel(std::uint64_t id)
    {
        Element* element = find(id);
        if (!element) {
            logger_.errorFormat("cancel: element:%1% is not found", id);
            return;
        }
        const ExecutionElementState old = element->state;
        switch (old) {
        case ExecutionElementState::Initial:
        case ExecutionElementState::InitialPaused:
            logger_.infoFormat("cancel: element:%1% is canceled and was in '%2%' state", id, stateName(old));
            element->state = ExecutionElementState::Canceled;
            // No entity exists yet that could report, so the queue sends the result itself; that
            // result also leads to the erase of the record.
            notifyElement(*element, old, ExecutionElementState::Canceled);
            break;
        case ExecutionElementState::Pending:
        case ExecutionElementState::Active:
        case ExecutionElementState::Paused:
            logger_.infoFormat("cancel: element:%1% is canceled and was in '%2%' state", id, stateName(old));
            if (element->entity)
                element->entity->cancel();
            // The record stays in the list until a final result arrives for it. It no longer
            // counts as active, but no walk is started from here.
            element->state = ExecutionElementState::Canceled;
            break;
        case ExecutionElementState::Canceled:
        case ExecutionElementState::Removed:
        case ExecutionElementState::Finished:
        case ExecutionElementState::Error:
            logger_.infoFormat("cancel: element:%1% is in '%2%' state", id, stateName(old));
            break;
        default:
            logger_.infoFormat("cancel: element:%1% is in unknown state", id);
            break;
        }
    }

    void doRemove(std::uint64_t id)
    {
        Element* element = find(id);
        if (!element) {
            logger_.errorFormat("remove: element:%1% is not found", id);
            return;
        }
        const ExecutionElementState old = element->state;
        switch (old) {
        case ExecutionElementState::Initial:
        case ExecutionElementState::InitialPaused:
            logger_.infoFormat("remove: element:%1% is removed and was in '%2%' state", id, stateName(old));
            element->state = ExecutionElementState::Removed;
            notifyElement(*element, old, ExecutionElementState::Removed);
            break;
        case ExecutionElementState::Pending:
        case ExecutionElementState::Active:
        case ExecutionElementState::Paused:
            // The entity is not told and keeps running until it reports.
            logger_.infoFormat("remove: element:%1% is removed and was in '%2%' state", id, stateName(old));
            element->state = ExecutionElementState::Removed;
            break;
        case ExecutionElementState::Canceled:
        case ExecutionElementState::Removed:
        case ExecutionElementState::Finished:
        case ExecutionElementState::Error:
            logger_.infoFormat("remove: element:%1% is in '%2%' state", id, stateName(old));
            break;
        default:
            logger_.infoFormat("remove: element:%1% is in unknown state", id);
            break;
        }
    }

    void doForce(std::uint64_t id)
    {
        auto found = index_.find(id);
        if (found == index_.end()) {
            logger_.warningFormat("force: element:%1% was't put to front, it is not found", id);
            return;
        }
        Position it = found->second;
        // The move happens in any state, also for an element that is already running. It must
        // precede the walk, because a forced walk favours whatever stands at the front.
        elements_.splice(elements_.begin(), elements_, it);
        logger_.infoFormat("force: element:%1% was put to front", id);
        const ExecutionElementState state = it->state;
        // The element's own state is passed on, since createElement() skips records in any other
        // state.
        if (!isStarted(state))
            checkQueue(state, true);
    }

    // Runs on the notification thread: posts the queue's reaction first, then
    // hands the result to the owner.
    void notify(std::uint64_t id, const ExecutionQueueNotifier& owner, ExecutionOperationResult result)
    {
        logger_.debugFormat("notify element:%1% state:%2%", id, stateName(result.state));
        switch (result.state) {
        case ExecutionElementState::Paused:
            // The record was already changed by the operation; this lets waiting elements use the
            // slot a pause has freed.
            postRecheck();
            break;
        case ExecutionElementState::Canceled:
        case ExecutionElementState::Removed:
        case ExecutionElementState::Finished:
        case ExecutionElementState::Error:
            postErase(id);
            break;
        default:
            break;
        }
        if (owner) {
            // The owner may serve several elements with one function, so the id tells it which one
            // reported.
            result.id = id;
            owner(std::move(result));
        }
    }

    void recheck()
    {
        checkQueue(ExecutionElementState::Initial, false);
        checkQueue(ExecutionElementState::Pending, false);
    }

    void postRecheck()
    {
        std::weak_ptr<BaseExecutionQueue> weak = weak_from_this();
        queueThread_.post([self = this, weak]() {
            if (auto locked = weak.lock())
                self->recheck();
        });
    }

    // Erases the record if it is still there and rechecks in either case. A missing record is
    // normal: a failed creation has erased it already, and an entity may report more than one
    // final state.
    void postErase(std::uint64_t id)
    {
        std::weak_ptr<BaseExecutionQueue> weak = weak_from_this();
        queueThread_.post([self = this, weak, id]() {
            auto locked = weak.lock();
            if (!locked)
                return;
            auto found = self->index_.find(id);
            if (found != self->index_.end())
                self->erase(found->second);
            self->recheck();
        });
    }

    ElementList elements_;
    // Finds a record by id without a walk. The iterators hold because list nodes keep their place
    // in memory through insertions and splices; erase() keeps both containers in step.
    std::unordered_map<std::uint64_t, Position> index_;
    std::int64_t maximum_;
    std::atomic<std::uint64_t> idCounter_{0};
};

} // namespace lumora

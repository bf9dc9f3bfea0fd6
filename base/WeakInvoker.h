#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <mutex>

namespace Base {

// Lets any thread queue a call to a QObject that may be destroyed meanwhile.
// The object keeps the invoker as a member; a thread keeps a Handle. A call
// posted through a handle runs on the object's thread while the object
// lives, and is dropped once the invoker is gone (QObject's destructor
// discards calls still queued).
class WeakInvoker {
public:
    class Handle {
    public:
        Handle() = default;
        // False when the object was gone; the call is then dropped.
        bool post(std::function<void()> call) const;

    private:
        friend class WeakInvoker;
        struct State;
        explicit Handle(std::weak_ptr<State> state) : state_(std::move(state)) {}
        std::weak_ptr<State> state_;
    };

    explicit WeakInvoker(QObject* receiver);
    // Waits for a post running on another thread, then refuses later ones.
    ~WeakInvoker();
    WeakInvoker(const WeakInvoker&) = delete;
    WeakInvoker& operator=(const WeakInvoker&) = delete;

    Handle handle() const { return Handle(state_); }

private:
    std::shared_ptr<Handle::State> state_;
};

struct WeakInvoker::Handle::State {
    std::mutex mutex;
    QObject* receiver = nullptr;
};

} // namespace Base

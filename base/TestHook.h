#pragma once

#include <functional>
#include <mutex>
#include <utility>

namespace Base {

// A function a test sets to be called inside the program's work, from any
// thread (one that throws stands for a failing step); empty for none. Kept
// as a static of the code it is called from.
template <class... Args>
class TestHook {
public:
    void set(std::function<void(Args...)> hook)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        hook_ = std::move(hook);
    }

    std::function<void(Args...)> get() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return hook_;
    }

    // Calls the hook set, outside the lock, so that it may set another.
    void operator()(Args... args) const
    {
        if (const std::function<void(Args...)> hook = get())
            hook(std::forward<Args>(args)...);
    }

private:
    mutable std::mutex mutex_;
    std::function<void(Args...)> hook_;
};

} // namespace Base

#pragma once

#include "lumora/AsyncContext.h"

#include <memory>
#include <tuple>
#include <utility>

namespace lumora {

// Wraps a completion so that each call of the wrapper runs the completion later
// on the context's working executor. The context is held weakly: once it is
// gone, calls are dropped without a trace.
template <class F>
class AsyncContextBinder {
public:
    AsyncContextBinder(std::weak_ptr<AsyncContext> context, F function)
        : context_(std::move(context)), function_(std::move(function))
    {
    }

    template <class... Args>
    void operator()(Args... args) const
    {
        std::shared_ptr<AsyncContext> context = context_.lock();
        if (!context)
            return;
        context->post(Call<Args...>{function_, std::tuple<Args...>(std::move(args)...)});
    }

private:
    template <class... Args>
    struct Call {
        F function;
        std::tuple<Args...> args;

        void operator()() { std::apply(function, args); }
    };

    std::weak_ptr<AsyncContext> context_;
    F function_;
};

} // namespace lumora

/*
 * Wraps another executor so that an exception escaping submitted work does not unwind into the
 * thread that runs it. Each function is packed with a shared pointer to the hook and passed to the
 * inner executor by the same kind of call; if it throws, the wrapper logs the exception and then
 * calls the hook. Copies of an executor share one hook, so its state is common to them.
 */
#pragma once

#include "lumora/Logger.h"

#include <boost/exception/diagnostic_information.hpp>
#include <boost/exception_ptr.hpp>

#include <functional>
#include <memory>
#include <utility>

namespace lumora {

struct ExceptionCapturingExecutorBase {
    virtual ~ExceptionCapturingExecutorBase() = default;

    // Receives every exception that escapes a function run through the executor.
    // Shared by all copies of an executor; may be called from several threads.
    struct OnException {
        virtual ~OnException() = default;
        // Doing nothing is the default for executors built without a handler, so the hook can be
        // called without a null check.
        virtual void operator()(boost::exception_ptr) {}
    };

    template <class F>
    struct OnExceptionImpl : OnException {
        explicit OnExceptionImpl(F f) : f(std::move(f)) {}
        void operator()(boost::exception_ptr e) override { f(std::move(e)); }
        F f;
    };

    static logger_t<1>& executorsLogger();
};

namespace detail {

template <class Function>
class GuardedFunction {
public:
    GuardedFunction(Function f, std::shared_ptr<ExceptionCapturingExecutorBase::OnException> hook)
        : function_(std::move(f)), hook_(std::move(hook))
    {
    }

    void operator()()
    {
        try {
            function_();
        } catch (...) {
            reportCurrentException(*hook_);
        }
    }

private:
    // Must run inside the catch block, where the current exception is still available. Being
    // noexcept, it ends the process through std::terminate if the hook throws.
    static void reportCurrentException(ExceptionCapturingExecutorBase::OnException& hook) noexcept
    {
        boost::exception_ptr captured = boost::current_exception();
        // Formatting or logging may throw too; swallowing that keeps the hook call below from
        // being skipped.
        try {
            ExceptionCapturingExecutorBase::executorsLogger().error(
                "exception at asynchronous task: ", boost::diagnostic_information(captured, true));
        } catch (...) {
        }
        hook(captured);
    }

    Function function_;
    std::shared_ptr<ExceptionCapturingExecutorBase::OnException> hook_;
};

} // namespace detail

// A boost.asio executor that runs every function inside a catch-all: an escaping
// exception is logged at error and handed to the hook, and the thread goes on.
template <class Executor>
class ExceptionCapturingExecutor : public ExceptionCapturingExecutorBase {
public:
    explicit ExceptionCapturingExecutor(Executor inner)
        : inner_(std::move(inner)), hook_(std::make_shared<OnException>())
    {
    }

    // onException must not be empty: calling an empty std::function throws std::bad_function_call,
    // which would escape the noexcept reporting function.
    ExceptionCapturingExecutor(Executor inner, std::function<void(boost::exception_ptr)> onException)
        : inner_(std::move(inner))
        , hook_(std::make_shared<OnExceptionImpl<std::function<void(boost::exception_ptr)>>>(std::move(onException)))
    {
    }

    ExceptionCapturingExecutor(const ExceptionCapturingExecutor&) = default;
    // Moving takes hook_ along, so a moved-from executor may only be assigned to or destroyed.
    ExceptionCapturingExecutor(ExceptionCapturingExecutor&&) = default;
    ExceptionCapturingExecutor& operator=(const ExceptionCapturingExecutor&) = default;
    ExceptionCapturingExecutor& operator=(ExceptionCapturingExecutor&&) = default;

    auto& context() const noexcept { return inner_.context(); }
    void on_work_started() const noexcept { inner_.on_work_started(); }
    void on_work_finished() const noexcept { inner_.on_work_finished(); }

    template <class F, class Alloc>
    void dispatch(F&& f, const Alloc& a) const
    {
        inner_.dispatch(guard(std::forward<F>(f)), a);
    }

    template <class F, class Alloc>
    void post(F&& f, const Alloc& a) const
    {
        inner_.post(guard(std::forward<F>(f)), a);
    }

    template <class F, class Alloc>
    void defer(F&& f, const Alloc& a) const
    {
        inner_.defer(guard(std::forward<F>(f)), a);
    }

    const Executor& inner() const noexcept { return inner_; }

    friend bool operator==(const ExceptionCapturingExecutor& a, const ExceptionCapturingExecutor& b) noexcept
    {
        // Hooks are left out: wrappers of equal inner executors compare equal even if they report
        // to different handlers.
        return a.inner_ == b.inner_;
    }
    friend bool operator!=(const ExceptionCapturingExecutor& a, const ExceptionCapturingExecutor& b) noexcept
    {
        return !(a == b);
    }

private:
    template <class F>
    detail::GuardedFunction<std::decay_t<F>> guard(F&& f) const
    {
        // The result owns its copy of the function and a share of the hook, so queued work does
        // not depend on this executor staying alive.
        return detail::GuardedFunction<std::decay_t<F>>(std::forward<F>(f), hook_);
    }

    Executor inner_;
    std::shared_ptr<OnException> hook_;
};

} // namespace lumora

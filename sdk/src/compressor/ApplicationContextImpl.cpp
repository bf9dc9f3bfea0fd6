#include "ApplicationContextImpl.h"

#include "lumora/AsyncContext.h"
#include "lumora/AsyncContextBinder.h"
#include "lumora/ChannelLogger.h"
#include "lumora/MakeSharedHelper.h"
#include "lumora/Text.h"
#include "lumora/image/pnglossy/Codec.h"

#include <boost/exception/diagnostic_information.hpp>

#include <sched.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace lumora::compressor {

namespace {

using Binder = AsyncContextBinder<Completion>;

// The code a task gets when the engine refuses it, so that every accepted task
// is answered exactly once.
std::error_code refusedTask()
{
    return std::make_error_code(std::errc::invalid_argument);
}

constexpr int engineWorkers = 2;

// Lossy PNG runs libimagequant on OpenMP, whose idle threads spin. A team as
// large as the machine on each worker made the two workers spin against each
// other; together they now take at most the processors this process may use.
void sizeOpenMpTeamOnce()
{
    thread_local bool sized = false;
    if (sized)
        return;
    sized = true;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const int processors = sched_getaffinity(0, sizeof allowed, &allowed) == 0
        ? CPU_COUNT(&allowed)
        : static_cast<int>(std::thread::hardware_concurrency());
    image::pnglossy::setThreadTeamSize(std::max(1, processors / engineWorkers));
}

// What the exception being handled says; inside a catch block only.
std::string caughtException()
{
    try {
        throw;
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "an exception of no known type";
    }
}

// Answers a task whose work threw, with a line that names its output.
void refuse(const Completion& completion, const std::string& resultPath)
{
    globalLogger().log(severity_level::error, "Pixshrink", "not compressed (" + oneLineForLog(caughtException()) + "): " + oneLineForLog(resultPath));
    completion(refusedTask(), resultPath);
}

void logAsyncContextException(boost::exception_ptr e)
{
    globalLogger().log(severity_level::error, "AsyncContext", "exception: " + boost::diagnostic_information(e, true));
}

} // namespace

ApplicationContext::~ApplicationContext() = default;

std::shared_ptr<ApplicationContext> ApplicationContext::create()
{
    return ApplicationContextImpl::create();
}

// The owner's reference. Jobs and dispatches hold the engine through a
// reference of their own, so they never make the owner's release wait for
// them or let it happen later on an engine thread: the owner's last release
// stops the engine and joins its threads before it returns.
struct ApplicationContextImpl::OwnerRelease {
    std::shared_ptr<ApplicationContextImpl> engine;

    void operator()(ApplicationContext*) noexcept
    {
        std::shared_ptr<ApplicationContextImpl> held = std::move(engine);
        if (!held->runsOnOwnThread()) {
            held->stop();
            return;
        }
        // An engine thread cannot join itself: another thread stops the
        // engine once this one has returned to its pool.
        try {
            std::thread([held]() mutable {
                held->stop();
                held.reset();
            }).detach();
        } catch (...) {
            globalLogger().log(severity_level::error, "Pixshrink",
                "can't start a thread to stop the compressor context; it is left running");
        }
    }
};

std::shared_ptr<ApplicationContext> ApplicationContextImpl::create()
{
    std::shared_ptr<ApplicationContextImpl> engine(new MakeSharedHelper<ApplicationContextImpl>(), &destroy);
    ApplicationContext* owned = engine.get();
    return std::shared_ptr<ApplicationContext>(owned, OwnerRelease{std::move(engine)});
}

// A job or a dispatch may hold the engine's last reference while it runs, on
// one of the engine's own threads. Destroying it there would free the pool
// under its running worker; a thread of its own destroys it instead and joins
// every worker, the releasing one included.
void ApplicationContextImpl::destroy(ApplicationContextImpl* context) noexcept
{
    if (!context->runsOnOwnThread()) {
        delete context;
        return;
    }
    try {
        std::thread([context] { delete context; }).detach();
    } catch (...) {
        globalLogger().log(severity_level::error, "Pixshrink",
            "can't start a thread to destroy the compressor context; it is left running");
    }
}

bool ApplicationContextImpl::runsOnOwnThread()
{
    return enginePool_.getIoContext().get_executor().running_in_this_thread()
        || (asyncContext_ && asyncContext_->runsInThisThread());
}

ApplicationContextImpl::ApplicationContextImpl()
    : enginePool_(engineWorkers, boost::function<void(boost::exception_ptr)>())
    , asyncContext_(std::make_shared<AsyncContext>(&logAsyncContextException))
    , imageContext_(pixshrink::ApplicationContext::create())
    , pdfContext_(docshrink::ApplicationContext::create())
{
}

ApplicationContextImpl::~ApplicationContextImpl() = default;

std::weak_ptr<AsyncContext> ApplicationContextImpl::asyncContext() const
{
    return asyncContext_;
}

std::shared_ptr<pixshrink::ApplicationContext> ApplicationContextImpl::imageContext() const
{
    std::lock_guard<std::mutex> lock(subContextsMutex_);
    return imageContext_;
}

std::shared_ptr<docshrink::ApplicationContext> ApplicationContextImpl::pdfContext() const
{
    std::lock_guard<std::mutex> lock(subContextsMutex_);
    return pdfContext_;
}

void ApplicationContextImpl::stop()
{
    {
        std::lock_guard<std::mutex> lock(subContextsMutex_);
        pdfContext_.reset();
        imageContext_.reset();
    }
    asyncContext_->stop();
    enginePool_.stop();
}

void ApplicationContextImpl::compress(Task task, std::string resultPath, Completion completion)
{
    std::weak_ptr<ApplicationContextImpl> weakSelf = shared_from_this();
    Binder binder(asyncContext_, std::move(completion));
    std::shared_ptr<AsyncContext> context = asyncContext_;
    if (!context)
        return;
    context->post([this, weakSelf, task = std::move(task), resultPath = std::move(resultPath),
                      binder = std::move(binder)]() mutable {
        auto self = weakSelf.lock();
        if (!self)
            return;
        Completion done = std::move(binder);
        if (!task.imageTask && !task.pdfTask) {
            done(refusedTask(), resultPath);
            throw std::runtime_error("ApplicationContextImpl::compress: invalid task");
        }
        // A task that cannot be handed on is answered here.
        try {
            if (task.imageTask)
                compressImage(std::move(*task.imageTask), resultPath, done);
            else
                compressPdf(std::move(*task.pdfTask), resultPath, done);
        } catch (...) {
            refuse(done, resultPath);
        }
    });
}

template <class Context, class Run>
void ApplicationContextImpl::postJob(std::shared_ptr<Context> (ApplicationContextImpl::*context)() const,
    std::string resultPath, Completion completion, Run run)
{
    std::weak_ptr<ApplicationContextImpl> weakSelf = shared_from_this();
    thread_pool::postBlocking(enginePool_,
        [weakSelf, context, resultPath = std::move(resultPath), completion = std::move(completion),
            run = std::move(run)]() mutable {
            auto self = weakSelf.lock();
            if (!self)
                return;
            sizeOpenMpTeamOnce();
            // stop may have released the sub-context; the job then does nothing
            auto subContext = ((*self).*context)();
            if (!subContext)
                return;
            std::pair<std::error_code, std::string> result;
            std::string path = resultPath;
            try {
                result = run(*subContext, std::move(resultPath));
            } catch (...) {
                // Nothing thrown leaves the worker: the task is answered
                // and logged, and the worker goes on.
                refuse(completion, path);
                return;
            }
            completion(result.first, std::move(result.second));
        });
}

void ApplicationContextImpl::compressImage(ImageTask task, std::string resultPath, Completion completion)
{
    postJob(&ApplicationContextImpl::imageContext, std::move(resultPath), std::move(completion),
        [task = std::move(task)](pixshrink::ApplicationContext& context, std::string path) mutable {
            return context.compress(std::move(task.image), task.parameters, task.format, std::move(path));
        });
}

void ApplicationContextImpl::compressPdf(PdfTask task, std::string resultPath, Completion completion)
{
    postJob(&ApplicationContextImpl::pdfContext, std::move(resultPath), std::move(completion),
        [task = std::move(task)](docshrink::ApplicationContext& context, std::string path) mutable {
            auto result = context.compress(task.quality, std::move(task.inputPath), std::move(path),
                task.keepExisting, task.inputBytes, task.writtenFile);
            // The PDF routine places its result only when it succeeds.
            if (task.written && !result.first)
                *task.written = true;
            return result;
        });
}

} // namespace lumora::compressor

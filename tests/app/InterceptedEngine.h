#pragma once

#include "lumora/compressor/ApplicationContext.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace lumora::test {

// The real engine, each answer passing a hook first on the engine's thread,
// once the result is written: the hook may change what stands at the result
// path, and drops the answer by returning false, as a stopped engine does.
class InterceptedEngine : public lumora::compressor::ApplicationContext {
public:
    using Hook = std::function<bool(const std::string& resultPath)>;

    InterceptedEngine()
        : real_(lumora::compressor::ApplicationContext::create())
        , hook_(std::make_shared<Shared>())
    {
    }
    ~InterceptedEngine() override { stop(); }

    void setHook(Hook hook)
    {
        std::lock_guard<std::mutex> lock(hook_->mutex);
        hook_->hook = std::move(hook);
    }

    void stop() override { real_->stop(); }
    void compress(lumora::compressor::Task task, std::string resultPath,
        lumora::compressor::Completion completion) override
    {
        const std::shared_ptr<Shared> shared = hook_;
        real_->compress(std::move(task), std::move(resultPath),
            [shared, completion = std::move(completion)](std::error_code code, std::string path) {
                Hook hook;
                {
                    std::lock_guard<std::mutex> lock(shared->mutex);
                    hook = shared->hook;
                }
                if (!hook || hook(path))
                    completion(code, std::move(path));
            });
    }
    std::weak_ptr<lumora::AsyncContext> asyncContext() const override { return real_->asyncContext(); }

private:
    struct Shared {
        std::mutex mutex;
        Hook hook;
    };
    std::shared_ptr<lumora::compressor::ApplicationContext> real_;
    std::shared_ptr<Shared> hook_;
};

} // namespace lumora::test

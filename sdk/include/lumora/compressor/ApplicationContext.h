#pragma once

#include "lumora/compressor/Task.h"

#include <functional>
#include <memory>
#include <string>
#include <system_error>

namespace lumora {
class AsyncContext;
}

namespace lumora::compressor {

using Completion = std::function<void(std::error_code, std::string)>;

// The compression engine's entry point: tasks are dispatched on an
// AsyncContext, compressed on two workers, and their completions run on one of
// the AsyncContext's threads. The last release of the pointer create() gives
// stops the engine and joins its threads before it returns (on one of the
// engine's own threads it stops it from another thread instead).
class ApplicationContext {
public:
    virtual void stop() = 0;
    virtual ~ApplicationContext() = 0;
    virtual void compress(Task task, std::string resultPath, Completion completion) = 0;
    virtual std::weak_ptr<AsyncContext> asyncContext() const = 0;

    static std::shared_ptr<ApplicationContext> create();
};

} // namespace lumora::compressor

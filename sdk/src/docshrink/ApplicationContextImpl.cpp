/*
 * Runs one Docshrink per call and turns its integer result into an error code, paired with the
 * result path.
 */
#include "ApplicationContextImpl.h"

#include "lumora/MakeSharedHelper.h"
#include "lumora/docshrink/Docshrink.h"
#include "lumora/docshrink/ErrorCategory.h"

namespace lumora::docshrink {

std::shared_ptr<ApplicationContext> ApplicationContext::create()
{
    return std::make_shared<MakeSharedHelper<ApplicationContextImpl>>();
}

std::pair<std::error_code, std::string> ApplicationContextImpl::compress(int64_t quality, std::string&& inputPath,
    std::string&& resultPath, bool keepExisting, std::shared_ptr<std::atomic<int64_t>> inputBytes,
    std::shared_ptr<WrittenFile> writtenFile)
{
    // The routine gets a copy of resultPath, because the path is also returned to the caller.
    auto routine = std::make_shared<Docshrink>(
        quality, std::move(inputPath), resultPath, keepExisting, std::move(inputBytes), std::move(writtenFile));
    std::string path = std::move(resultPath);
    int value = 5;
    try {
        value = routine->run();
    } catch (...) {
        // An exception becomes code 5 and goes no further.
        value = 5;
    }
    // Destroys the routine, with its parser and writer, before the answer is built.
    routine.reset();
    return {makeErrorCode(value), std::move(path)};
}

} // namespace lumora::docshrink

#pragma once

#include "lumora/WrittenFile.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

namespace lumora::docshrink {

// Rewrites a PDF with the images its pages use re-encoded as JPEG.
// One instance serves any number of requests in parallel.
class ApplicationContext {
public:
    virtual ~ApplicationContext() = default;

    // Returns the "docshrink_error" code and the result path, unchanged.
    // The result path must name another file than the input. With
    // keepExisting, a file that stands at the result path by the time it is
    // written is kept, and the request fails (code 1). inputBytes, when
    // set, is given the input's size as it is opened to be read;
    // writtenFile, when set, the result as it was placed at the result path.
    virtual std::pair<std::error_code, std::string> compress(int64_t quality, std::string&& inputPath,
        std::string&& resultPath, bool keepExisting, std::shared_ptr<std::atomic<int64_t>> inputBytes,
        std::shared_ptr<WrittenFile> writtenFile) = 0;

    std::pair<std::error_code, std::string> compress(int64_t quality, std::string&& inputPath,
        std::string&& resultPath, bool keepExisting, std::shared_ptr<std::atomic<int64_t>> inputBytes)
    {
        return compress(
            quality, std::move(inputPath), std::move(resultPath), keepExisting, std::move(inputBytes), nullptr);
    }

    std::pair<std::error_code, std::string> compress(
        int64_t quality, std::string&& inputPath, std::string&& resultPath, bool keepExisting)
    {
        return compress(quality, std::move(inputPath), std::move(resultPath), keepExisting, nullptr);
    }

    std::pair<std::error_code, std::string> compress(
        int64_t quality, std::string&& inputPath, std::string&& resultPath)
    {
        return compress(quality, std::move(inputPath), std::move(resultPath), false, nullptr);
    }

    static std::shared_ptr<ApplicationContext> create();
};

} // namespace lumora::docshrink

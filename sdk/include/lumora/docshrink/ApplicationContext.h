#pragma once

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
    // The result path must name another file than the input.
    virtual std::pair<std::error_code, std::string> compress(
        int64_t quality, std::string&& inputPath, std::string&& resultPath) = 0;

    static std::shared_ptr<ApplicationContext> create();
};

} // namespace lumora::docshrink

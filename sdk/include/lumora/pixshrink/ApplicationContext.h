#pragma once

#include "lumora/image/Image.h"
#include "lumora/pixshrink/Parameters.h"

#include <memory>
#include <string>
#include <system_error>
#include <utility>

namespace lumora::pixshrink {

// Compresses one decoded image into one result file.
class ApplicationContext {
public:
    virtual ~ApplicationContext() = default;

    // Returns the "pixshrink_error" code and the result path, unchanged.
    // Throws std::runtime_error for a request it refuses.
    virtual std::pair<std::error_code, std::string> compress(
        image::Image image, Parameters parameters, ImageFormat format, std::string resultPath) = 0;

    static std::shared_ptr<ApplicationContext> create();
};

} // namespace lumora::pixshrink

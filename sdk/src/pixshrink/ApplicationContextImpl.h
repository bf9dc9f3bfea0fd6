/*
 * Declares the context behind ApplicationContext::create; its protected constructor keeps outside
 * code from building one except through a derived class, as create does with MakeSharedHelper.
 */
#pragma once

#include "lumora/pixshrink/ApplicationContext.h"

namespace lumora::pixshrink {

class ApplicationContextImpl : public ApplicationContext, public std::enable_shared_from_this<ApplicationContextImpl> {
public:
    std::pair<std::error_code, std::string> compress(
        image::Image image, Parameters parameters, ImageFormat format, std::string resultPath) override;

protected:
    ApplicationContextImpl() = default;
};

} // namespace lumora::pixshrink

/*
 * Creates the application context and runs one compression per call, returning its error code
 * together with the result path.
 */
#include "ApplicationContextImpl.h"

#include "lumora/MakeSharedHelper.h"
#include "lumora/pixshrink/Pixshrink.h"

namespace lumora::pixshrink {

std::shared_ptr<ApplicationContext> ApplicationContext::create()
{
    return std::make_shared<MakeSharedHelper<ApplicationContextImpl>>();
}

std::pair<std::error_code, std::string> ApplicationContextImpl::compress(
    image::Image image, Parameters parameters, ImageFormat format, std::string resultPath)
{
    // The routine gets its own copy of the path, so the original can be moved into the returned
    // pair.
    auto routine = std::make_shared<Pixshrink>(std::move(image), parameters, format, std::string(resultPath));
    std::error_code code = routine->perform();
    return {code, std::move(resultPath)};
}

} // namespace lumora::pixshrink

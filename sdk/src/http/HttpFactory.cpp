/*
 * Creates an HttpRequestPerformImpl and returns it as the HttpRequestPerform interface, so that
 * callers do not depend on the implementing class.
 */
#include "lumora/http/HttpFactory.h"

#include "lumora/http/HttpRequestPerformImpl.h"

#include <utility>

namespace lumora::http {

std::shared_ptr<HttpRequestPerform> HttpFactory::create(const HttpApplicationContext& context,
                                                        RedirectCallback redirectCallback, bool interruptOnHeaders)
{
    return std::make_shared<HttpRequestPerformImpl>(context, std::move(redirectCallback), interruptOnHeaders);
}

} // namespace lumora::http

#include "lumora/http/HttpFactory.h"

#include "lumora/http/HttpRequestPerform.h"

namespace lumora::http {

std::shared_ptr<HttpRequestPerform> HttpFactory::create(const HttpApplicationContext&, RedirectCallback, bool)
{
    return {};
}

} // namespace lumora::http

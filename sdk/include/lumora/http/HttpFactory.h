#pragma once

#include "lumora/http/HttpHeaders.h"

#include <boost/function.hpp>

#include <memory>
#include <string>

namespace lumora::http {

class HttpApplicationContext;
class HttpRequestPerform;

// Creates the request performers of one context.
class HttpFactory {
public:
    // Asked with the URL being left and the redirect response's headers
    // whether a redirect is followed; an empty callback follows every one.
    using RedirectCallback = boost::function<bool(const std::string&, const HeaderList&)>;

    virtual ~HttpFactory() = default;
    // A new performer for the context, which must outlive it.
    virtual std::shared_ptr<HttpRequestPerform> create(const HttpApplicationContext& context,
                                                       RedirectCallback redirectCallback,
                                                       bool interruptOnHeaders);
};

} // namespace lumora::http

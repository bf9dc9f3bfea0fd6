#pragma once

#include "lumora/http/HttpSimpleRequest.h"
#include "lumora/http/HttpSimpleResponse.h"

#include <boost/function.hpp>

#include <functional>
#include <memory>

namespace lumora::http {

// Performs one request and calls the callback once when it has ended,
// successfully or not. The callback may move from the response.
class HttpRequestPerform {
public:
    using Callback = boost::function<void(HttpSimpleResponse&&)>;

    virtual ~HttpRequestPerform() = 0;
    virtual void perform(const HttpSimpleRequest& request, const Callback& callback, bool interruptOnHeaders) = 0;
    // Asks a running request to end early; the callback is still called.
    virtual void cancel();
};

// Makes a new performer for every request.
using HttpRequestPerformFactory = std::function<std::shared_ptr<HttpRequestPerform>()>;

} // namespace lumora::http

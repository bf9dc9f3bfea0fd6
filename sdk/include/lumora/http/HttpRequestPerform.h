#pragma once

#include "lumora/http/HttpSimpleRequest.h"
#include "lumora/http/HttpSimpleResponse.h"

#include <boost/function.hpp>

#include <functional>
#include <memory>

namespace lumora::http {

// Performs one request and calls the callback once when it has ended,
// successfully or not.
class HttpRequestPerform {
public:
    using Callback = boost::function<void(HttpSimpleResponse)>;

    virtual ~HttpRequestPerform() = default;
    virtual void perform(HttpSimpleRequest request, Callback callback, bool flag) = 0;
    // Asks a running request to end early; the callback is still called.
    virtual void cancel();
};

// Makes a new performer for every request; never returns an empty pointer.
using HttpRequestPerformFactory = std::function<std::shared_ptr<HttpRequestPerform>()>;

} // namespace lumora::http

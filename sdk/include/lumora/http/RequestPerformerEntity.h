#pragma once

#include "lumora/http/HttpRequestPerform.h"

#include <memory>

namespace lumora::http {

// The element of the request performer queue: one running request.
class RequestPerformerEntity {
public:
    RequestPerformerEntity(HttpRequestPerform::Callback responseCallback,
                           std::shared_ptr<HttpRequestPerform> performer);

    const HttpRequestPerform::Callback& responseCallback() const noexcept { return responseCallback_; }
    // Asks the performer to end early; it still answers through the callback.
    void cancel();

private:
    HttpRequestPerform::Callback responseCallback_;
    std::shared_ptr<HttpRequestPerform> performer_;
};

} // namespace lumora::http

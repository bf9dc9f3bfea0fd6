#pragma once

namespace lumora::http {

// The bandwidth limiter shared by all downloads of one context.
class HttpBandwidth {
public:
    virtual ~HttpBandwidth() = default;
};

} // namespace lumora::http

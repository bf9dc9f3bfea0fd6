#pragma once

namespace lumora::http {

// Proxy, time-outs and redirect limit shared by the requests of one context.
class HttpConnectionSettings {
public:
    virtual ~HttpConnectionSettings() = default;
};

} // namespace lumora::http

#pragma once

namespace lumora::http {

// Creates the HTTP objects of one context.
class HttpFactory {
public:
    virtual ~HttpFactory() = default;
};

} // namespace lumora::http

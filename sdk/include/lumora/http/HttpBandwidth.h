#pragma once

#include <cstdint>

namespace lumora::http {

// The bandwidth limiter shared by the downloads of one context. Rates and the
// limit are in bits per second; the largest double stands for no limit.
class HttpBandwidth {
public:
    virtual ~HttpBandwidth() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    // Accounts bytes that have just been received and written.
    virtual void addBytes(std::uint64_t count) = 0;
    virtual void setLimit(double bitsPerSecond) = 0;
    virtual double limit() const = 0;
    virtual void resetLimit();
    // Whether the measured speed is at or above the limit.
    virtual bool isExceeded() const = 0;
};

} // namespace lumora::http

#pragma once

#include "lumora/http/HttpProxySettings.h"

#include <boost/signals2/signal.hpp>

#include <chrono>
#include <cstdint>

namespace lumora::http {

// Proxy, time-outs, redirect limit and body size limit shared by the
// connections of one context. Written before the object is shared, only read
// afterwards.
class HttpConnectionSettings {
public:
    HttpConnectionSettings() = default;
    // Copies the values; the copy's signal starts without connections.
    HttpConnectionSettings(const HttpConnectionSettings& other);
    HttpConnectionSettings& operator=(const HttpConnectionSettings&) = delete;
    virtual ~HttpConnectionSettings() = default;

    HttpProxySettings proxy;
    std::chrono::milliseconds openTimeout{600000};
    std::chrono::milliseconds readTimeout{600000};
    // The whole download, from its start to its end, retries and redirects
    // included; max() for no bound.
    std::chrono::milliseconds totalTimeout = std::chrono::milliseconds::max();
    // Wait before the next read while the bandwidth limit is exceeded.
    std::chrono::milliseconds throttlePause{600};
    // A finite default, so that a redirect loop ends.
    std::uint64_t maxRedirects = 20;
    // Largest response body kept in memory.
    std::uint64_t maxBodySize = 32ull * 1024 * 1024;
    boost::signals2::signal<void(const HttpProxySettings&)> proxyChanged;
};

} // namespace lumora::http

#pragma once

#include "lumora/http/HttpHeaders.h"

#include <boost/asio/executor.hpp>

#include <memory>

namespace lumora::http {

class HttpBandwidth;
class HttpFactory;
class HttpConnectionSettings;

// The one value through which a feature reaches the shared HTTP machinery:
// the executor of all HTTP I/O, the bandwidth limiter, the factory, the
// connection settings and the default request headers.
class HttpApplicationContext {
public:
    struct Impl;

    explicit HttpApplicationContext(boost::asio::executor executor);
    HttpApplicationContext(const HttpApplicationContext& other);
    HttpApplicationContext& operator=(const HttpApplicationContext& other);
    HttpApplicationContext(HttpApplicationContext&& other) noexcept;
    ~HttpApplicationContext();

    boost::asio::executor executor() const;
    std::shared_ptr<HttpBandwidth> bandwidth() const;
    std::shared_ptr<HttpFactory> factory() const;
    void setFactory(std::shared_ptr<HttpFactory> factory);
    std::shared_ptr<HttpConnectionSettings> connectionSettings() const;
    void setConnectionSettings(std::shared_ptr<HttpConnectionSettings> settings);
    HeaderList& headers();
    const HeaderList& headers() const;

private:
    using Deleter = void (*)(Impl*);
    Deleter deleter_;
    Impl* impl_;
};

} // namespace lumora::http

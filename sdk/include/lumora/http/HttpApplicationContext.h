#pragma once

#include "lumora/http/HttpHeaders.h"

#include <boost/asio/executor.hpp>
#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

namespace lumora::http {

class HttpBandwidth;
class HttpFactory;
class HttpConnectionSettings;
class CookieStorage;

// The one value through which a feature reaches the shared HTTP machinery:
// the executor of all HTTP I/O, the bandwidth limiter, the factory, the
// connection settings, the default request headers and an optional cookie
// storage. A copy shares the executor's target, the limiter and the factory,
// owns a copy of the settings and a clone of the storage, and starts without
// default headers. The owner configures a context before handing it out;
// afterwards it is only read.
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
    void setHeaders(const HeaderList& headers);
    void setUserAgent(const std::string& value);
    std::string userAgent() const;
    boost::shared_ptr<CookieStorage>& cookieStorage();
    const boost::shared_ptr<CookieStorage>& cookieStorage() const;
    void setCookieStorage(const boost::shared_ptr<CookieStorage>& storage);

private:
    using Deleter = void (*)(Impl*);
    Deleter deleter_;
    Impl* impl_; // null only in a moved-from handle
};

} // namespace lumora::http

#pragma once

#include "lumora/http/HttpHeaders.h"
#include "lumora/http/HttpSimpleRequest.h"
#include "lumora/http/HttpSimpleResponse.h"

#include <boost/shared_ptr.hpp>
#include <boost/system/error_code.hpp>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lumora::http {

class CookieStorage;
class HttpApplicationContext;
class HttpConnectionSettings;

// Ends, from any thread, the exchanges of the requests it is set on: the one
// under way ends with operation_aborted as soon as its I/O context runs,
// and a later one does not start. Once cancelled it stays so.
class RequestCancel {
public:
    void cancel();
    bool cancelled() const;

    // For the exchanges: stop is called once, under the token's lock, when
    // it is cancelled while the exchange is attached; false when it is
    // cancelled already.
    bool attach(const void* exchange, std::function<void()> stop);
    void detach(const void* exchange);

private:
    mutable std::mutex mutex_;
    bool cancelled_ = false;
    std::vector<std::pair<const void*, std::function<void()>>> running_;
};

// One HTTP exchange run to its end on the calling thread, on an I/O context
// of its own. Reusable: every perform replaces the results of the last one.
// Not for concurrent use; separate objects may run on separate threads.
class HttpRequest {
public:
    class Impl;

    // Shares the context's settings object and cookie storage and copies its
    // default headers.
    explicit HttpRequest(const HttpApplicationContext& context);
    HttpRequest(std::shared_ptr<HttpConnectionSettings> settings, const HeaderList& headers,
                boost::shared_ptr<CookieStorage> cookieStorage);
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // True when the whole response of status 200 arrived; error() tells why not.
    bool perform(const std::string& url, const CookieMap& cookies, const HeaderList& headers, int method,
                 const std::string& body);
    // HEAD when head, else GET; no body.
    bool perform(const std::string& url, const CookieMap& cookies, const HeaderList& headers, bool head);
    bool perform(const std::string& url, const CookieMap& cookies, bool head);
    bool perform(const std::string& url, const HeaderList& headers, bool head);
    bool perform(const std::string& url, bool head);
    // Its URL, cookies, headers, method and body.
    bool perform(const HttpSimpleRequest& request);

    // The last exchange as a response record, without an HTTP status error;
    // its proxy names a proxy that refused the tunnel.
    HttpSimpleResponse response() const;

    const boost::system::error_code& error() const { return error_; }
    const HeaderList& responseHeaders() const { return responseHeaders_; }
    const std::string& body() const { return body_; }
    // The URL as requested; redirects do not change it.
    const std::string& url() const { return url_; }
    const CookieMap& cookies() const { return cookies_; }

    // End each exchange once the response header has arrived.
    void setInterruptOnHeaders(bool value) { interruptOnHeaders_ = value; }
    // End the exchange when its opening failed (an HTTP status but 200 too).
    void setStopOnOpenError(bool value) { stopOnOpenError_ = value; }
    // The rule every redirect target must pass; none follows every redirect.
    void setRedirectCheck(RedirectCheck check) { redirectCheck_ = std::move(check); }
    // The token that ends the exchanges; none: they run to their end.
    void setCancel(std::shared_ptr<RequestCancel> cancel) { cancel_ = std::move(cancel); }

private:
    std::shared_ptr<HttpConnectionSettings> settings_;
    boost::shared_ptr<CookieStorage> cookieStorage_;
    HeaderList headers_;
    boost::system::error_code error_;
    HeaderList responseHeaders_;
    std::string body_;
    std::string url_;
    std::string proxy_;
    CookieMap cookies_;
    bool interruptOnHeaders_ = false;
    bool stopOnOpenError_ = true;
    RedirectCheck redirectCheck_;
    std::shared_ptr<RequestCancel> cancel_;
};

} // namespace lumora::http

/*
 * Performs an HTTP exchange synchronously: perform assembles the headers, hands them to an Impl
 * with its own I/O context, blocks until the download has ended and copies the outcome into
 * members that response reads. The shorter perform overloads lead to the one that takes a method
 * and a body. RequestCancel lets another thread stop running exchanges; an exchange registers a
 * stop function before it starts and removes it before its context is destroyed.
 */
#include "lumora/http/HttpRequest.h"

#include "lumora/StringOutputStream.h"
#include "lumora/http/CookieStorage.h"
#include "lumora/http/HttpApplicationContext.h"
#include "lumora/http/HttpConnectionSettings.h"
#include "lumora/http/HttpDownloaderImpl.h"
#include "lumora/http/HttpUtils.h"

#include <boost/asio/error.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/http/verb.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <sstream>
#include <utility>

namespace lumora::http {

// One exchange: a downloader on a private I/O context that the calling thread
// runs until the download has ended.
class HttpRequest::Impl {
public:
    Impl() = default;
    Impl(std::shared_ptr<HttpConnectionSettings> settings, HeaderList headers, std::string url, int method,
         boost::shared_ptr<CookieStorage> cookieStorage)
        : headers_(std::move(headers))
        , settings_(std::move(settings))
        , url_(std::move(url))
        , method_(method)
        , cookieStorage_(std::move(cookieStorage))
    {
        limitBody();
    }
    Impl(std::shared_ptr<HttpConnectionSettings> settings, HeaderList headers, std::string url,
         boost::shared_ptr<CookieStorage> cookieStorage, bool head)
        : Impl(std::move(settings), std::move(headers), std::move(url),
               static_cast<int>(head ? boost::beast::http::verb::head : boost::beast::http::verb::get),
               std::move(cookieStorage))
    {
    }

    void setInterruptOnHeaders(bool value) { interruptOnHeaders_ = value; }
    void setStopOnOpenError(bool value) { stopOnOpenError_ = value; }
    void setContent(std::string content) { content_ = std::move(content); }
    void setRedirectCheck(RedirectCheck check) { redirectCheck_ = std::move(check); }
    void setCancel(std::shared_ptr<RequestCancel> cancel) { cancel_ = std::move(cancel); }

    boost::system::error_code perform()
    {
        // An I/O context stays stopped after run has used up its work; without restart, a second
        // perform on the same Impl would return from run at once.
        ioContext_.restart();
        auto downloader = boost::make_shared<HttpDownloaderImpl>(
            boost::asio::executor(ioContext_.get_executor()), settings_, url_, output_,
            [this](HttpDownloaderEvent::Event event, const boost::system::error_code& ec) {
                return onEvent(event, ec);
            },
            cookieStorage_);
        downloader->setMethod(static_cast<boost::beast::http::verb>(method_));
        downloader->addHeaders(headers_);
        if (interruptOnHeaders_)
            downloader->setOption("interruptOnHeaders", "1");
        if (!content_.empty())
            downloader->setContent(content_);
        downloader->setRedirectCheck(redirectCheck_);
        // The downloader is stopped on this thread, which owns its stream
        // and timers; the context lives while the exchange is attached.
        const boost::weak_ptr<HttpDownloaderImpl> weak = downloader;
        // attach fails if the cancel came first, and the request then ends as aborted without
        // being started. The stop function only posts, so the cancelling thread does not wait for
        // the download; the weak pointer makes a late stop do nothing.
        if (cancel_ && !cancel_->attach(this, [this, weak] {
                boost::asio::post(ioContext_, [weak] {
                    if (const auto running = weak.lock())
                        running->cancel();
                });
            }))
            return error_ = boost::asio::error::operation_aborted;
        {
            // Detached however the run ends, before the context can go.
            struct Detach {
                RequestCancel* cancel;
                const void* exchange;
                ~Detach()
                {
                    if (cancel)
                        cancel->detach(exchange);
                }
            } detach{cancel_.get(), this};
            downloader->start();
            // Returns when the context has no work left; the notification has by then stored the
            // final code in error_.
            ioContext_.run();
        }

        responseHeaders_ = downloader->responseHeaders();
        responseUrl_ = downloader->responseUrl();
        refusingProxy_ = error_ ? downloader->refusingProxy() : std::string();
        body_ = bodyStream_->str();
        // Only the end of the stream completes a body; a truncated TLS
        // stream stays an error.
        if (error_ == boost::asio::error::eof)
            error_ = boost::system::error_code();
        return error_;
    }

    // Only Finished sets the result of the exchange. An error on any event gives false while
    // stopOnOpenError_ is set; with it off, the notification does not object to errors.
    bool onEvent(HttpDownloaderEvent::Event event, const boost::system::error_code& ec)
    {
        if (event == HttpDownloaderEvent::Finished)
            error_ = ec;
        return !(ec && stopOnOpenError_);
    }

    const HeaderList& responseHeaders() const { return responseHeaders_; }
    const std::string& body() const { return body_; }
    const std::string& url() const { return url_; }
    // The address the last response came from, after every redirect.
    const std::string& responseUrl() const { return responseUrl_; }
    // The proxy whose refusal of the tunnel ended the exchange; empty otherwise.
    const std::string& refusingProxy() const { return refusingProxy_; }

private:

    // The settings' bound on a body kept in memory.
    void limitBody()
    {
        // Without settings the unbounded stream from the member initialiser stays. Both kinds
        // write to bodyStream_, from which perform takes the body.
        if (settings_)
            output_ = boost::make_shared<StringOutputStream>(bodyStream_, settings_->maxBodySize);
    }

    boost::asio::io_context ioContext_;
    std::string body_;
    HeaderList headers_;
    HeaderList responseHeaders_;
    std::shared_ptr<HttpConnectionSettings> settings_;
    std::string url_;
    std::string responseUrl_;
    std::string refusingProxy_;
    int method_ = static_cast<int>(boost::beast::http::verb::get);
    boost::shared_ptr<CookieStorage> cookieStorage_;
    // Must be declared before output_, whose initialiser uses it.
    boost::shared_ptr<std::stringstream> bodyStream_ = boost::make_shared<std::stringstream>();
    boost::shared_ptr<OutputStream> output_ = boost::make_shared<StringOutputStream>(bodyStream_);
    boost::system::error_code error_;
    std::string content_;
    RedirectCheck redirectCheck_;
    std::shared_ptr<RequestCancel> cancel_;
    bool interruptOnHeaders_ = false;
    bool stopOnOpenError_ = true;
};

// The stop functions run under mutex_, which detach takes too, so detach cannot return while one
// of them is still using the exchange's context. A stop function must not call back into this
// object: the mutex is not recursive and the thread would block on itself.
void RequestCancel::cancel()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // A repeated cancel does not run the stop functions again. The flag stays set, so later attach
    // calls fail and new requests with this object end as aborted.
    if (cancelled_)
        return;
    cancelled_ = true;
    for (const auto& exchange : running_)
        exchange.second();
}

bool RequestCancel::cancelled() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return cancelled_;
}

// The test and the registration share one lock. A cancel therefore comes either before, and attach
// returns false, or after, and finds the stop function in the list.
bool RequestCancel::attach(const void* exchange, std::function<void()> stop)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (cancelled_)
        return false;
    running_.emplace_back(exchange, std::move(stop));
    return true;
}

// The exchange pointer is only a key and is not dereferenced. Removing one that is not in the list
// changes nothing.
void RequestCancel::detach(const void* exchange)
{
    std::lock_guard<std::mutex> lock(mutex_);
    running_.erase(std::remove_if(running_.begin(), running_.end(),
                                  [exchange](const auto& running) { return running.first == exchange; }),
                   running_.end());
}

HttpRequest::HttpRequest(const HttpApplicationContext& context)
    : HttpRequest(context.connectionSettings(), context.headers(), context.cookieStorage())
{
}

HttpRequest::HttpRequest(std::shared_ptr<HttpConnectionSettings> settings, const HeaderList& headers,
                         boost::shared_ptr<CookieStorage> cookieStorage)
    : settings_(std::move(settings))
    , cookieStorage_(std::move(cookieStorage))
    , headers_(headers)
{
}

HttpRequest::~HttpRequest() = default;

// Blocks the calling thread until the exchange has ended and returns true when it ended without an
// error. The object's own headers and the given cookies go in first, then the stored cookies for
// this address, then the headers of this call.
bool HttpRequest::perform(const std::string& url, const CookieMap& cookies, const HeaderList& headers, int method,
                          const std::string& body)
{
    HeaderList requestHeaders = appendCookieHeader(headers_, cookies);
    requestHeaders = loadCookieHeaders(cookieStorage_, url, std::move(requestHeaders));
    mergeHeaders(requestHeaders, headers);

    auto impl = std::make_unique<Impl>(settings_, std::move(requestHeaders), url, method, cookieStorage_);
    impl->setStopOnOpenError(stopOnOpenError_);
    impl->setInterruptOnHeaders(interruptOnHeaders_);
    impl->setRedirectCheck(redirectCheck_);
    impl->setCancel(cancel_);
    if (!body.empty())
        impl->setContent(body);

    error_ = impl->perform();
    // The outcome is taken over after a failure too, so response can still show the headers and
    // body that came with an error.
    responseHeaders_ = impl->responseHeaders();
    // The cookies are those of the last response, kept for its own address.
    storeResponseCookies(cookieStorage_, impl->responseUrl(), responseHeaders_);
    // The address as it was asked for; redirects do not change it.
    url_ = impl->url();
    body_ = impl->body();
    proxy_ = impl->refusingProxy();
    // Starts from an empty map, so that cookies of an earlier request do not stay among these.
    cookies_ = CookieMap();
    ParseSetCookies(responseHeaders_, cookies_);
    return !error_;
}

// The verb is cast to int because the method travels as a plain number up to Impl, which casts it
// back for the downloader.
bool HttpRequest::perform(const std::string& url, const CookieMap& cookies, const HeaderList& headers, bool head)
{
    const auto method = head ? boost::beast::http::verb::head : boost::beast::http::verb::get;
    return perform(url, cookies, headers, static_cast<int>(method), std::string());
}

bool HttpRequest::perform(const std::string& url, const CookieMap& cookies, bool head)
{
    return perform(url, cookies, HeaderList(), head);
}

bool HttpRequest::perform(const std::string& url, const HeaderList& headers, bool head)
{
    return perform(url, CookieMap(), headers, head);
}

bool HttpRequest::perform(const std::string& url, bool head)
{
    return perform(url, CookieMap(), HeaderList(), head);
}

bool HttpRequest::perform(const HttpSimpleRequest& request)
{
    return perform(request.url, request.cookies, request.headers, static_cast<int>(request.method), request.body);
}

// Describes the latest perform only, since the next one overwrites these members.
HttpSimpleResponse HttpRequest::response() const
{
    HttpSimpleResponse response(error_);
    response.cookies = cookies_;
    response.headers = responseHeaders_;
    response.body = body_;
    response.url = url_;
    response.proxy = proxy_;
    return response;
}

} // namespace lumora::http

#include "lumora/http/HttpRequestPerformImpl.h"

#include "lumora/StringOutputStream.h"
#include "lumora/http/HttpApplicationContext.h"
#include "lumora/http/HttpCategory.h"
#include "lumora/http/HttpConnectionSettings.h"
#include "lumora/http/HttpDownloaderImpl.h"
#include "lumora/http/HttpHeaders.h"
#include "lumora/http/HttpUtils.h"

#include <boost/asio/error.hpp>
#include <boost/asio/post.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace lumora::http {

namespace {

// An open that failed before any response (refused, TLS, proxy, a tunnel's
// 407) is the cause; the read that follows it can only say "not connected".
// After a response the later failure wins, its status staying in httpError.
boost::system::error_code finalError(const boost::system::error_code& openResult, const boost::system::error_code& ec)
{
    if (openResult && (openResult.category() != detail::get_http_category() || ec == boost::asio::error::not_connected))
        return openResult;
    return ec ? ec : openResult;
}

} // namespace

// One request: what its events read and change. Events of a request that has
// ended or was replaced find it is no longer current and are ignored.
struct HttpRequestPerformImpl::Run {
    Callback callback;
    boost::shared_ptr<std::stringstream> bodyBuffer = boost::make_shared<std::stringstream>();
    boost::shared_ptr<StringOutputStream> output;
    // Set while the download runs; guarded by the performer's mutex.
    boost::shared_ptr<HttpDownloaderImpl> downloader;
    boost::shared_ptr<logger_t<0>> logger;
    // The target of a redirect the callback refused, which the response
    // names; else the response names the downloader's last URL.
    std::string refusedTarget;
    std::uint64_t redirectCount = 0;
    boost::system::error_code openResult;
};

HttpRequestPerformImpl::HttpRequestPerformImpl(const HttpApplicationContext& context,
                                               RedirectCallback redirectCallback, bool interruptOnHeaders)
    : context_(context)
    , redirectCallback_(std::move(redirectCallback))
    , interruptOnHeaders_(interruptOnHeaders)
{
}

HttpRequestPerformImpl::~HttpRequestPerformImpl() = default;

void HttpRequestPerformImpl::perform(const HttpSimpleRequest& request, const Callback& callback,
                                     bool interruptOnHeaders)
{
    auto self = shared_from_this();
    auto run = std::make_shared<Run>();
    run->callback = callback;
    const auto settings = context_.connectionSettings();
    run->output = boost::make_shared<StringOutputStream>(run->bodyBuffer,
        std::min(request.maxBodySize, settings ? settings->maxBodySize : StringOutputStream::unlimited));

    HeaderList headers = appendCookieHeader(context_.headers(), request.cookies);
    mergeHeaders(headers, request.headers);

    auto downloader = boost::make_shared<HttpDownloaderImpl>(
        context_.executor(), settings, request.url, run->output,
        [self, run](HttpDownloaderEvent::Event event, const boost::system::error_code& ec) {
            return self->onEvent(run, event, ec);
        },
        context_.cookieStorage());
    run->logger = boost::make_shared<logger_t<0>>("http", "RequestPerform", downloader->id());
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (run_ && run_->downloader) {
            // The earlier download runs on, released and unheard.
            run_->logger->warning("Performing new request when previous is not ended");
            run_->downloader.reset();
        }
        run->downloader = downloader;
        run_ = run;
    }

    try {
        downloader->setVersion(request.version);
        downloader->setMethod(request.method);
        downloader->addHeaders(headers);
        if (!request.body.empty())
            downloader->setContent(request.body);
        if (interruptOnHeaders_ || interruptOnHeaders)
            downloader->setOption("interruptOnHeaders", "1");
        downloader->setRedirectCheck(request.redirectCheck);
    } catch (const std::logic_error& e) {
        refuse(run, request.url, e.what());
        return;
    }
    downloader->start();
}

void HttpRequestPerformImpl::cancel()
{
    boost::shared_ptr<HttpDownloaderImpl> downloader;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (run_)
            downloader = run_->downloader;
    }
    if (downloader)
        downloader->cancel();
}

boost::shared_ptr<HttpDownloaderImpl> HttpRequestPerformImpl::currentDownloader(const std::shared_ptr<Run>& run)
{
    std::lock_guard<std::mutex> lock(mutex_);
    return run_ == run ? run->downloader : nullptr;
}

bool HttpRequestPerformImpl::onEvent(const std::shared_ptr<Run>& run, HttpDownloaderEvent::Event event,
                                     const boost::system::error_code& ec)
{
    const auto downloader = currentDownloader(run);
    if (!downloader)
        return true;
    run->logger->traceFormat("calling notify: event = %1%, ec = %2%, %3%", static_cast<int>(event), ec,
                             ec.message());
    switch (event) {
    case HttpDownloaderEvent::Opened:
        run->openResult = ec;
        if (ec)
            run->logger->warningFormat("open event failed: ec = %1%, %2%, url = %3%", ec, ec.message(),
                                       RedactUrl(downloader->responseUrl()));
        return true;
    case HttpDownloaderEvent::Redirect:
        return onRedirect(run, *downloader);
    case HttpDownloaderEvent::Finished:
        deliver(run, ec);
        return true;
    default:
        return true;
    }
}

bool HttpRequestPerformImpl::onRedirect(const std::shared_ptr<Run>& run, HttpDownloaderImpl& downloader)
{
    ++run->redirectCount;
    const HeaderList headers = downloader.responseHeaders();
    // The URL that answered with this redirect; the downloader moves on to
    // the target only when it follows it.
    const std::string oldUrl = downloader.responseUrl();
    // A Location that cannot be resolved throws here; the downloader then
    // follows the redirect.
    const std::string target = BuildUrlFromHrefEscaped(oldUrl, getHeaderValue(headers, "location"));
    run->logger->debugFormat("making redirect from { %1% } to { %2% }", RedactUrl(oldUrl), RedactUrl(target));
    if (redirectCallback_.empty() || redirectCallback_(oldUrl, headers))
        return true;
    run->refusedTarget = target;
    return false;
}

void HttpRequestPerformImpl::deliver(const std::shared_ptr<Run>& run, boost::system::error_code ec)
{
    boost::shared_ptr<HttpDownloaderImpl> downloader;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (run_ != run || !run->downloader)
            return;
        downloader.swap(run->downloader);
    }
    // Only the end of the stream completes a body; a truncated TLS stream
    // stays an error.
    if (ec == boost::asio::error::eof)
        ec = boost::system::error_code();
    const std::string url = run->refusedTarget.empty() ? downloader->responseUrl() : run->refusedTarget;
    if (ec)
        run->logger->warningFormat("finished with ec = %1%, %2%, url = %3%, redirected %4% times", ec,
                                   ec.message(), RedactUrl(url), run->redirectCount);

    HttpSimpleResponse response;
    response.headers = downloader->responseHeaders();
    response.body = run->bodyBuffer->str();
    response.error = finalError(run->openResult, ec);
    response.url = url;
    if (run->openResult && run->openResult.category() == detail::get_http_category())
        response.httpError = run->openResult;
    if (run->openResult)
        response.proxy = downloader->refusingProxy();
    ParseSetCookies(response.headers, response.cookies);
    downloader.reset();
    run->callback(std::move(response));
}

void HttpRequestPerformImpl::refuse(const std::shared_ptr<Run>& run, const std::string& url, const char* reason)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        run->downloader.reset();
    }
    run->logger->warningFormat("request refused: %1%, url = %2%", reason, RedactUrl(url));
    HttpSimpleResponse response(boost::system::errc::make_error_code(boost::system::errc::invalid_argument));
    response.url = url;
    boost::asio::post(context_.executor(), [callback = run->callback, response = std::move(response)]() mutable {
        if (!callback.empty())
            callback(std::move(response));
    });
}

} // namespace lumora::http

/*
 * Runs one HTTP download and reports its progress through a notification callback. start() opens
 * the stream, handleOpen() judges the response, and then handleRead(), processChunk() and
 * continueReading() take turns until finish() sends the Finished event. Handlers hold a shared
 * pointer to the downloader, which keeps it alive until close() cancels the timers. State that
 * other threads touch is guarded by mutex_, callbacks by notificationMutex_. Pausing, throttling,
 * retries and time-outs are timers whose handlers re-enter this cycle.
 */
#include "lumora/http/HttpDownloaderImpl.h"

#include "lumora/Errors.h"
#include "lumora/Uri.h"
#include "lumora/http/CookieStorage.h"
#include "lumora/http/DownloadStream.h"
#include "lumora/http/HttpBandwidth.h"
#include "lumora/http/HttpCategory.h"
#include "lumora/http/HttpConnectionSettings.h"
#include "lumora/http/HttpUtils.h"
#include "lumora/http/Socks4Category.h"
#include "lumora/http/Socks5Category.h"
#include "lumora/http/TransportErrors.h"
#include "lumora/http/detail/PipelineStreamImpl.h"
#include "lumora/http/detail/Transport.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/beast/http/rfc7230.hpp>
#include <boost/exception/diagnostic_information.hpp>
#include <boost/system/errc.hpp>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace lumora::http {

namespace asio = boost::asio;
using boost::system::error_code;
namespace errc = boost::system::errc;

namespace {

// Both retry limits are checked against the same retryCount_, so time-outs use up TLS retries and
// the reverse. Two retries mean three attempts in all.
constexpr int maxOpenTimeoutRetries = 2;
constexpr int maxTlsRetries = 15;
constexpr auto tlsRetryPause = std::chrono::milliseconds(500);
// Timers armed with this are not meant to expire: cancelling them is the signal that runs their
// handler.
constexpr auto forever = std::chrono::nanoseconds::max();
constexpr int headMethod = static_cast<int>(boost::beast::http::verb::head);
constexpr int getMethod = static_cast<int>(boost::beast::http::verb::get);

const error_code aborted = asio::error::operation_aborted;

asio::any_io_executor timerExecutor(const asio::executor& executor)
{
    return asio::any_io_executor(detail::StandardExecutor(executor));
}

// Null settings become defaults, so settings_ can be used without a check.
std::shared_ptr<HttpConnectionSettings> orDefault(std::shared_ptr<HttpConnectionSettings> settings)
{
    return settings ? std::move(settings) : std::make_shared<HttpConnectionSettings>();
}

} // namespace

HttpDownloaderImpl::HttpDownloaderImpl(asio::executor executor, std::shared_ptr<HttpConnectionSettings> settings,
    const std::string& url, boost::shared_ptr<OutputStream> output, HttpDownloaderNotification notification,
    boost::shared_ptr<CookieStorage> cookieStorage)
    : HttpDownloaderImpl(std::move(executor), std::move(settings), url, std::move(output), std::move(notification),
        std::move(cookieStorage), downloaderIdCounter.fetch_add(1))
{
}

HttpDownloaderImpl::HttpDownloaderImpl(asio::executor executor, std::shared_ptr<HttpConnectionSettings> settings,
    const std::string& url, boost::shared_ptr<OutputStream> output, HttpDownloaderNotification notification,
    boost::shared_ptr<CookieStorage> cookieStorage, const std::uint64_t& id)
    : executor_(std::move(executor))
    , downloadId_(id)
    , stream_(DownloadStream::create(executor_, id))
    , timeoutTimer_(timerExecutor(executor_))
    , pauseTimer_(timerExecutor(executor_))
    , throttleTimer_(timerExecutor(executor_))
    , cancelWaitTimer_(timerExecutor(executor_))
    , retryTimer_(timerExecutor(executor_))
    , deadlineTimer_(timerExecutor(executor_))
    , settings_(orDefault(std::move(settings)))
    , url_(url)
    , output_(std::move(output))
    , notification_(std::move(notification))
    , cookieStorage_(std::move(cookieStorage))
    , logger_("http", "HttpDownloaderImpl", reinterpret_cast<const void*>(static_cast<std::uintptr_t>(id)))
{
    // Done once here; a retry opens the same stream and keeps these options.
    stream_->applyProxySettings(settings_->proxy);
    stream_->setOption<std::uint64_t>("max_redirects", settings_->maxRedirects);
}

HttpDownloaderImpl::~HttpDownloaderImpl() = default;

void HttpDownloaderImpl::setMethod(boost::beast::http::verb method)
{
    stream_->setOption<int>("method", static_cast<int>(method));
}

int HttpDownloaderImpl::requestMethod() const
{
    return stream_->getOption<int>("method", getMethod);
}

void HttpDownloaderImpl::setVersion(int version)
{
    stream_->setOption<int>("version", version);
}

void HttpDownloaderImpl::setContent(std::string content)
{
    stream_->setOption<std::string>("content", content);
}

void HttpDownloaderImpl::addHeaders(const HeaderList& headers)
{
    // The list is completed in a copy, so headers_ stays unchanged if the stream throws on taking
    // it.
    HeaderList all = headers_;
    all.insert(all.end(), headers.begin(), headers.end());
    stream_->setHeaders(all);
    headers_ = std::move(all);
}

// Builds the fields for the next address after a redirect. Once the stream has left the first
// origin, credential fields are dropped so that another host does not receive them; cookies are
// then looked up for the new URL.
HeaderList HttpDownloaderImpl::hopHeaders(const std::string& url) const
{
    HeaderList headers = headers_;
    if (stream_->leftOrigin())
        headers.erase(std::remove_if(headers.begin(), headers.end(),
                          [](const auto& header) { return DownloadStream::isCredentialHeader(header.first); }),
            headers.end());
    return loadCookieHeaders(cookieStorage_, url, std::move(headers));
}

void HttpDownloaderImpl::setOption(const std::string& key, const std::string& value)
{
    stream_->setOption<std::string>(key, value);
}

void HttpDownloaderImpl::setBandwidth(std::shared_ptr<HttpBandwidth> bandwidth)
{
    bandwidth_ = std::move(bandwidth);
}

void HttpDownloaderImpl::setRedirectCheck(RedirectCheck check)
{
    redirectCheck_ = std::move(check);
}

void* HttpDownloaderImpl::id() const
{
    return stream_->id();
}

// Also the entry point of a retry, so it resets what the previous attempt left behind. The options
// are read here and have to be set before.
void HttpDownloaderImpl::start()
{
    logger_.infoFormat("Start http downloader %1%", RedactUrl(url_));
    const Self self = shared_from_this();
    {
        Guard guard(mutex_);
        responseHeaders_.clear();
        responseUrl_ = url_;
    }
    // 0 means no limit. A value from 2^63 up turns negative in the cast and is raised to the
    // largest signed number, which no body reaches.
    finishRange_ = static_cast<std::int64_t>(stream_->getOption<std::uint64_t>("interruptOnFinishRange", 0));
    if (finishRange_ < 0)
        finishRange_ = std::numeric_limits<std::int64_t>::max();
    interruptOnHeaders_ = stream_->getOption<bool>("interruptOnHeaders", false);
    if (!uri::isValid(url_)) {
        // Posted, so that the caller does not get the Finished event from inside start().
        asio::post(executor_, [self] { self->finish(errc::make_error_code(errc::invalid_argument)); });
        return;
    }
    // The stream keeps this handler and the downloader keeps the stream: a strong pointer here
    // would be a cycle that is never freed.
    stream_->setRedirectHandler([weak = boost::weak_ptr<HttpDownloaderImpl>(self)](
                                    const std::string& current, const std::string& location) {
        const auto owner = weak.lock();
        return owner ? owner->handleRedirect(current, location) : true;
    });
    // Retries start again; the total time-out runs from the first start.
    if (!deadlineArmed_ && settings_->totalTimeout != std::chrono::milliseconds::max()) {
        deadlineArmed_ = true;
        armTimer(deadlineTimer_, settings_->totalTimeout, [self](const error_code& ec) { self->handleDeadline(ec); });
    }
    armTimeout(settings_->openTimeout);
    // This wait is how cancel() leads to a Finished event even when no read is pending: close()
    // cancels the timer and handleCancel() finishes. On a retry, arming it again aborts the
    // earlier wait, whose handler then finds nothing canceled and returns.
    armTimer(cancelWaitTimer_, forever, [self](const error_code& ec) { self->handleCancel(ec); });
    // A retry starts again with the caller's fields, whatever the redirects
    // of the last attempt made of them.
    stream_->setHeaders(headers_);
    stream_->open(url_, [self](const error_code& ec) { self->handleOpen(ec); });
}

void HttpDownloaderImpl::pause()
{
    Guard guard(mutex_);
    logger_.info("pause");
    // Just a flag: a read in progress goes on, and processChunk() parks when it next runs.
    paused_ = true;
}

void HttpDownloaderImpl::resume()
{
    Guard guard(mutex_);
    if (!paused_)
        return;
    logger_.info("resume");
    paused_ = false;
    // The aborted wait calls handleResume(), which takes up the parked chunk.
    pauseTimer_.cancel();
}

void HttpDownloaderImpl::cancel()
{
    Guard guard(mutex_);
    logger_.info("cancel");
    // Has to be set before close(), because the handlers that close() wakes check it to tell a
    // cancel from other aborts.
    canceled_ = true;
    close();
}

HeaderList HttpDownloaderImpl::responseHeaders()
{
    Guard guard(mutex_);
    return responseHeaders_;
}

std::string HttpDownloaderImpl::responseUrl() const
{
    Guard guard(mutex_);
    return responseUrl_;
}

bool HttpDownloaderImpl::responseRead() const
{
    Guard guard(mutex_);
    return responseRead_;
}

std::string HttpDownloaderImpl::refusingProxy() const
{
    Guard guard(mutex_);
    return refusingProxy_;
}

void HttpDownloaderImpl::keepRefusingProxy(const error_code& ec)
{
    // An HTTP status with no header of the site read is the CONNECT proxy's.
    const bool refused = (ec.category() == detail::get_http_category() && !stream_->responseRead())
        || ec.category() == error::get_socks4_category()
        || ec.category() == error::get_socks5_category();
    const auto& proxy = settings_->proxy;
    std::string text;
    if (refused && proxy.enabled && !proxy.address.empty()) {
        // An IPv6 address needs brackets to set it apart from the port: "::1" and "1080" give
        // "[::1]:1080".
        const bool ipv6 = proxy.address.find(':') != std::string::npos;
        text = (ipv6 ? "[" + proxy.address + "]" : proxy.address) + ":" + proxy.port;
        logger_.warningFormat("handleOpen: proxy %1% refused the tunnel: %2%:%3%", text, ec, ec.message());
    }
    Guard guard(mutex_);
    // Stored even when empty, which clears the proxy noted by an earlier attempt.
    refusingProxy_ = text;
}

void HttpDownloaderImpl::keepResponseHeaders()
{
    HeaderList headers;
    for (const auto& field : stream_->headers())
        headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    const bool read = stream_->responseRead();
    // The fields are copied before the lock is taken; only the swap happens under it.
    Guard guard(mutex_);
    responseHeaders_.swap(headers);
    responseRead_ = read;
}

void HttpDownloaderImpl::handleOpen(const error_code& ec)
{
    if (isFinished())
        return;
    // Comes before the events below, so that a callback can already ask for the headers and the
    // refusing proxy.
    keepResponseHeaders();
    keepRefusingProxy(ec);
    logger_.traceFormat("handleOpen %1%:%2%", ec, ec.message());
    if (ec == errc::operation_canceled)
        return finish(ec);
    if (isCanceled())
        return finish(aborted);
    const Self self = shared_from_this();
    // Stops the open's time-out, which would otherwise run on into a retry pause or the callback.
    stopTimeout();
    // An open that timed out is tried again at once. When the retries are used up, the error goes
    // on to the Opened event and ends the download.
    if (transport_error::isOpenTimeout(ec)) {
        closeStream();
        logger_.warningFormat("handleOpen: %1%:%2%", ec, ec.message());
        if (++retryCount_ <= maxOpenTimeoutRetries)
            return start();
    } else if (transport_error::isUnexpectedTlsRecord(ec)) {
        closeStream();
        // Here a pause comes first: 15 retries of 500 ms wait 7.5 seconds at most. The total
        // time-out keeps running meanwhile.
        if (++retryCount_ <= maxTlsRetries)
            return armTimer(retryTimer_, tlsRetryPause, [self](const error_code& e) { self->handleRetry(e); });
    }
    // Without a response (refused, TLS, a proxy's handshake or refusal) there
    // is no body to read: the open's error is the download's.
    const auto& fields = stream_->headers();
    // An HTTP error with header fields, such as a 404 with its page, still has its body read; the
    // Opened event carries the status.
    const bool answered
        = !ec || (ec.category() == detail::get_http_category() && fields.begin() != fields.end());
    // The event is sent in either case, since notify() is evaluated first. A callback that returns
    // false ends the download with the open's own code.
    if (!notify(HttpDownloaderEvent::Opened, ec) || !answered)
        return finish(ec);
    // The eof code stands for a regular end, the same as after a complete body.
    if (interruptOnHeaders_)
        return finish(transport_error::eof);
    // A body under a transfer coding the transport does not undo would
    // reach the caller still coded.
    if (!TransferCodingsAreUndone(responseHeaders()))
        return finish(transport_error::no_protocol_option);
    // Repeated Content-Encoding fields make one list, the codings applied in
    // order over all of them.
    if (fields.find(boost::beast::http::field::content_encoding) != fields.end()) {
        // Set apart from pipeline_ on purpose of writer(): if no pipeline can be made, writer()
        // gives null and the download stops below, instead of storing coded bytes in output_.
        decoding_ = true;
        const auto codings = GetJoinedHeaderValues(responseHeaders(), "Content-Encoding");
        pipeline_ = detail::makeDecodingPipeline(codings, output_);
    }
    if (!writer())
        return finish(transport_error::no_protocol_option);
    // An empty chunk without an error starts the read loop.
    handleRead(error_code(), 0);
}

void HttpDownloaderImpl::handleRetry(const error_code& ec)
{
    if (isFinished())
        return;
    if (ec == aborted) {
        // The wait was cut short by close(), so no further attempt is made.
        logger_.warning("handleOpen: operation_aborted");
        return finish(aborted);
    }
    logger_.warning("handleOpen: SSL 0x140940f5 RETRY");
    start();
}

void HttpDownloaderImpl::handleRead(const error_code& ec, std::size_t length)
{
    if (isFinished())
        return;
    logger_.traceFormat("handleRead length=%1%, %2%:%3%", length, ec, ec.message());
    if (ec == errc::operation_canceled)
        return finish(ec);
    const Self self = shared_from_this();
    // Writing to the output or the decoders can throw, and an exception must not escape into the
    // executor's loop. Each kind becomes an error code: a file error gives code 1 of dt_category,
    // a length_error message_size, anything else bad_address.
    try {
        stopTimeout();
        processChunk(ec, length);
    } catch (const errors::invalid_operation&) {
        logger_.warningFormat("handleRead: %1%", boost::current_exception_diagnostic_information());
        finish(error_code(1, errors::dt_category()));
    } catch (const std::length_error&) {
        logger_.warningFormat("handleRead: %1%", boost::current_exception_diagnostic_information());
        finish(errc::make_error_code(errc::message_size));
    } catch (...) {
        logger_.warningFormat("handleRead: %1%", boost::current_exception_diagnostic_information());
        finish(errc::make_error_code(errc::bad_address));
    }
}

void HttpDownloaderImpl::processChunk(const error_code& ec, std::size_t length)
{
    if (isCanceled())
        return finish(aborted);
    bool paused = false;
    {
        Guard guard(mutex_);
        paused = paused_;
    }
    if (paused) {
        // Sent without holding mutex_, so the callback can call resume() or cancel() at once, even
        // from another thread it waits for.
        if (!notify(HttpDownloaderEvent::Paused, error_code()))
            return finish(error_code());
        const Self self = shared_from_this();
        {
            // A resume that came while Paused was out found no timer to cancel: park only if still paused.
            Guard guard(mutex_);
            // The chunk is parked unwritten: its code and length travel in the handler, and its
            // bytes stay in buffer_, which no read touches meanwhile.
            if (paused_)
                return armTimer(pauseTimer_, forever,
                    [self, ec, length](const error_code& e) { self->handleResume(ec, length, e); });
        }
        // Already resumed: goes on with the code that a cancelled pause timer would have given.
        return handleResume(ec, length, aborted);
    }
    if (interruptOnHeaders_)
        return finish(transport_error::eof);
    // A HEAD response has no body, so the empty first chunk ends the download before a read is
    // issued. A TLS connection cut without its closing message counts as a regular end here.
    if (requestMethod() == headMethod && length == 0)
        return finish(ec == asio::ssl::error::stream_truncated ? error_code(transport_error::eof) : ec);
    // The first pass and the return from throttling bring no bytes, so there is nothing to write
    // and the next read is due.
    if (!ec)
        return continueReading(length);
    // A cut TLS connection completes only a body whose end is the close itself. With a known
    // length or chunks, bytes could be missing, so that case falls through to the error.
    const bool bodyComplete = ec == transport_error::eof
        || (ec == asio::ssl::error::stream_truncated && stream_->bodyEndsAtClose());
    if (bodyComplete) {
        bytesReceived_ += static_cast<std::int64_t>(length);
        completeBody(length);
        return finish(transport_error::eof);
    }
    // The buffer is full and the body goes on: store the chunk, then read more.
    if (ec == transport_error::need_buffer) {
        bytesReceived_ += static_cast<std::int64_t>(length);
        writeChunk(length);
        return continueReading(length);
    }
    logger_.warningFormat("handleRead: %1%:%2%", ec, ec.message());
    finish(ec);
}

// Null means the body has nowhere to go, which handleOpen() checks before the first read.
OutputStream* HttpDownloaderImpl::writer() const
{
    return decoding_ ? pipeline_.get() : output_.get();
}

void HttpDownloaderImpl::writeChunk(std::size_t length)
{
    if (length > 0)
        writer()->write(length, buffer_.data());
}

void HttpDownloaderImpl::completeBody(std::size_t length)
{
    writeChunk(length);
    // The decoders are closed before the flush, because whatever they still pass on has to reach
    // output_ first.
    if (pipeline_)
        pipeline_->close();
    if (output_)
        output_->flush();
}

void HttpDownloaderImpl::continueReading(std::size_t length)
{
    if (bandwidth_) {
        bandwidth_->addBytes(length);
        // Over the limit, the next read waits. The timer comes back with a length of 0, so the
        // bytes are not counted twice, and the limit is checked again, as often as needed. Its
        // code is ignored because handleRead() checks for finish and cancel itself.
        if (bandwidth_->isExceeded()) {
            const Self self = shared_from_this();
            return armTimer(throttleTimer_, settings_->throttlePause,
                [self](const error_code&) { self->handleRead(error_code(), 0); });
        }
    }
    // Checked after the chunk was written, so the output can hold more than the range: a limit of
    // 1000 reached by chunks of 600 leaves 1200 bytes.
    if (finishRange_ > 0 && bytesReceived_ >= finishRange_)
        return finish(transport_error::eof);
    // Armed anew for each read, so it limits the silence between chunks and not the length of the
    // download.
    armTimeout(settings_->readTimeout);
    const Self self = shared_from_this();
    stream_->asyncRead(asio::buffer(buffer_.data(), chunkSize()),
        [self](const error_code& ec, std::size_t n) { self->handleRead(ec, n); });
}

// Sizes a read to about a tenth of a second at the limit, so that throttling works in small steps.
// The limit is in bits: 800000 per second are 100000 bytes per second, hence 10000 bytes, then
// held between minimumChunk and bufferSize.
std::size_t HttpDownloaderImpl::chunkSize() const
{
    if (!bandwidth_)
        return bufferSize;
    const double bytes = bandwidth_->limit() * 0.125 / 10;
    // Also true for NaN and for the unlimited limiter's largest double.
    if (!(bytes < static_cast<double>(bufferSize)))
        return bufferSize;
    // Catches zero and negative limits; a negative double must not reach the cast to size_t.
    if (!(bytes >= static_cast<double>(minimumChunk)))
        return minimumChunk;
    return static_cast<std::size_t>(bytes);
}

// parked and length belong to the read that was held back, ec to the pause timer. The held chunk
// goes through handleRead() again, where a new pause can park it once more.
void HttpDownloaderImpl::handleResume(const error_code& parked, std::size_t length, const error_code& ec)
{
    if (isFinished())
        return;
    logger_.traceFormat("handleResume %1%:%2%", ec, ec.message());
    if (isCanceled())
        return finish(aborted);
    // The stream was closed during the pause, so there is nothing to go on with.
    if (!stream_->isOpen())
        return finish(ec);
    if (notify(HttpDownloaderEvent::Resumed, error_code()))
        handleRead(parked, length);
    else
        finish(error_code());
}

void HttpDownloaderImpl::handleTimeout(const error_code& ec, std::uint64_t generation)
{
    if (ec == aborted)
        return;
    {
        Guard guard(mutex_);
        // Stopped or re-armed after it had already fired.
        if (generation != timeoutGeneration_)
            return;
    }
    if (isFinished())
        return;
    logger_.traceFormat("handleTimeout %1%:%2%", ec, ec.message());
    expire();
}

void HttpDownloaderImpl::handleDeadline(const error_code& ec)
{
    if (ec == aborted || isFinished())
        return;
    logger_.warningFormat("download not complete after %1% ms", settings_->totalTimeout.count());
    expire();
}

void HttpDownloaderImpl::expire()
{
    // A cancel that came first wins, and the caller sees it instead of a time-out.
    if (isCanceled())
        return finish(aborted);
    closeStream();
    finish(transport_error::timed_out);
}

void HttpDownloaderImpl::handleCancel(const error_code& ec)
{
    if (isFinished())
        return;
    logger_.traceFormat("handleCancel %1%:%2%", ec, ec.message());
    if (isCanceled())
        finish(aborted);
}

// Decides whether the stream follows a redirect. The check set by the owner comes first, and its
// refusal sends no Redirect event; after that the callback can still decline.
bool HttpDownloaderImpl::handleRedirect(const std::string& current, const std::string& location)
{
    std::string next;
    try {
        next = BuildUrlFromHrefEscaped(current, location);
    } catch (...) {
        // A location that cannot be resolved against the current URL is passed on as received, for
        // the check and the callback to judge.
        next = location;
    }
    logger_.traceFormat("handleRedirect %1% -> %2%", RedactUrl(current), RedactUrl(next));
    keepResponseHeaders();
    if (redirectCheck_ && !redirectCheck_(next)) {
        logger_.warningFormat("redirect refused: %1% -> %2%", RedactUrl(current), RedactUrl(next));
        return false;
    }
    const bool follow = notify(HttpDownloaderEvent::Redirect, error_code());
    if (follow) {
        // responseUrl_ moves only for a redirect that is followed, so it names the address that
        // gave the final response.
        Guard guard(mutex_);
        responseUrl_ = next;
    }
    stream_->setHeaders(hopHeaders(next));
    return follow;
}

bool HttpDownloaderImpl::notify(HttpDownloaderEvent::Event event, const error_code& ec)
{
    // Held during the callback, so events arrive one at a time. pause() and resume() take only
    // mutex_ and can be called from inside it.
    std::lock_guard<std::mutex> guard(notificationMutex_);
    return callNotification(notification_, event, ec);
}

bool HttpDownloaderImpl::callNotification(
    const HttpDownloaderNotification& function, HttpDownloaderEvent::Event event, const error_code& ec)
{
    // finish() has taken the function away, so a late event ends here.
    if (!function) {
        logger_.warning("Try to call notification function after finish");
        return true;
    }
    try {
        return function(event, ec);
    } catch (...) {
        logger_.warningFormat("doEventNotify: %1%", boost::current_exception_diagnostic_information());
        // A callback that throws does not stop the download: it counts as consent.
        return true;
    }
}

// Ends the download. finished_ is set first, so handlers already queued return without acting.
// Swapping the callback out makes Finished go out once: a second finish() finds it empty. close()
// comes last and releases the timers' handlers with the pointers they hold.
void HttpDownloaderImpl::finish(const error_code& ec)
{
    {
        Guard guard(mutex_);
        finished_ = true;
    }
    HttpDownloaderNotification function;
    {
        std::lock_guard<std::mutex> guard(notificationMutex_);
        function.swap(notification_);
        callNotification(function, HttpDownloaderEvent::Finished, ec);
    }
    Guard guard(mutex_);
    close();
}

void HttpDownloaderImpl::close()
{
    logger_.trace("close");
    closeStream();
    // Called with mutex_ held. Makes a time-out handler that is already queued stale, since
    // cancelling the timer no longer reaches it.
    ++timeoutGeneration_;
    for (Timer* timer :
        {&timeoutTimer_, &pauseTimer_, &throttleTimer_, &cancelWaitTimer_, &retryTimer_, &deadlineTimer_})
        timer->cancel();
}

void HttpDownloaderImpl::closeStream()
{
    // The stream belongs to the executor's thread; a cancel from elsewhere
    // closes it there.
    asio::dispatch(executor_, [stream = stream_] {
        error_code ignored;
        stream->close(ignored);
    });
}

bool HttpDownloaderImpl::isCanceled() const
{
    Guard guard(mutex_);
    return canceled_;
}

bool HttpDownloaderImpl::isFinished() const
{
    Guard guard(mutex_);
    return finished_;
}

template <class Handler>
void HttpDownloaderImpl::armTimer(Timer& timer, std::chrono::nanoseconds after, Handler handler)
{
    Guard guard(mutex_);
    const auto now = Timer::clock_type::now();
    // Adding a huge duration such as forever to now would overflow, so it is compared with the
    // room left and capped. Setting the expiry also aborts an earlier wait on the same timer.
    const auto room = Timer::time_point::max() - now;
    timer.expires_at(after >= room ? Timer::time_point::max() : now + after);
    timer.async_wait(std::move(handler));
}

void HttpDownloaderImpl::stopTimer(Timer& timer)
{
    Guard guard(mutex_);
    timer.cancel();
}

void HttpDownloaderImpl::armTimeout(std::chrono::milliseconds after)
{
    // armTimer() and stopTimer() lock mutex_ again while it is held here and in stopTimeout(), so
    // it has to be a recursive mutex.
    Guard guard(mutex_);
    // Each arming has its own number. If it is 5 and stopTimeout() raises the counter to 6, a
    // handler queued with 5 sees the difference and does nothing.
    const auto generation = ++timeoutGeneration_;
    const Self self = shared_from_this();
    armTimer(timeoutTimer_, after,
        [self, generation](const error_code& ec) { self->handleTimeout(ec, generation); });
}

void HttpDownloaderImpl::stopTimeout()
{
    Guard guard(mutex_);
    ++timeoutGeneration_;
    stopTimer(timeoutTimer_);
}

} // namespace lumora::http

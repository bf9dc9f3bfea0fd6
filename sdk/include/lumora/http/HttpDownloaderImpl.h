#pragma once

#include "lumora/Logger.h"
#include "lumora/OutputStream.h"
#include "lumora/http/HttpDownloader.h"
#include "lumora/http/HttpHeaders.h"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/executor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/http/verb.hpp>
#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/system/error_code.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace lumora::http {

class CookieStorage;
class DownloadStream;
class HttpBandwidth;
class HttpConnectionSettings;

// Fetches one http, https or file URL into an output stream: open, read and
// total time-outs, retries of transient open failures, content decoding, chunked
// reads through a buffer of its own, optional throttling, pause, resume and
// cancel. Every handler runs on the executor given at construction; the
// pending handlers own the downloader until it has finished. Always made with
// boost::make_shared; configure, then start.
class HttpDownloaderImpl : public HttpDownloader, public boost::enable_shared_from_this<HttpDownloaderImpl> {
public:
    static constexpr std::size_t bufferSize = 32768;
    static constexpr std::size_t minimumChunk = 512;

    HttpDownloaderImpl(boost::asio::executor executor, std::shared_ptr<HttpConnectionSettings> settings,
        const std::string& url, boost::shared_ptr<OutputStream> output, HttpDownloaderNotification notification,
        boost::shared_ptr<CookieStorage> cookieStorage);
    HttpDownloaderImpl(boost::asio::executor executor, std::shared_ptr<HttpConnectionSettings> settings,
        const std::string& url, boost::shared_ptr<OutputStream> output, HttpDownloaderNotification notification,
        boost::shared_ptr<CookieStorage> cookieStorage, const std::uint64_t& id);
    ~HttpDownloaderImpl() override;
    HttpDownloaderImpl(const HttpDownloaderImpl&) = delete;
    HttpDownloaderImpl& operator=(const HttpDownloaderImpl&) = delete;

    // Configuration, before start.
    void setMethod(boost::beast::http::verb method);
    // 2 (GET) when unset.
    int requestMethod() const;
    void setVersion(int version);
    void setContent(std::string content);
    // Throws std::logic_error for a name the download stream refuses.
    void addHeaders(const HeaderList& headers);
    // "interruptOnHeaders" ("1": end after the header), "interruptOnFinishRange"
    // (end once that many body bytes were written), or a download stream
    // option; reserved keys throw std::logic_error.
    void setOption(const std::string& key, const std::string& value);
    void setBandwidth(std::shared_ptr<HttpBandwidth> bandwidth);
    // Asked for every redirect; none follows every one.
    void setRedirectCheck(RedirectCheck check);
    // The transport stream's address as an opaque tag; null before an open.
    void* id() const;
    std::uint64_t downloadId() const { return downloadId_; }

    void start();

    void pause() override;
    void resume() override;
    void cancel() override;
    HeaderList responseHeaders() override;
    // The address the last response came from: the URL at each start, then
    // the target of every redirect followed.
    std::string responseUrl() const;
    // Whether the last open read a response header of the site. An HTTP
    // status without one is a proxy's refusal of the tunnel, not the site's.
    // Over plain http through an HTTP proxy the header read may be the
    // proxy's own; that cannot be told apart.
    bool responseRead() const;
    // The proxy ("host:port", without credentials) when the last open ended
    // with its refusal: a CONNECT status other than 200 or a SOCKS reply
    // code; empty otherwise.
    std::string refusingProxy() const;

private:
    using Timer = boost::asio::steady_timer;
    using Guard = std::lock_guard<std::recursive_mutex>;
    using Self = boost::shared_ptr<HttpDownloaderImpl>;

    void handleOpen(const boost::system::error_code& ec);
    // Copies the stream's response headers for responseHeaders(), and whether
    // there was a response, for responseRead(); on the executor.
    void keepResponseHeaders();
    // Keeps, for refusingProxy(), the proxy whose refusal ec is, and logs it.
    void keepRefusingProxy(const boost::system::error_code& ec);
    void handleRetry(const boost::system::error_code& ec);
    void handleRead(const boost::system::error_code& ec, std::size_t length);
    void processChunk(const boost::system::error_code& ec, std::size_t length);
    void continueReading(std::size_t length);
    void handleResume(const boost::system::error_code& parked, std::size_t length,
        const boost::system::error_code& ec);
    void handleTimeout(const boost::system::error_code& ec, std::uint64_t generation);
    void handleDeadline(const boost::system::error_code& ec);
    // Ends the download with timed_out.
    void expire();
    void handleCancel(const boost::system::error_code& ec);
    bool handleRedirect(const std::string& current, const std::string& location);
    // The fields of a request to url: the caller's (without credentials once
    // the open has left its origin) and the stored cookies of url, joined
    // into the caller's Cookie field.
    HeaderList hopHeaders(const std::string& url) const;

    bool notify(HttpDownloaderEvent::Event event, const boost::system::error_code& ec);
    bool callNotification(const HttpDownloaderNotification& function, HttpDownloaderEvent::Event event,
        const boost::system::error_code& ec);
    void finish(const boost::system::error_code& ec);
    void close();
    bool isCanceled() const;
    bool isFinished() const;
    void closeStream();
    void writeChunk(std::size_t length);
    // Where the body goes: the pipeline while decoding, else the output.
    OutputStream* writer() const;
    // Ends a body that arrived whole: the last write, a pipeline we made
    // closed (it throws for a compressed stream cut short), one flush.
    void completeBody(std::size_t length);
    std::size_t chunkSize() const;

    template <class Handler>
    void armTimer(Timer& timer, std::chrono::nanoseconds after, Handler handler);
    void stopTimer(Timer& timer);
    void armTimeout(std::chrono::milliseconds after);
    void stopTimeout();

    boost::asio::executor executor_;
    std::uint64_t downloadId_;
    boost::shared_ptr<DownloadStream> stream_;
    Timer timeoutTimer_;
    Timer pauseTimer_;
    Timer throttleTimer_;
    Timer cancelWaitTimer_;
    Timer retryTimer_;
    // The total time-out; armed once, at the first start.
    Timer deadlineTimer_;
    bool deadlineArmed_ = false;
    std::shared_ptr<HttpConnectionSettings> settings_;
    std::string url_;
    // The request fields the caller added; each start and each redirect
    // builds the stream's fields from them afresh.
    HeaderList headers_;
    boost::shared_ptr<OutputStream> output_;
    // The decoding pipeline in front of output_ when the response has a
    // Content-Encoding; closed at the natural end of the body, while the
    // caller's stream is only flushed.
    boost::shared_ptr<OutputStream> pipeline_;
    bool decoding_ = false;
    HttpDownloaderNotification notification_;
    RedirectCheck redirectCheck_;
    mutable std::recursive_mutex mutex_;
    // The headers of the last response received (a redirect's, then its
    // target's), copied on the executor: the stream's own change while it
    // reads a response or follows a redirect.
    HeaderList responseHeaders_;
    bool responseRead_ = false;
    std::string refusingProxy_;
    std::string responseUrl_;
    std::mutex notificationMutex_;
    bool paused_ = false;
    bool canceled_ = false;
    // Set by finish; a completion queued before it is dropped.
    bool finished_ = false;
    std::array<char, bufferSize> buffer_;
    // Tells a time-out that fired before its timer was stopped from a live one.
    std::uint64_t timeoutGeneration_ = 0;
    int retryCount_ = 0;
    std::shared_ptr<HttpBandwidth> bandwidth_;
    std::int64_t bytesReceived_ = 0;
    std::int64_t finishRange_ = 0;
    bool interruptOnHeaders_ = false;
    boost::shared_ptr<CookieStorage> cookieStorage_;
    logger_t<1> logger_;
};

} // namespace lumora::http

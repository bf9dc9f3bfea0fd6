#pragma once

#include "lumora/Logger.h"
#include "lumora/OutputStream.h"
#include "lumora/http/ContentRange.h"
#include "lumora/http/HttpApplicationContext.h"
#include "lumora/http/HttpDownloader.h"
#include "lumora/http/HttpHeaders.h"

#include <boost/enable_shared_from_this.hpp>
#include <boost/function.hpp>
#include <boost/optional.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/system/error_code.hpp>
#include <boost/thread/lock_guard.hpp>
#include <boost/thread/recursive_mutex.hpp>

#include <atomic>
#include <cstdint>
#include <limits>
#include <string>

namespace lumora {
class OutputStreamNotifier;
}

namespace lumora::http {

class HttpDownloaderImpl;

// Downloads one resource into an output stream as a sequence of requests,
// one at a time, each run by its own HttpDownloaderImpl. A request that ends
// before the resource is complete is followed at once by one asking, with
// "Range" and "If-Range", for the bytes from the first one not yet written;
// with a fixed range span every request asks for one span. Reports through an
// event callback (Download, Pause, then one final event) and a progress
// callback (position, size), both on the HTTP I/O thread.
class HttpDownloaderMulti : public HttpDownloader, public boost::enable_shared_from_this<HttpDownloaderMulti> {
public:
    // As a range span: every request is open-ended; as a last byte: up to the end.
    static constexpr std::uint64_t openEnd = std::numeric_limits<std::uint64_t>::max();

    enum Event : int {
        Download = 0,      // the transfer runs: the first successful response, and after every resume
        Pause = 1,         // the current request has parked after pause()
        Finish = 2,        // final: the resource is complete
        ErrorDownload = 3, // final: a malformed or changed response, a file: source that could not be read, or
                           // three requests in a row without progress
        ErrorFile = 4,     // final: writing the output failed
        Cancel = 5,        // final: cancel(), or the transfer was aborted
    };

    using EventCallback = boost::function<void(Event)>;
    using ProgressCallback = boost::function<void(std::uint64_t position, std::uint64_t size)>;

    // Shared by the downloader, its notifier and every request's notification
    // function. Its mutex serialises the requests' events, the notifier's
    // writes and cancel(); it is recursive, so a callback may call cancel().
    struct AsyncToken {
        bool canceled = false;
        boost::recursive_mutex mutex;
        // Holds the downloader weakly; only ever called with Cancel.
        boost::function<void(Event)> handler;
    };

    // Starts the first request at once; the events follow on the context's executor.
    // A redirect that redirectCheck refuses ends the download with ErrorDownload.
    static boost::shared_ptr<HttpDownloaderMulti> create(const HttpApplicationContext& context, const std::string& url,
        const CookieMap& cookies, const HeaderList& headers, boost::shared_ptr<OutputStream> output,
        EventCallback eventCallback, ProgressCallback progressCallback, std::uint64_t startOffset,
        std::uint64_t rangeSpan, RedirectCheck redirectCheck = RedirectCheck());

    ~HttpDownloaderMulti() override;
    HttpDownloaderMulti(const HttpDownloaderMulti&) = delete;
    HttpDownloaderMulti& operator=(const HttpDownloaderMulti&) = delete;

    void pause() override;
    void resume() override;
    // Nothing once a final event was decided.
    void cancel() override;
    HeaderList responseHeaders() override;

private:
    using Lock = boost::lock_guard<boost::recursive_mutex>;

    HttpDownloaderMulti(const HttpApplicationContext& context, const std::string& url, const CookieMap& cookies,
        const HeaderList& headers, boost::shared_ptr<OutputStream> output, EventCallback eventCallback,
        ProgressCallback progressCallback, std::uint64_t startOffset, std::uint64_t rangeSpan, std::uint64_t id,
        RedirectCheck redirectCheck);

    void downloadRange(std::uint64_t first, std::uint64_t last);
    HeaderList requestHeaders(std::uint64_t first, std::uint64_t last);
    bool onEvent(HttpDownloaderEvent::Event event, const boost::system::error_code& ec);
    bool onDownloadEvent(const boost::system::error_code& ec);
    // Whether a successful response may be written: it must continue what
    // was written, from the same resource.
    bool acceptResponse(const HeaderList& headers, bool partial);
    bool onFinishEvent(const boost::system::error_code& ec);
    boost::optional<Event> finalEvent(const boost::system::error_code& ec, bool eof, bool beforeNextRange);
    void notify(Event event);
    void reportProgress(std::uint64_t total);
    // The size that progress reports: the whole resource's, openEnd while unknown.
    std::uint64_t progressSize() const;
    boost::shared_ptr<HttpDownloaderImpl> currentDownloader() const;
    void logWarning(HttpDownloaderEvent::Event event, const boost::system::error_code& ec);

    std::atomic<bool> done_{false};
    EventCallback eventCallback_;
    ProgressCallback progressCallback_;
    RedirectCheck redirectCheck_;
    boost::shared_ptr<AsyncToken> token_;
    HttpApplicationContext context_;
    std::string url_;
    CookieMap cookies_;
    HeaderList headers_;
    std::uint64_t startOffset_;
    boost::shared_ptr<OutputStream> output_;
    boost::shared_ptr<OutputStreamNotifier> notifier_;
    boost::shared_ptr<HttpDownloaderImpl> current_;
    std::uint64_t rangeSpan_;
    std::uint64_t writtenAtRangeStart_ = 0;
    bool opened_ = false;
    bool lastRead_ = false;
    bool ranged_ = false;
    bool firstOpen_ = true;
    std::uint64_t totalSize_ = 0;
    std::int32_t noProgressRounds_ = 0;
    std::uint64_t contentSize_ = openEnd;
    std::atomic<bool> canceled_{false};
    boost::optional<ContentRange> lastRange_;
    // The resource's size as the last 416 gave it.
    boost::optional<std::uint64_t> unsatisfiedSize_;
    std::uint64_t rangeFirst_ = 0;
    std::uint64_t rangeLast_ = 0;
    std::uint64_t id_;
    logger_t<1> logger_;

    // What the first successful response said of the resource: its strong
    // ETag, else its Last-Modified, and its size. Later requests send the
    // validator as "If-Range"; later responses must match both.
    std::string validator_;
    bool validatorIsEtag_ = false;
    boost::optional<std::uint64_t> resourceSize_;
    bool resourceKnown_ = false;
    // The current request carried a "Range" header.
    bool requestRanged_ = false;
    // The current response was refused as not continuing the transfer, or
    // its redirect was refused.
    bool refused_ = false;
};

} // namespace lumora::http

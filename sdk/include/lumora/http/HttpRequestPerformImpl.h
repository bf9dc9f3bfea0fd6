#pragma once

#include "lumora/Logger.h"
#include "lumora/http/HttpDownloaderEvent.h"
#include "lumora/http/HttpFactory.h"
#include "lumora/http/HttpRequestPerform.h"

#include <boost/shared_ptr.hpp>
#include <boost/system/error_code.hpp>

#include <cstdint>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

namespace lumora::http {

class HttpApplicationContext;
class HttpDownloaderImpl;

// Runs one request over an HTTP downloader on the context's executor and
// turns the downloader's events into one response: the body collected in
// memory (at most the settings' maxBodySize), the URL followed across
// redirects, the opening's HTTP status as httpError.
class HttpRequestPerformImpl : public HttpRequestPerform,
                               public std::enable_shared_from_this<HttpRequestPerformImpl> {
public:
    using RedirectCallback = HttpFactory::RedirectCallback;

    // The context must outlive the performer.
    HttpRequestPerformImpl(const HttpApplicationContext& context, RedirectCallback redirectCallback,
                           bool interruptOnHeaders);
    ~HttpRequestPerformImpl() override;

    // Starts the request and returns; the callback runs once, on the
    // context's executor.
    void perform(const HttpSimpleRequest& request, const Callback& callback, bool interruptOnHeaders) override;
    // The callback then receives the cancelled download's response; nothing
    // once the response was delivered.
    void cancel() override;

private:
    struct Run;

    bool onEvent(const std::shared_ptr<Run>& run, HttpDownloaderEvent::Event event,
                 const boost::system::error_code& ec);
    bool onRedirect(const std::shared_ptr<Run>& run, HttpDownloaderImpl& downloader);
    void deliver(const std::shared_ptr<Run>& run, boost::system::error_code ec);
    void refuse(const std::shared_ptr<Run>& run, const std::string& url, const char* reason);
    // The running download of this request; empty once it has ended or was
    // replaced.
    boost::shared_ptr<HttpDownloaderImpl> currentDownloader(const std::shared_ptr<Run>& run);

    const HttpApplicationContext& context_;
    RedirectCallback redirectCallback_;
    const bool interruptOnHeaders_;

    // Guards run_ and the downloader it holds: perform and the events run on
    // different threads from cancel.
    std::mutex mutex_;
    std::shared_ptr<Run> run_;
};

} // namespace lumora::http

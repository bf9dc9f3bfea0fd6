#pragma once

#include "lumora/advertisement/Provider.h"
#include "lumora/http/HttpApplicationContext.h"
#include "lumora/http/HttpDownloaderEvent.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace lumora::http {
class HttpConnectionSettings;
class RequestCancel;
}

namespace lumora::advertisement {

// Receives the result of a fetch on the fetch thread: Loaded with the new
// provider, or DownloadFailed or ParseFailed with null.
using Callback = boost::function<void(provider::State, boost::shared_ptr<provider>)>;

// Largest feed body accepted; a larger one fails the download.
constexpr std::uint64_t maxFeedSize = 1024 * 1024;

// Copies the arguments, starts one detached thread running fetch on them and
// returns true. boost::thread_resource_error passes through when no thread
// can be made.
bool start(lumora::http::HttpApplicationContext context, std::string url, std::string applicationName,
    std::string platform, std::string version, std::string country, std::string language, Callback callback,
    std::shared_ptr<lumora::http::RequestCancel> cancel = nullptr,
    lumora::http::RedirectCheck redirectCheck = lumora::http::RedirectCheck());

// Downloads the feed with one blocking GET (http and https addresses only),
// parses it and calls the callback: once, and a second time with
// ParseFailed or DownloadFailed only when the first call threw. Nothing
// escapes; nothing is logged. A cancelled download is a failed one, and so
// is one whose redirect redirectCheck refuses (asked on the fetch thread).
void fetch(lumora::http::HttpApplicationContext& context, std::string url, std::string applicationName,
    std::string platform, std::string version, std::string country, std::string language, Callback callback,
    std::shared_ptr<lumora::http::RequestCancel> cancel = nullptr,
    lumora::http::RedirectCheck redirectCheck = lumora::http::RedirectCheck());

// A copy of the context's connection settings that fails a larger body.
std::shared_ptr<lumora::http::HttpConnectionSettings> boundedSettings(
    const lumora::http::HttpApplicationContext& context, std::uint64_t maxBodySize);

} // namespace lumora::advertisement

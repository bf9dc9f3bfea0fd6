#pragma once

#include "lumora/http/HttpDownloaderEvent.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace lumora::http {

// A running download as its owner controls it. Every operation may be called
// from any thread.
class HttpDownloader {
public:
    // Takes effect at the next read completion.
    virtual void pause() = 0;
    virtual void resume() = 0;
    // Ends the download; Finished follows from the pending operations.
    virtual void cancel() = 0;
    // The response header's fields in their order; empty before a response.
    virtual std::vector<std::pair<std::string, std::string>> responseHeaders() = 0;
    virtual ~HttpDownloader() = default;
};

// The process-wide source of downloader ids; the first id drawn is 1.
extern std::atomic<std::uint64_t> downloaderIdCounter;

} // namespace lumora::http

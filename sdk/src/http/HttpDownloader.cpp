/*
 * Defines the shared counter for downloader ids, starting at 1.
 */
#include "lumora/http/HttpDownloader.h"

namespace lumora::http {

std::atomic<std::uint64_t> downloaderIdCounter{1};

} // namespace lumora::http

#pragma once

#include "lumora/OutputStream.h"
#include "lumora/http/HttpDownloaderMulti.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <limits>

namespace lumora {

// Sits between the requests of a resumable download and the caller's
// stream: counts the bytes written over all requests and reports the total.
// Every operation runs under the token's mutex; after cancel nothing more
// is written.
class OutputStreamNotifier : public OutputStream {
public:
    using Token = http::HttpDownloaderMulti::AsyncToken;
    using Progress = boost::function<void(std::uint64_t total)>;

    OutputStreamNotifier(boost::shared_ptr<Token> token, boost::shared_ptr<OutputStream> output, Progress progress);
    ~OutputStreamNotifier() override;

    std::uint64_t write(std::uint64_t size, const void* data) override;
    void close() override;
    void flush() override;

    // Bytes written through the notifier so far.
    std::uint64_t total() const;
    // The next `bytes` bytes offered are dropped uncounted: a response that
    // starts before the first byte not yet written.
    void skip(std::uint64_t bytes);
    // A write that would take the total past `total` writes nothing of itself
    // and throws std::length_error: a response that runs past its stated last
    // byte. noLimit lifts it.
    void limit(std::uint64_t total);
    // A write was refused for passing the limit since it was last set.
    bool overran() const;

    static constexpr std::uint64_t noLimit = std::numeric_limits<std::uint64_t>::max();

private:
    boost::shared_ptr<Token> token_;
    boost::shared_ptr<OutputStream> output_;
    Progress progress_;
    std::uint64_t total_ = 0;
    std::uint64_t skip_ = 0;
    std::uint64_t limit_ = noLimit;
    bool overran_ = false;
};

} // namespace lumora

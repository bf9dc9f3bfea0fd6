#pragma once

#include "lumora/OutputStream.h"
#include "lumora/http/HttpDownloaderMulti.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>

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

private:
    boost::shared_ptr<Token> token_;
    boost::shared_ptr<OutputStream> output_;
    Progress progress_;
    std::uint64_t total_ = 0;
    std::uint64_t skip_ = 0;
};

} // namespace lumora

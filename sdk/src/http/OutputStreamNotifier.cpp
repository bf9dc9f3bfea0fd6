/*
 * Forwards writes to another stream, counts what it accepted and reports the running total.
 * Writes, flushes and closes check the token under its mutex, so none of them reaches the output
 * once it is canceled. skip() drops leading bytes and limit() caps the total.
 */
#include "lumora/OutputStreamNotifier.h"

#include <algorithm>
#include <stdexcept>

namespace lumora {

using Lock = boost::lock_guard<boost::recursive_mutex>;

OutputStreamNotifier::OutputStreamNotifier(
    boost::shared_ptr<Token> token, boost::shared_ptr<OutputStream> output, Progress progress)
    : token_(std::move(token))
    , output_(std::move(output))
    , progress_(std::move(progress))
{
}

OutputStreamNotifier::~OutputStreamNotifier()
{
    progress_.clear();
    output_.reset();
    token_.reset();
}

std::uint64_t OutputStreamNotifier::write(std::uint64_t size, const void* data)
{
    Lock lock(token_->mutex);
    if (token_->canceled || !output_)
        return 0;
    // With skip_ at 10, a write of 4 is dropped but reported as taken, leaving 6; a following
    // write of 8 forwards its last 2 bytes.
    const auto skipped = std::min(skip_, size);
    skip_ -= skipped;
    if (skipped != 0 && skipped == size)
        return size;
    // Clamping total_ keeps the subtraction from wrapping below 0, and total_ + size, which could
    // overflow, is never formed.
    if (size - skipped > limit_ - std::min(total_, limit_)) {
        overran_ = true;
        throw std::length_error("a write past the end of the response's range");
    }
    const auto written = output_->write(size - skipped, static_cast<const char*>(data) + skipped);
    total_ += written;
    if (total_ != 0 && progress_)
        progress_(total_);
    return skipped + written;
}

void OutputStreamNotifier::close()
{
    Lock lock(token_->mutex);
    if (!token_->canceled && output_)
        output_->close();
}

void OutputStreamNotifier::flush()
{
    Lock lock(token_->mutex);
    if (!token_->canceled && output_)
        output_->flush();
}

std::uint64_t OutputStreamNotifier::total() const
{
    Lock lock(token_->mutex);
    return total_;
}

void OutputStreamNotifier::skip(std::uint64_t bytes)
{
    Lock lock(token_->mutex);
    skip_ = bytes;
}

void OutputStreamNotifier::limit(std::uint64_t total)
{
    Lock lock(token_->mutex);
    limit_ = total;
    overran_ = false;
}

bool OutputStreamNotifier::overran() const
{
    Lock lock(token_->mutex);
    return overran_;
}

} // namespace lumora

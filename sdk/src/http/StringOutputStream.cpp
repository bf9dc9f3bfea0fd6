/*
 * Collects a body in a string stream up to a fixed number of bytes. Without a stream, writes are
 * reported as done and their data is dropped.
 */
#include "lumora/StringOutputStream.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace lumora {

StringOutputStream::StringOutputStream(boost::shared_ptr<std::stringstream> stream, std::uint64_t limit)
    : stream_(std::move(stream))
    , limit_(limit)
{
}

std::uint64_t StringOutputStream::write(std::uint64_t size, const void* data)
{
    if (!stream_)
        return size;
    // Subtracting avoids the overflow that stored_ + size could have. With a limit of 10 and 8
    // stored, a write of 3 throws before anything is written.
    if (size > limit_ - stored_)
        throw std::length_error("StringOutputStream: body larger than " + std::to_string(limit_) + " bytes");
    stream_->write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    stored_ += size;
    return size;
}

void StringOutputStream::close()
{
}

void StringOutputStream::flush()
{
    if (stream_)
        stream_->flush();
}

} // namespace lumora

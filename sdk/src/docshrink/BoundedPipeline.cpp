#include "lumora/docshrink/BoundedPipeline.h"

#include <algorithm>
#include <stdexcept>

namespace lumora::docshrink {

BoundedPipeline::BoundedPipeline(uint64_t bound)
    : Pipeline("bounded stream data", nullptr), bound_(bound), kept_(bound), buffer_(&ownBuffer_)
{
}

// The kept bytes are written once into room of their final size.
BoundedPipeline::BoundedPipeline(uint64_t bound, uint64_t kept, std::vector<uint8_t>& buffer)
    : Pipeline("bounded stream data", nullptr), bound_(bound), kept_(std::min(kept, bound)), buffer_(&buffer)
{
    buffer_->clear();
    buffer_->reserve(static_cast<size_t>(kept_));
}

bool BoundedPipeline::decodeStream(QPDFObjectHandle stream)
{
    bool filtered = false;
    bool complete = false;
    try {
        complete = stream.pipeStreamData(this, &filtered, 0, qpdf_dl_all, true, false);
    } catch (const std::exception&) {
        // qpdf passes on what a pipeline throws for data it holds in memory
        complete = false;
    }
    return complete && filtered && !exceeded_;
}

void BoundedPipeline::write(unsigned char const* data, size_t length)
{
    // The write that runs past the bound still leaves its first bytes, so
    // that what is kept is always the data's beginning.
    const bool past = exceeded_ || offered_ + length > bound_;
    const uint64_t room = exceeded_ ? 0 : kept_ - buffer_->size();
    offered_ += length;
    if (room > 0)
        buffer_->insert(buffer_->end(), data, data + std::min<uint64_t>(room, length));
    if (past) {
        exceeded_ = true;
        throw std::length_error("stream data longer than its image needs");
    }
}

void BoundedPipeline::finish()
{
}

} // namespace lumora::docshrink

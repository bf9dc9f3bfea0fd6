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
    if (exceeded_ || offered_ + length > bound_) {
        offered_ += length;
        exceeded_ = true;
        throw std::length_error("stream data longer than its image needs");
    }
    offered_ += length;
    const uint64_t room = kept_ - buffer_->size();
    if (room == 0)
        return;
    buffer_->insert(buffer_->end(), data, data + std::min<uint64_t>(room, length));
}

void BoundedPipeline::finish()
{
}

} // namespace lumora::docshrink

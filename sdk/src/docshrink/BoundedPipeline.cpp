#include "lumora/docshrink/BoundedPipeline.h"

#include <stdexcept>

namespace lumora::docshrink {

BoundedPipeline::BoundedPipeline(uint64_t bound)
    : Pipeline("bounded stream data", nullptr), bound_(bound)
{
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
    offered_ += length;
    if (exceeded_ || data_.size() + length > bound_) {
        exceeded_ = true;
        throw std::length_error("stream data longer than its image needs");
    }
    data_.append(reinterpret_cast<const char*>(data), length);
}

void BoundedPipeline::finish()
{
}

} // namespace lumora::docshrink

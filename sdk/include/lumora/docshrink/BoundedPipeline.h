#pragma once

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumora::docshrink {

// Collects the decoded data of one stream, at most `bound` bytes. The first
// write past the bound throws, which stops the decoder that feeds it: a small
// stream that inflates to gigabytes is never decoded in full. The bytes kept
// are always the data's first ones, those of that write up to the bound too.
class BoundedPipeline : public Pipeline {
public:
    // Keeps every byte up to the bound.
    explicit BoundedPipeline(uint64_t bound);
    // Keeps only the first `kept` bytes, in `buffer` (emptied first, its
    // memory used again), and counts the rest up to the bound.
    BoundedPipeline(uint64_t bound, uint64_t kept, std::vector<uint8_t>& buffer);

    // Decodes every filter of the stream into this pipeline. False when a
    // filter is not supported, the data is damaged or longer than the bound.
    bool decodeStream(QPDFObjectHandle stream);

    void write(unsigned char const* data, size_t length) override;
    void finish() override;

    const std::vector<uint8_t>& data() const { return *buffer_; }
    bool exceeded() const { return exceeded_; }
    // Every byte the decoder handed over, also those refused past the bound.
    uint64_t bytesOffered() const { return offered_; }

private:
    uint64_t bound_;
    uint64_t kept_;
    std::vector<uint8_t> ownBuffer_;
    std::vector<uint8_t>* buffer_;
    uint64_t offered_ = 0;
    bool exceeded_ = false;
};

} // namespace lumora::docshrink

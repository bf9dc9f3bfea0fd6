#pragma once

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <cstddef>
#include <cstdint>
#include <string>

namespace lumora::docshrink {

// Collects the decoded data of one stream, at most `bound` bytes. The first
// write past the bound throws, which stops the decoder that feeds it: a small
// stream that inflates to gigabytes is never decoded in full.
class BoundedPipeline : public Pipeline {
public:
    explicit BoundedPipeline(uint64_t bound);

    // Decodes every filter of the stream into this pipeline. False when a
    // filter is not supported, the data is damaged or longer than the bound.
    bool decodeStream(QPDFObjectHandle stream);

    void write(unsigned char const* data, size_t length) override;
    void finish() override;

    const std::string& data() const { return data_; }
    bool exceeded() const { return exceeded_; }
    // Every byte the decoder handed over, also those refused past the bound.
    uint64_t bytesOffered() const { return offered_; }

private:
    uint64_t bound_;
    std::string data_;
    uint64_t offered_ = 0;
    bool exceeded_ = false;
};

} // namespace lumora::docshrink

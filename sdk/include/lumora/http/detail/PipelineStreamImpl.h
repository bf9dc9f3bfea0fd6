#pragma once

#include "lumora/OutputStream.h"

#include <boost/iostreams/categories.hpp>
#include <boost/iostreams/filtering_stream.hpp>
#include <boost/shared_ptr.hpp>

#include <exception>
#include <ios>
#include <memory>
#include <string_view>
#include <vector>

namespace lumora::http::detail {

// The last stage of a decoding pipeline: hands the decoded bytes on.
struct stream_sink {
    using char_type = char;
    using category = boost::iostreams::sink_tag;

    boost::shared_ptr<OutputStream> target;
    // What the target threw, kept because the chain's flush swallows it.
    std::shared_ptr<std::exception_ptr> failure;

    // A target that accepts 0 bytes does not stall the chain.
    std::streamsize write(const char* data, std::streamsize n);
};

// Decompressors in front of a target stream. Decoding happens as the bytes
// pass; errors in the compressed data leave write, flush or close.
class PipelineStreamImpl : public OutputStream {
public:
    enum class Stage { gzip, deflate };

    PipelineStreamImpl();
    ~PipelineStreamImpl() override;

    // Appends a decompressor; stages are added in the order bytes meet them.
    void push(Stage stage);
    // Completes the chain with the sink for target.
    void pushSink(const boost::shared_ptr<OutputStream>& target);

    std::uint64_t write(std::uint64_t size, const void* data) override;
    // Passes every buffered byte on and ends the chain; throws when a
    // decompressor had not reached the end of its compressed stream.
    void close() override;
    // Passes every buffered byte on; the target is not flushed.
    void flush() override;

    std::size_t decompressors() const { return stages_.size(); }

private:
    // Throws what the target threw during the last operation.
    void rethrowTargetFailure() const;

    boost::iostreams::filtering_stream<boost::iostreams::output, char> stream_;
    std::shared_ptr<std::exception_ptr> targetFailure_ = std::make_shared<std::exception_ptr>();
    std::vector<Stage> stages_;
    bool written_ = false;
};

// The pipeline for a Content-Encoding value in front of target; empty for a
// value that is not a list of tokens, a coding it cannot undo or more than
// two decompressors.
boost::shared_ptr<OutputStream> makeDecodingPipeline(
    std::string_view contentEncoding, const boost::shared_ptr<OutputStream>& target);

} // namespace lumora::http::detail

/*
 * Undoes the content codings of a body while it is written and hands the plain bytes to a target
 * stream. makeDecodingPipeline pushes the decompressors first and the sink last, which completes
 * the chain; until then write() accepts nothing. An exception from the target is kept in a slot
 * that sink and pipeline share, and is thrown again from write, flush or close.
 */
#include "lumora/http/detail/PipelineStreamImpl.h"

#include "lumora/http/HttpUtils.h"

#include <boost/beast/core/string.hpp>
#include <boost/iostreams/filter/gzip.hpp>
#include <boost/iostreams/filter/zlib.hpp>
#include <boost/make_shared.hpp>

#include <stdexcept>

namespace lumora::http::detail {

namespace io = boost::iostreams;

namespace {

constexpr int windowBits = 15;
constexpr int memoryLevel = 8;
constexpr std::streamsize workBuffer = 4096;
constexpr std::size_t maxDecompressors = 2;

} // namespace

std::streamsize stream_sink::write(const char* data, std::streamsize n)
{
    if (!target)
        return -1;
    std::uint64_t accepted = 0;
    try {
        accepted = target->write(static_cast<std::uint64_t>(n), data);
    } catch (...) {
        // Saved before the rethrow, so that the pipeline can raise the target's own exception even
        // if the stream layers in between catch it.
        if (failure)
            *failure = std::current_exception();
        throw;
    }
    return accepted != 0 ? static_cast<std::streamsize>(accepted) : n;
}

PipelineStreamImpl::PipelineStreamImpl() = default;

PipelineStreamImpl::~PipelineStreamImpl() = default;

void PipelineStreamImpl::push(Stage stage)
{
    if (stage == Stage::gzip) {
        stream_.push(io::gzip_decompressor(windowBits, workBuffer));
    } else {
        io::zlib_params params;
        params.window_bits = windowBits;
        params.mem_level = memoryLevel;
        // The "deflate" coding of HTTP is data in the zlib wrapper, so its header is expected.
        params.noheader = false;
        stream_.push(io::zlib_decompressor(params, workBuffer));
    }
    stages_.push_back(stage);
}

void PipelineStreamImpl::pushSink(const boost::shared_ptr<OutputStream>& target)
{
    stream_.push(stream_sink{target, targetFailure_});
    // The original exception of a stage leaves write, flush and close.
    stream_.exceptions(std::ios::badbit);
}

std::uint64_t PipelineStreamImpl::write(std::uint64_t size, const void* data)
{
    if (!stream_.is_complete())
        return 0;
    rethrowTargetFailure();
    if (size > 0)
        written_ = true;
    stream_.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    rethrowTargetFailure();
    return stream_ ? size : 0;
}

void PipelineStreamImpl::flush()
{
    if (!stream_.is_complete())
        return;
    stream_.flush();
    rethrowTargetFailure();
}

void PipelineStreamImpl::rethrowTargetFailure() const
{
    if (*targetFailure_)
        std::rethrow_exception(*targetFailure_);
}

void PipelineStreamImpl::close()
{
    if (!stream_.is_complete())
        return;
    flush();
    // An empty body is no error, although a decompressor given no bytes would count as incomplete.
    if (!written_)
        return;
    // A deflate stage tells whether it met its stream's end; a gzip stage
    // throws from its own close when its stream is incomplete.
    for (std::size_t i = 0; i < stages_.size(); ++i) {
        if (stages_[i] != Stage::deflate)
            continue;
        // Stages are pushed before the sink, so index i means the same component in stages_ and in
        // the chain.
        auto* stage = stream_.component<io::zlib_decompressor>(static_cast<int>(i));
        if (stage && !stage->eof())
            throw io::zlib_error(io::zlib::buf_error);
    }
    // Taking the chain down closes the stages, which may still write to the target, hence the last
    // check. Afterwards the chain is incomplete, so a second close() does nothing.
    stream_.reset();
    rethrowTargetFailure();
}

boost::shared_ptr<OutputStream> makeDecodingPipeline(
    std::string_view contentEncoding, const boost::shared_ptr<OutputStream>& target)
{
    const auto tokens = ReadTokenList(contentEncoding);
    if (!tokens)
        return nullptr;
    auto pipeline = boost::make_shared<PipelineStreamImpl>();
    // For "deflate, gzip" this holds deflate and then gzip; gzip is pushed first because it is the
    // outer layer of the arriving bytes.
    std::vector<PipelineStreamImpl::Stage> listed;
    for (const auto token : *tokens) {
        if (boost::beast::iequals(token, "gzip") || boost::beast::iequals(token, "x-gzip"))
            listed.push_back(PipelineStreamImpl::Stage::gzip);
        else if (boost::beast::iequals(token, "deflate"))
            listed.push_back(PipelineStreamImpl::Stage::deflate);
        else if (!boost::beast::iequals(token, "identity"))
            return nullptr;
        // Each stage can multiply the size; a long list is a decompression bomb.
        if (listed.size() > maxDecompressors)
            return nullptr;
    }
    // The last coding applied is undone first.
    for (auto stage = listed.rbegin(); stage != listed.rend(); ++stage)
        pipeline->push(*stage);
    // Without a target the caller has to call pushSink before writing.
    if (target)
        pipeline->pushSink(target);
    return pipeline;
}

} // namespace lumora::http::detail

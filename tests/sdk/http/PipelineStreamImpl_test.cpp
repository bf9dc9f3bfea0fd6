/*
 * Checks that a pipeline built from a list of content codings turns encoded bytes back into the
 * original body. A test encodes a repeatable text, writes it into the pipeline and compares what
 * has reached an in-memory target below it. Writing and flushing tolerate a stream that is still
 * incomplete, while closing is the point where a missing end is reported. Bad lists give a null
 * pipeline, whereas bad data shows up as an exception.
 */
#include "LoopbackServer.h"

#include "lumora/StringOutputStream.h"
#include "lumora/http/detail/PipelineStreamImpl.h"

#include <boost/iostreams/filter/gzip.hpp>
#include <boost/iostreams/filter/zlib.hpp>
#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using lumora::OutputStream;
using lumora::StringOutputStream;
using lumora::http::detail::makeDecodingPipeline;
using lumora::http::detail::PipelineStreamImpl;
using lumora::test::deflateBody;
using lumora::test::gzipBody;
using lumora::test::rawDeflateBody;

std::string randomText(std::size_t size, unsigned seed)
{
    // The same seed gives the same text on each run, so a failure can be repeated.
    std::mt19937 random(seed);
    std::string text(size, '\0');
    // Letters only, so that the compressors have something to do.
    for (auto& c : text)
        c = static_cast<char>('a' + random() % 16);
    return text;
}

struct Target {
    // Declared before stream, whose initializer uses it; the test keeps this pointer to read what
    // arrived.
    boost::shared_ptr<std::stringstream> text = boost::make_shared<std::stringstream>();
    boost::shared_ptr<OutputStream> stream = boost::make_shared<StringOutputStream>(text);
};

// Accepts nothing, records everything.
class RefusingSink : public OutputStream {
public:
    std::uint64_t write(std::uint64_t size, const void* data) override
    {
        bytes.append(static_cast<const char*>(data), size);
        // The bytes were recorded above, yet the caller is told that none were taken.
        return 0;
    }
    void close() override {}
    void flush() override {}
    std::string bytes;
};

std::size_t stagesOf(const boost::shared_ptr<OutputStream>& pipeline)
{
    // The cast is unchecked, so this needs a non-null pipeline that came from
    // makeDecodingPipeline.
    return static_cast<const PipelineStreamImpl&>(*pipeline).decompressors();
}

TEST(DecodingPipeline, CodingsSelectTheirStages)
{
    struct Case {
        const char* value;
        bool made;
        std::size_t decompressors;
    };
    // Names match in any letter case, blanks and empty list items are skipped, and identity adds
    // no stage. Two decompressors are the most that is accepted: "deflate, gzip, identity,
    // deflate" would need three and is refused. One unknown coding refuses the whole list, as in
    // "gzip, br".
    for (const Case& c : {Case{"", true, 0}, Case{"identity", true, 0}, Case{"GZIP", true, 1},
             Case{"X-Gzip", true, 1}, Case{"gzip, identity", true, 1}, Case{" deflate ,, gzip\t", true, 2},
             Case{"br", false, 0}, Case{"gzip, br", false, 0}, Case{"compress", false, 0},
             Case{"gzip, gzip, gzip", false, 0}, Case{"deflate, gzip, identity, deflate", false, 0},
             Case{"gzip;q=1", false, 0}, Case{"identity gzip", false, 0}, Case{"\"gzip\"", false, 0}}) {
        Target target;
        const auto pipeline = makeDecodingPipeline(c.value, target.stream);
        EXPECT_EQ(pipeline != nullptr, c.made) << c.value;
        if (pipeline) {
            EXPECT_EQ(stagesOf(pipeline), c.decompressors) << c.value;
        }
    }
}

TEST(DecodingPipeline, IdentityPassesBytesThrough)
{
    Target target;
    const auto pipeline = makeDecodingPipeline("identity", target.stream);
    pipeline->write(5, "plain");
    pipeline->write(6, " bytes");
    pipeline->flush();
    EXPECT_EQ(target.text->str(), "plain bytes");
}

TEST(DecodingPipeline, GzipInRandomChunksArrivesWhole)
{
    const auto body = randomText(1 << 20, 1);
    const auto gz = gzipBody(body);
    Target target;
    const auto pipeline = makeDecodingPipeline("gzip", target.stream);
    std::mt19937 random(2);
    for (std::size_t at = 0; at < gz.size();) {
        // Between 1 and 32768 bytes, clipped to what is left, so that chunk borders fall anywhere,
        // even inside the gzip header or trailer.
        const std::size_t n = std::min<std::size_t>(1 + random() % 32768, gz.size() - at);
        pipeline->write(n, gz.data() + at);
        at += n;
    }
    pipeline->flush();
    // Comparing inside EXPECT_TRUE keeps a failure from printing a megabyte of text.
    EXPECT_TRUE(target.text->str() == body);
    EXPECT_NO_THROW(pipeline->close());
}

TEST(DecodingPipeline, DeflateUndoesTheZlibFormatOnly)
{
    const auto body = randomText(50000, 3);
    Target good;
    const auto pipeline = makeDecodingPipeline("deflate", good.stream);
    const auto zlib = deflateBody(body);
    pipeline->write(zlib.size(), zlib.data());
    pipeline->close();
    EXPECT_TRUE(good.text->str() == body);

    // A raw deflate stream lacks the two-byte header.
    Target raw;
    const auto failing = makeDecodingPipeline("deflate", raw.stream);
    const auto rawBody = rawDeflateBody(body);
    // Both calls stand in the block because the bad header may be noticed at the write or only
    // once the stream is closed.
    EXPECT_THROW(
        {
            failing->write(rawBody.size(), rawBody.data());
            failing->close();
        },
        boost::iostreams::zlib_error);
}

TEST(DecodingPipeline, ListedCodingsAreUndoneLastFirst)
{
    const auto body = randomText(20000, 4);
    // "deflate, gzip": deflate was applied first, then gzip.
    const auto encoded = gzipBody(deflateBody(body));
    Target target;
    // The list names the codings in the order they were applied, so the bytes must pass the gzip
    // stage first and the deflate stage second.
    const auto pipeline = makeDecodingPipeline("deflate, gzip", target.stream);
    pipeline->write(encoded.size(), encoded.data());
    pipeline->close();
    EXPECT_TRUE(target.text->str() == body);
}

TEST(DecodingPipeline, ATargetTakingNothingStillGetsEveryByteOnce)
{
    const auto body = randomText(100000, 5);
    const auto gz = gzipBody(body);
    const auto sink = boost::make_shared<RefusingSink>();
    const auto pipeline = makeDecodingPipeline("gzip", sink);
    pipeline->write(gz.size(), gz.data());
    pipeline->flush();
    // A pipeline that believed the returned 0 would offer bytes again or drop them; equality rules
    // out both.
    EXPECT_TRUE(sink->bytes == body);
}

TEST(DecodingPipeline, CorruptDataThrowsFromTheStreamOperations)
{
    auto gz = gzipBody(randomText(100000, 6));
    // The first 100 bytes stay intact, so decoding starts normally and meets the damage on the
    // way.
    for (std::size_t i = 100; i < 200; ++i)
        gz[i] = static_cast<char>(gz[i] ^ 0x5A);
    Target target;
    const auto pipeline = makeDecodingPipeline("gzip", target.stream);
    EXPECT_ANY_THROW({
        pipeline->write(gz.size(), gz.data());
        pipeline->close();
    });
}

TEST(DecodingPipeline, CloseThrowsForAStreamCutShort)
{
    const auto body = randomText(200000, 7);
    struct Case {
        const char* coding;
        std::string encoded;
    };
    for (const Case& c : {Case{"gzip", gzipBody(body)}, Case{"deflate", deflateBody(body)},
             Case{"deflate, gzip", gzipBody(deflateBody(body))}}) {
        // Half the stream loses body data, while a cut of one byte only shortens the trailing
        // checksum data: the body may be out in full and still the end is missing.
        for (const std::size_t cut : {c.encoded.size() / 2, c.encoded.size() - 1}) {
            Target target;
            const auto pipeline = makeDecodingPipeline(c.coding, target.stream);
            pipeline->write(cut, c.encoded.data());
            // More bytes could still follow a flush, so an unfinished stream is no error yet.
            EXPECT_NO_THROW(pipeline->flush()) << c.coding;
            EXPECT_ANY_THROW(pipeline->close()) << c.coding << " cut at " << cut;
        }
        // The same bytes uncut must close without an exception, which shows that the cut alone
        // caused the failures above.
        Target whole;
        const auto complete = makeDecodingPipeline(c.coding, whole.stream);
        complete->write(c.encoded.size(), c.encoded.data());
        EXPECT_NO_THROW(complete->close()) << c.coding;
        EXPECT_TRUE(whole.text->str() == body) << c.coding;
    }
}

TEST(DecodingPipeline, NothingWrittenClosesQuietly)
{
    Target target;
    const auto pipeline = makeDecodingPipeline("gzip", target.stream);
    // An empty input counts as no stream at all, not as one cut short.
    EXPECT_NO_THROW(pipeline->close());
    EXPECT_EQ(target.text->str(), "");
}

TEST(DecodingPipeline, ATargetOverItsLimitStopsTheWrite)
{
    const auto body = randomText(100000, 8);
    const auto gz = gzipBody(body);
    const auto text = boost::make_shared<std::stringstream>();
    // The target takes at most 10000 bytes of a body ten times as long.
    const auto pipeline = makeDecodingPipeline("gzip", boost::make_shared<StringOutputStream>(text, 10000));
    EXPECT_THROW(
        {
            pipeline->write(gz.size(), gz.data());
            pipeline->flush();
        },
        std::length_error);
    // Part of the body may have arrived before the exception, but never more than the limit.
    EXPECT_LE(text->str().size(), 10000u);
}

} // namespace

/*
 * Exercises the hex decoder and the output streams that hash, verify or store what is written to
 * them. The MD5 streams are compared with known digests, with the data split in different ways and
 * with an inner stream that takes less than it is given. The string stream is tested at and just
 * past its limit, and without a target.
 */
#include "lumora/CheckedOutputStreamMD5.h"
#include "lumora/HexToBytes.h"
#include "lumora/Md5HashOutputStream.h"
#include "lumora/StringOutputStream.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace lumora;

// Gives lower-case digits, two to a byte, so a digest can be compared with its usual text form.
// The buffer holds two digits and the terminating zero.
std::string hex(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    char pair[3];
    for (const auto b : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", b);
        text += pair;
    }
    return text;
}

// Returns the message so that tests can tell which check refused the input. An exception of
// another type passes through and fails the test.
std::string invalidArgumentOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "no exception";
}

// Accepts at most `take` bytes of every write and records them.
class ShortSink : public OutputStream {
public:
    explicit ShortSink(std::uint64_t take) : take_(take) {}
    std::uint64_t write(std::uint64_t size, const void* data) override
    {
        const auto n = std::min(size, take_);
        bytes.append(static_cast<const char*>(data), n);
        return n;
    }
    void close() override { ++closes; }
    void flush() override { ++flushes; }

    std::string bytes;
    int closes = 0;
    int flushes = 0;

private:
    std::uint64_t take_;
};

TEST(HexToBytes, DecodesPairsAsStrtolReadsThem)
{
    struct Case {
        const char* text;
        std::vector<std::uint8_t> bytes;
    };
    // Each pair is read like a small number: "1g" stops at the bad digit and gives 1, "zz" has no
    // digit and gives 0, " f" skips the space, and "-1" becomes 0xFF when cut to a byte.
    for (const Case& c : {Case{"", {}}, Case{"0aFF", {0x0A, 0xFF}}, Case{"zz", {0}}, Case{"1g", {1}},
             Case{"-1", {0xFF}}, Case{" f", {0x0F}}, Case{"00ff7F80", {0x00, 0xFF, 0x7F, 0x80}}})
        EXPECT_EQ(HexToBytes(c.text), c.bytes) << c.text;
}

TEST(HexToBytes, OddLengthThrows)
{
    EXPECT_EQ(invalidArgumentOf([] { HexToBytes("abc"); }), "HexToBytes: invalid hex string");
    EXPECT_EQ(invalidArgumentOf([] { HexToBytes("a"); }), "HexToBytes: invalid hex string");
}

// A digest is 16 bytes, so 32 digits. Lengths 30 and 34 decode but have the wrong size, while 31
// already fails in the decoder, whose message shows that decoding comes before the size check.
TEST(CheckedOutputStream, CreationChecksTheDigestText)
{
    const std::string wrongSize = "CheckedOutputStream::createMd5CheckStream: invalid hex string";
    const std::string oddLength = "HexToBytes: invalid hex string";
    EXPECT_EQ(invalidArgumentOf([] { CheckedOutputStream::createMd5CheckStream(nullptr, std::string(30, 'a')); }),
        wrongSize);
    EXPECT_EQ(invalidArgumentOf([] { CheckedOutputStream::createMd5CheckStream(nullptr, std::string(34, 'a')); }),
        wrongSize);
    EXPECT_EQ(invalidArgumentOf([] { CheckedOutputStream::createMd5CheckStream(nullptr, std::string(31, 'a')); }),
        oddLength);
    EXPECT_NE(CheckedOutputStream::createMd5CheckStream(nullptr, std::string(32, 'a')), nullptr);
}

TEST(CheckedOutputStream, MatchesTheDigestOfTheBytesWritten)
{
    const auto good = CheckedOutputStream::createMd5CheckStream(nullptr, "900150983cd24fb0d6963f7d28e17f72");
    good->write(1, "a");
    good->write(2, "bc");
    EXPECT_TRUE(good->isValid());

    // The same digest in upper case, which decodes to the same bytes. Only the last letter
    // written, "d" in place of "c", makes it invalid.
    const auto bad = CheckedOutputStream::createMd5CheckStream(nullptr, "900150983CD24FB0D6963F7D28E17F72");
    bad->write(3, "abd");
    EXPECT_FALSE(bad->isValid());
}

TEST(Md5HashOutputStream, DigestsFollowRfc1321)
{
    const auto empty = Md5HashOutputStream::create(nullptr);
    EXPECT_EQ(hex(empty->hash()), "d41d8cd98f00b204e9800998ecf8427e");
    // Asking twice must give the same digest, so finishing the hash may not disturb the running
    // state.
    EXPECT_EQ(hex(empty->hash()), "d41d8cd98f00b204e9800998ecf8427e");

    const auto whole = Md5HashOutputStream::create(nullptr);
    EXPECT_EQ(whole->write(3, "abc"), 3u);
    EXPECT_EQ(hex(whole->hash()), "900150983cd24fb0d6963f7d28e17f72");
    // hash leaves the stream's own state alone.
    EXPECT_EQ(hex(whole->hash()), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Md5HashOutputStream, OneWriteAndManyWritesGiveTheSameDigest)
{
    std::string data;
    // The i / 13 term shifts the pattern, so the data does not simply repeat every 256 bytes.
    for (int i = 0; i < 10000; ++i)
        data += static_cast<char>(i * 7 + i / 13);
    const auto once = Md5HashOutputStream::create(nullptr);
    once->write(data.size(), data.data());
    const auto pieces = Md5HashOutputStream::create(nullptr);
    // Piece sizes run 1, 3, 7, 15, 31, 63, 30 and so on, always between 1 and 97. They fall on
    // both sides of MD5's 64-byte block and cross its borders at changing offsets; min cuts the
    // last piece to what is left.
    for (std::size_t at = 0, step = 1; at < data.size(); at += step, step = step * 2 % 97 + 1)
        pieces->write(std::min(step, data.size() - at), data.data() + at);
    EXPECT_EQ(once->hash(), pieces->hash());
    // "The quick brown fox jumps over the lazy dog" in two writes.
    const auto fox = Md5HashOutputStream::create(nullptr);
    fox->write(20, "The quick brown fox ");
    fox->write(23, "jumps over the lazy dog");
    EXPECT_EQ(hex(fox->hash()), "9e107d9d372bb6826bd81d3542a419d6");
}

// The inner stream takes one byte of three. The caller gets that count, but the digest is that of
// the full "abc", so the hash follows what was offered and not what was stored.
TEST(Md5HashOutputStream, ReturnsTheInnerCountButHashesEveryByte)
{
    const auto inner = boost::make_shared<ShortSink>(1);
    const auto stream = Md5HashOutputStream::create(inner);
    EXPECT_EQ(stream->write(3, "abc"), 1u);
    EXPECT_EQ(inner->bytes, "a");
    EXPECT_EQ(hex(stream->hash()), "900150983cd24fb0d6963f7d28e17f72");
    stream->flush();
    stream->close();
    EXPECT_EQ(inner->flushes, 1);
    EXPECT_EQ(inner->closes, 1);
}

TEST(StringOutputStream, AppendsAndStaysReadableAfterClose)
{
    // The test shares ownership of the target, so it can read the text after the stream is closed.
    const auto text = boost::make_shared<std::stringstream>();
    StringOutputStream stream(text);
    EXPECT_EQ(stream.write(5, "hello"), 5u);
    EXPECT_EQ(stream.write(0, ""), 0u);
    EXPECT_EQ(stream.write(6, " world"), 6u);
    stream.flush();
    stream.close();
    EXPECT_EQ(text->str(), "hello world");
}

TEST(StringOutputStream, WithoutAStreamAcceptsAndStoresNothing)
{
    // The limit of 2 has no effect without a target: all five bytes are reported as accepted.
    StringOutputStream stream(nullptr, 2);
    EXPECT_EQ(stream.write(5, "hello"), 5u);
    stream.flush();
    stream.close();
}

TEST(StringOutputStream, TakesExactlyItsLimitAndThrowsOneByteLater)
{
    const auto text = boost::make_shared<std::stringstream>();
    StringOutputStream stream(text, 8);
    // Five and three bytes fill the limit of 8 exactly, which is allowed. The ninth byte throws
    // and leaves the text as it was.
    EXPECT_EQ(stream.write(5, "01234"), 5u);
    EXPECT_EQ(stream.write(3, "567"), 3u);
    EXPECT_THROW(stream.write(1, "8"), std::length_error);
    EXPECT_EQ(text->str(), "01234567");

    const auto other = boost::make_shared<std::stringstream>();
    StringOutputStream crossing(other, 4);
    // Three of four bytes are used, so "de" would make five. Even the "d" that would still fit is
    // not stored.
    crossing.write(3, "abc");
    // A write that would cross the limit stores nothing of itself.
    EXPECT_THROW(crossing.write(2, "de"), std::length_error);
    EXPECT_EQ(other->str(), "abc");
}

} // namespace

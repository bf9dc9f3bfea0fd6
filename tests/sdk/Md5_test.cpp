/*
 * Checks the incremental MD5 of lumora::md5 against fixed digests, against itself under different
 * chunkings and against the md5sum tool. The calls go in a fixed order: init on a State, any
 * number of append calls, then finish, which writes 16 bytes. digestInChunks wraps that sequence,
 * and toHex makes the result comparable with printed digests. The cases aim at the places where
 * buffering can go wrong: 64-byte block edges, empty input, copied states and unaligned data.
 */
#include "lumora/Md5.h"

#include "RunTool.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// Takes the high half of each byte first, so 0xd4 gives "d4"; the digits are lower case, as in the
// expected texts and in md5sum's output.
std::string toHex(const std::uint8_t digest[16])
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (int i = 0; i < 16; ++i) {
        hex += digits[digest[i] >> 4];
        hex += digits[digest[i] & 15];
    }
    return hex;
}

// The sizes are used in turn and start over when they run out; the last piece is cut to what is
// left. With {3, 61} an 80-byte message goes in as 3, 61, 3 and 13. For a non-empty message the
// list must not be empty, and its sizes must not all be zero, or the loop would never end.
std::string digestInChunks(const std::string& message, const std::vector<std::size_t>& chunkSizes)
{
    lumora::md5::State state;
    lumora::md5::init(state);
    std::size_t pos = 0;
    // An empty message makes no append call at all, so finish then runs on a freshly initialised
    // state.
    for (std::size_t i = 0; pos < message.size(); ++i) {
        const std::size_t size = std::min(chunkSizes[i % chunkSizes.size()], message.size() - pos);
        lumora::md5::append(state, reinterpret_cast<const std::uint8_t*>(message.data() + pos), std::int32_t(size));
        pos += size;
    }
    std::uint8_t digest[16];
    lumora::md5::finish(state, digest);
    return toHex(digest);
}

struct Rfc1321Case {
    const char* message;
    const char* digest;
};

const Rfc1321Case rfc1321Suite[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

// gtest finds this overload by argument type and shows the message in its output instead of the
// raw bytes of the struct.
void PrintTo(const Rfc1321Case& c, std::ostream* os)
{
    *os << '"' << c.message << '"';
}

class Md5Rfc1321 : public ::testing::TestWithParam<Rfc1321Case> {
};

TEST_P(Md5Rfc1321, DigestIsTheSameForEveryChunking)
{
    const std::string message = GetParam().message;
    // {3, 61} fills the first 64-byte block exactly, {63, 2} crosses its end, {64} leaves nothing
    // buffered, and the first list passes the message whole.
    for (const auto& chunks : std::vector<std::vector<std::size_t>>{{1 << 20}, {1}, {3, 61}, {63, 2}, {64}, {7, 13, 29}})
        EXPECT_EQ(digestInChunks(message, chunks), GetParam().digest) << "first chunk size " << chunks.front();
}

INSTANTIATE_TEST_SUITE_P(Suite, Md5Rfc1321, ::testing::ValuesIn(rfc1321Suite),
    [](const ::testing::TestParamInfo<Rfc1321Case>& info) {
        // The seven messages differ in length (0, 1, 3, 14, 26, 62, 80), which keeps the names
        // unique, as gtest requires.
        return "Length" + std::to_string(std::string(info.param.message).size());
    });

TEST(Md5, PaddingAtTheBlockBoundariesMatchesKnownDigests)
{
    // 55 bytes take one padding byte before the count; 56 and 64 need a
    // whole extra block.
    EXPECT_EQ(digestInChunks(std::string(55, 'a'), {55}), "ef1772b6dff9a122358552954ad0df65");
    EXPECT_EQ(digestInChunks(std::string(56, 'a'), {56}), "3b0c8ac703f828b04c6c197006d17218");
    EXPECT_EQ(digestInChunks(std::string(64, 'a'), {64}), "014842d480b571495a4a0363793f7367");
}

TEST(Md5, NonPositiveCountAppendsNothing)
{
    lumora::md5::State state;
    lumora::md5::init(state);
    const std::uint8_t byte = 'x';
    lumora::md5::append(state, &byte, 0);
    // A negative count must be ignored too, not turned into a huge unsigned length. The digest is
    // that of the empty message.
    lumora::md5::append(state, &byte, -5);
    std::uint8_t digest[16];
    lumora::md5::finish(state, digest);
    EXPECT_EQ(toHex(digest), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Md5, FinishingACopyLeavesTheStateAbleToContinue)
{
    const std::string first = "The quick brown fox jumps over the lazy dog, ";
    const std::string second = "again and again until the block boundary is well behind us.";

    lumora::md5::State state;
    lumora::md5::init(state);
    lumora::md5::append(state, reinterpret_cast<const std::uint8_t*>(first.data()), std::int32_t(first.size()));

    // first has 45 bytes, so the copy is made with a part-filled block. Finishing the copy must
    // not disturb the original, which then takes 59 more bytes and passes the block edge.
    lumora::md5::State copy = state;
    std::uint8_t partial[16];
    lumora::md5::finish(copy, partial);
    EXPECT_EQ(toHex(partial), digestInChunks(first, {1000}));

    lumora::md5::append(state, reinterpret_cast<const std::uint8_t*>(second.data()), std::int32_t(second.size()));
    std::uint8_t whole[16];
    lumora::md5::finish(state, whole);
    EXPECT_EQ(toHex(whole), digestInChunks(first + second, {1000}));
}

TEST(Md5, InputAtAnOddAddressHashesLikeAligned)
{
    // The spare byte at the front lets the data start at data() + 1, an odd address. The 300 bytes
    // make four whole blocks and 44 bytes more.
    std::vector<std::uint8_t> storage(1 + 300);
    for (std::size_t i = 0; i < storage.size(); ++i)
        storage[i] = std::uint8_t(i * 7 + 3);
    std::vector<std::uint8_t> aligned(storage.begin() + 1, storage.end());

    auto digestOf = [](const std::uint8_t* data) {
        lumora::md5::State state;
        lumora::md5::init(state);
        lumora::md5::append(state, data, 300);
        std::uint8_t digest[16];
        lumora::md5::finish(state, digest);
        return toHex(digest);
    };
    EXPECT_EQ(digestOf(storage.data() + 1), digestOf(aligned.data()));
}

// Gives an empty string when the tool fails or prints less than the 32 hex digits of a digest; the
// caller tells this from a real digest by its length.
std::string md5sumOf(const std::string& path, const lumora::test::TempDir& dir)
{
    const lumora::test::ToolResult result = lumora::test::runTool({"md5sum", path}, dir);
    if (result.exitCode != 0 || result.out.size() < 32)
        return {};
    return result.out.substr(0, 32);
}

TEST(Md5, RandomFileInRandomChunksMatchesMd5sum)
{
    lumora::test::TempDir dir;
    const std::string path = (dir / "random.bin").string();

    // The fixed seed gives the same file content on every run, so a failure can be repeated.
    std::mt19937 random(20261213);
    // 1000003 is 3 more than a multiple of 64, so the input does not end on a block edge.
    std::string content(1000003, '\0');
    for (auto& c : content)
        c = char(random() & 0xff);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // md5sum reads it.
    std::ofstream(path, std::ios::binary).write(content.data(), std::streamsize(content.size()));

    std::vector<std::size_t> chunks;
    // The lower bound of 1 keeps every step of digestInChunks moving forward.
    std::uniform_int_distribution<std::size_t> size(1, 5000);
    for (int i = 0; i < 1000; ++i)
        chunks.push_back(size(random));

    const std::string expected = md5sumOf(path, dir);
    ASSERT_EQ(expected.size(), 32u) << "md5sum did not run";
    EXPECT_EQ(digestInChunks(content, chunks), expected);
}

} // namespace

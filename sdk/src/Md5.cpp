/*
 * Computes an MD5 digest over data that arrives in pieces. A State carries the four chaining
 * words, a count of the bits so far and a 64-byte buffer for a partial block. Call init first,
 * append as often as needed, then finish, which pads through append itself and writes the digest.
 * After finish the state has taken in the padding too, so it needs init before it can serve
 * another message.
 */
#include "lumora/Md5.h"

#include <cstring>

namespace lumora::md5 {
namespace {

// Needs n from 1 to 31, since shifting a 32-bit value by 32 is undefined; the steps below use 4 to
// 23.
inline std::uint32_t rotateLeft(std::uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

// Each byte is widened before its shift, as a promoted int shifted by 24 could run into the sign
// bit. Bytes 78 56 34 12 give 0x12345678 whatever the byte order of the host.
inline std::uint32_t loadLittleEndian(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16)
        | (std::uint32_t(p[3]) << 24);
}

inline void storeLittleEndian(std::uint32_t v, std::uint8_t* p)
{
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
    p[2] = std::uint8_t(v >> 16);
    p[3] = std::uint8_t(v >> 24);
}

// A choice bit by bit: where x has a 1 the result takes y's bit, elsewhere z's.
inline std::uint32_t F(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & y) | (~x & z); }
// The same kind of choice steered by z: x where z has a 1, y elsewhere.
inline std::uint32_t G(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & z) | (y & ~z); }
inline std::uint32_t H(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; }
inline std::uint32_t I(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return y ^ (x | ~z); }

// Writes only its first argument, so the calls rotate the roles of a, b, c and d and each step
// builds on the word just written. X must be in scope. The sums wrap modulo 2^32, as MD5 requires.
#define LUMORA_MD5_STEP(f, a, b, c, d, k, s, t) a = b + rotateLeft(a + f(b, c, d) + X[k] + t, s)

// One 64-byte block. Words are read byte by byte, so the input needs no
// alignment.
void processBlock(std::uint32_t abcd[4], const std::uint8_t* block)
{
    std::uint32_t X[16];
    for (int i = 0; i < 16; ++i)
        X[i] = loadLittleEndian(block + 4 * i);

    // Worked on as copies, because the old chaining words are added to the outcome at the end.
    std::uint32_t a = abcd[0], b = abcd[1], c = abcd[2], d = abcd[3];

    LUMORA_MD5_STEP(F, a, b, c, d, 0, 7, 0xd76aa478);
    LUMORA_MD5_STEP(F, d, a, b, c, 1, 12, 0xe8c7b756);
    LUMORA_MD5_STEP(F, c, d, a, b, 2, 17, 0x242070db);
    LUMORA_MD5_STEP(F, b, c, d, a, 3, 22, 0xc1bdceee);
    LUMORA_MD5_STEP(F, a, b, c, d, 4, 7, 0xf57c0faf);
    LUMORA_MD5_STEP(F, d, a, b, c, 5, 12, 0x4787c62a);
    LUMORA_MD5_STEP(F, c, d, a, b, 6, 17, 0xa8304613);
    LUMORA_MD5_STEP(F, b, c, d, a, 7, 22, 0xfd469501);
    LUMORA_MD5_STEP(F, a, b, c, d, 8, 7, 0x698098d8);
    LUMORA_MD5_STEP(F, d, a, b, c, 9, 12, 0x8b44f7af);
    LUMORA_MD5_STEP(F, c, d, a, b, 10, 17, 0xffff5bb1);
    LUMORA_MD5_STEP(F, b, c, d, a, 11, 22, 0x895cd7be);
    LUMORA_MD5_STEP(F, a, b, c, d, 12, 7, 0x6b901122);
    LUMORA_MD5_STEP(F, d, a, b, c, 13, 12, 0xfd987193);
    LUMORA_MD5_STEP(F, c, d, a, b, 14, 17, 0xa679438e);
    LUMORA_MD5_STEP(F, b, c, d, a, 15, 22, 0x49b40821);

    // In this round the word index advances by 5 modulo 16, starting at 1.
    LUMORA_MD5_STEP(G, a, b, c, d, 1, 5, 0xf61e2562);
    LUMORA_MD5_STEP(G, d, a, b, c, 6, 9, 0xc040b340);
    LUMORA_MD5_STEP(G, c, d, a, b, 11, 14, 0x265e5a51);
    LUMORA_MD5_STEP(G, b, c, d, a, 0, 20, 0xe9b6c7aa);
    LUMORA_MD5_STEP(G, a, b, c, d, 5, 5, 0xd62f105d);
    LUMORA_MD5_STEP(G, d, a, b, c, 10, 9, 0x02441453);
    LUMORA_MD5_STEP(G, c, d, a, b, 15, 14, 0xd8a1e681);
    LUMORA_MD5_STEP(G, b, c, d, a, 4, 20, 0xe7d3fbc8);
    LUMORA_MD5_STEP(G, a, b, c, d, 9, 5, 0x21e1cde6);
    LUMORA_MD5_STEP(G, d, a, b, c, 14, 9, 0xc33707d6);
    LUMORA_MD5_STEP(G, c, d, a, b, 3, 14, 0xf4d50d87);
    LUMORA_MD5_STEP(G, b, c, d, a, 8, 20, 0x455a14ed);
    LUMORA_MD5_STEP(G, a, b, c, d, 13, 5, 0xa9e3e905);
    LUMORA_MD5_STEP(G, d, a, b, c, 2, 9, 0xfcefa3f8);
    LUMORA_MD5_STEP(G, c, d, a, b, 7, 14, 0x676f02d9);
    LUMORA_MD5_STEP(G, b, c, d, a, 12, 20, 0x8d2a4c8a);

    // Here the index advances by 3 modulo 16, starting at 5.
    LUMORA_MD5_STEP(H, a, b, c, d, 5, 4, 0xfffa3942);
    LUMORA_MD5_STEP(H, d, a, b, c, 8, 11, 0x8771f681);
    LUMORA_MD5_STEP(H, c, d, a, b, 11, 16, 0x6d9d6122);
    LUMORA_MD5_STEP(H, b, c, d, a, 14, 23, 0xfde5380c);
    LUMORA_MD5_STEP(H, a, b, c, d, 1, 4, 0xa4beea44);
    LUMORA_MD5_STEP(H, d, a, b, c, 4, 11, 0x4bdecfa9);
    LUMORA_MD5_STEP(H, c, d, a, b, 7, 16, 0xf6bb4b60);
    LUMORA_MD5_STEP(H, b, c, d, a, 10, 23, 0xbebfbc70);
    LUMORA_MD5_STEP(H, a, b, c, d, 13, 4, 0x289b7ec6);
    LUMORA_MD5_STEP(H, d, a, b, c, 0, 11, 0xeaa127fa);
    LUMORA_MD5_STEP(H, c, d, a, b, 3, 16, 0xd4ef3085);
    LUMORA_MD5_STEP(H, b, c, d, a, 6, 23, 0x04881d05);
    LUMORA_MD5_STEP(H, a, b, c, d, 9, 4, 0xd9d4d039);
    LUMORA_MD5_STEP(H, d, a, b, c, 12, 11, 0xe6db99e5);
    LUMORA_MD5_STEP(H, c, d, a, b, 15, 16, 0x1fa27cf8);
    LUMORA_MD5_STEP(H, b, c, d, a, 2, 23, 0xc4ac5665);

    // Here the index advances by 7 modulo 16, starting at 0.
    LUMORA_MD5_STEP(I, a, b, c, d, 0, 6, 0xf4292244);
    LUMORA_MD5_STEP(I, d, a, b, c, 7, 10, 0x432aff97);
    LUMORA_MD5_STEP(I, c, d, a, b, 14, 15, 0xab9423a7);
    LUMORA_MD5_STEP(I, b, c, d, a, 5, 21, 0xfc93a039);
    LUMORA_MD5_STEP(I, a, b, c, d, 12, 6, 0x655b59c3);
    LUMORA_MD5_STEP(I, d, a, b, c, 3, 10, 0x8f0ccc92);
    LUMORA_MD5_STEP(I, c, d, a, b, 10, 15, 0xffeff47d);
    LUMORA_MD5_STEP(I, b, c, d, a, 1, 21, 0x85845dd1);
    LUMORA_MD5_STEP(I, a, b, c, d, 8, 6, 0x6fa87e4f);
    LUMORA_MD5_STEP(I, d, a, b, c, 15, 10, 0xfe2ce6e0);
    LUMORA_MD5_STEP(I, c, d, a, b, 6, 15, 0xa3014314);
    LUMORA_MD5_STEP(I, b, c, d, a, 13, 21, 0x4e0811a1);
    LUMORA_MD5_STEP(I, a, b, c, d, 4, 6, 0xf7537e82);
    LUMORA_MD5_STEP(I, d, a, b, c, 11, 10, 0xbd3af235);
    LUMORA_MD5_STEP(I, c, d, a, b, 2, 15, 0x2ad7d2bb);
    LUMORA_MD5_STEP(I, b, c, d, a, 9, 21, 0xeb86d391);

    abcd[0] += a;
    abcd[1] += b;
    abcd[2] += c;
    abcd[3] += d;
}

#undef LUMORA_MD5_STEP

} // namespace

void init(State& state)
{
    state.count[0] = state.count[1] = 0;
    state.abcd[0] = 0x67452301;
    state.abcd[1] = 0xefcdab89;
    state.abcd[2] = 0x98badcfe;
    state.abcd[3] = 0x10325476;
    std::memset(state.buffer, 0, sizeof state.buffer);
}

// A null pointer or a count of zero or less leaves the state as it was. Whole blocks are hashed
// straight from data; only what does not fill a block is copied into the buffer.
void append(State& state, const std::uint8_t* data, std::int32_t count)
{
    if (count <= 0 || !data)
        return;

    std::size_t remaining = std::size_t(count);
    // Must be read before the count grows. 560 bits are 70 bytes, so 6 bytes are waiting in the
    // buffer.
    const std::size_t offset = (state.count[0] >> 3) & 63;

    // 64-bit bit count, carrying from the low into the high word.
    const std::uint32_t bits = std::uint32_t(count) << 3;
    // The top three bits, which the shift by 3 pushes out of the low word, belong in the high one.
    state.count[1] += std::uint32_t(count) >> 29;
    state.count[0] += bits;
    // An unsigned sum smaller than what was added has wrapped: 0xFFFFFFF8 + 8 gives 0, so the high
    // word takes a carry.
    if (state.count[0] < bits)
        ++state.count[1];

    // Tops up the partial block first. With 60 bytes held and 10 arriving, take is 4, the block is
    // hashed and 6 bytes remain; with 3 arriving, the block stays open and the call ends.
    if (offset) {
        const std::size_t take = offset + remaining > 64 ? 64 - offset : remaining;
        std::memcpy(state.buffer + offset, data, take);
        if (offset + take < 64)
            return;
        data += take;
        remaining -= take;
        processBlock(state.abcd, state.buffer);
    }

    for (; remaining >= 64; data += 64, remaining -= 64)
        processBlock(state.abcd, data);

    // What the buffer held has been hashed by now, so the tail, under 64 bytes, goes to its front.
    if (remaining)
        std::memcpy(state.buffer, data, remaining);
}

void finish(State& state, std::uint8_t digest[16])
{
    static const std::uint8_t padding[64] = {0x80};

    // Saved before padding, because append counts the padding bytes as well.
    std::uint8_t length[8];
    storeLittleEndian(state.count[0], length);
    storeLittleEndian(state.count[1], length + 4);

    // Pad to 56 bytes modulo 64: at least one byte, at most 64.
    const std::uint32_t used = (state.count[0] >> 3) & 63;
    // Leaves 8 bytes for the length. With 3 bytes in the buffer, 53 are added to reach 56; with
    // 60, another 60 are added, which runs into one more block.
    const std::int32_t padLength = std::int32_t(used < 56 ? 56 - used : 120 - used);
    append(state, padding, padLength);
    // Brings the block to exactly 64 bytes, so append hashes it and abcd is final.
    append(state, length, 8);

    for (int i = 0; i < 4; ++i)
        storeLittleEndian(state.abcd[i], digest + 4 * i);
}

} // namespace lumora::md5

#pragma once

#include <cstdint>

// MD5 message digest (RFC 1321). Run init once, append in any chunk sizes,
// finish once. The state is a plain value: finishing a copy gives the digest
// of the bytes so far while the original goes on.
namespace lumora::md5 {

struct State {
    std::uint32_t count[2]; // number of bits appended, low word first
    std::uint32_t abcd[4];  // chaining value
    std::uint8_t buffer[64]; // bytes of the block not yet processed
};

void init(State& state);
// A count of 0 or less does nothing.
void append(State& state, const std::uint8_t* data, std::int32_t count);
// Writes the 16 digest bytes; the state is used up afterwards.
void finish(State& state, std::uint8_t digest[16]);

} // namespace lumora::md5

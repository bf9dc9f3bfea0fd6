#pragma once

#include "lumora/image/Image.h"
#include "lumora/image/RawData.h"

#include <cstddef>
#include <cstdint>

namespace lumora::image {

// Collects an encoder's output straight in the RawData that is handed over.
// Room for the expected size is reserved: only the pages written become
// resident, and the unused rest goes back to the system when the output is
// taken, so a generous guess costs address space, not memory, and the output
// is written once and never copied unless it outgrows the guess.
class EncodedOutput {
public:
    // Expects the raw image plus room for headers: it bounds the output of all
    // but pathological pictures, which then grow the buffer by copying.
    explicit EncodedOutput(const Image& image);

    void append(const void* data, std::size_t size);

    // Free room at the end for an encoder that writes in place; `used` of it
    // is then confirmed with commit, the rest is given back.
    uint8_t* room(std::size_t& size);
    void commit(std::size_t used);

    // The bytes committed so far.
    RawData take();

private:
    void reserve();

    std::size_t expected_;
    RawData data_;
    std::size_t size_ = 0;
};

} // namespace lumora::image

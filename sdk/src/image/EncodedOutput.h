#pragma once

#include "lumora/image/RawData.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumora::image {

// Collects an encoder's output in blocks and hands it over as one RawData of
// the exact size. A buffer that grows by doubling holds up to twice the output
// and copies it at every step, and the final copy needs as much again; here
// the output is written once into the blocks and copied once, and each
// block's pages go back to the system as soon as it is copied, so the peak is
// the output plus one block. The blocks come from the heap (unmapping each
// one costs more than the page faults of filling it again).
class EncodedOutput {
public:
    EncodedOutput() = default;
    ~EncodedOutput();
    EncodedOutput(const EncodedOutput&) = delete;
    EncodedOutput& operator=(const EncodedOutput&) = delete;

    void append(const void* data, std::size_t size);

    // Free room at the end, a new block when the last one is full; `used`
    // of it is then confirmed with commit.
    uint8_t* room(std::size_t& size);
    void commit(std::size_t used);

    std::size_t size() const { return size_; }
    // The bytes written so far; the blocks are released.
    RawData take();

private:
    struct Block {
        uint8_t* data;
        std::size_t capacity;
        std::size_t used;
    };
    void addBlock();
    static void release(Block& block);

    std::vector<Block> blocks_;
    std::size_t size_ = 0;
};

} // namespace lumora::image

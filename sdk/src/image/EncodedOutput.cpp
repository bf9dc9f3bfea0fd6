#include "EncodedOutput.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace lumora::image {

namespace {

constexpr std::size_t minBlock = 64 * 1024;
constexpr std::size_t maxBlock = 1024 * 1024;

// Hands the whole pages inside a copied block back to the system. Freed heap
// blocks stay resident, so without this the result and all of its blocks
// would be resident together at the end of take().
void dropPages(uint8_t* data, std::size_t size)
{
    static const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = (reinterpret_cast<uintptr_t>(data) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<uintptr_t>(data) + size) & ~(page - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

} // namespace

EncodedOutput::~EncodedOutput()
{
    for (auto& block : blocks_)
        release(block);
}

void EncodedOutput::addBlock()
{
    const std::size_t capacity = std::clamp(size_ / 8, minBlock, maxBlock);
    uint8_t* data = new uint8_t[capacity];
    try {
        blocks_.push_back(Block{data, capacity, 0});
    } catch (...) {
        delete[] data;
        throw;
    }
}

void EncodedOutput::release(Block& block)
{
    delete[] block.data;
    block.data = nullptr;
}

uint8_t* EncodedOutput::room(std::size_t& size)
{
    if (blocks_.empty() || blocks_.back().used == blocks_.back().capacity)
        addBlock();
    Block& last = blocks_.back();
    size = last.capacity - last.used;
    return last.data + last.used;
}

void EncodedOutput::commit(std::size_t used)
{
    blocks_.back().used += used;
    size_ += used;
}

void EncodedOutput::append(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (size > 0) {
        std::size_t available = 0;
        uint8_t* target = room(available);
        const std::size_t n = std::min(available, size);
        std::memcpy(target, bytes, n);
        commit(n);
        bytes += n;
        size -= n;
    }
}

RawData EncodedOutput::take()
{
    RawData result;
    result.reserve(size_);
    for (auto& block : blocks_) {
        result.insert(result.end(), block.data, block.data + block.used);
        dropPages(block.data, block.capacity);
        release(block);
    }
    blocks_.clear();
    size_ = 0;
    return result;
}

} // namespace lumora::image

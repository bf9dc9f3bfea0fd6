/*
 * Takes numbers out of packed bits through one cursor, which read and skip share and move only on
 * success.
 */
#include "BitReader.h"

namespace lumora::image::lumheif {

BitReader::BitReader(const uint8_t* data, size_t size)
    : data_(data)
    , size_(size)
{
}

bool BitReader::read(unsigned count, uint64_t& value)
{
    // at_ never passes the end, so the subtraction cannot wrap.
    if (count > 64 || size_ * 8 - at_ < count)
        return false;
    value = 0;
    // With at_ 10, byte 1 is shifted right by 5.
    for (unsigned i = 0; i < count; ++i, ++at_)
        value = (value << 1) | ((data_[at_ / 8] >> (7 - at_ % 8)) & 1);
    return true;
}

bool BitReader::skip(size_t count)
{
    if (size_ * 8 - at_ < count)
        return false;
    at_ += count;
    return true;
}

} // namespace lumora::image::lumheif

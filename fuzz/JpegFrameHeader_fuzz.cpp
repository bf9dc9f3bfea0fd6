// The JPEG frame header reader on hostile data: it reads only the bytes it is
// given, a header it finds lies within them and says what the bytes at its
// place say, and more bytes after it never change what it found.
#include "FuzzCheck.h"

#include "lumora/image/JpegFrameHeader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using lumora::image::JpegFrameHeader;

bool same(const JpegFrameHeader& a, const JpegFrameHeader& b)
{
    return a.marker == b.marker && a.precision == b.precision && a.width == b.width && a.height == b.height
        && a.components == b.components && a.end == b.end;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy of exactly the input's size, so that a read past it is caught.
    const std::vector<std::uint8_t> bytes(data, data + size);
    const auto frame = JpegFrameHeader::read(bytes.data(), bytes.size());
    if (!frame)
        return 0;
    FUZZ_CHECK(frame->end <= size && frame->end >= 2 + 2 + 8 + 3);
    FUZZ_CHECK(frame->width > 0 && frame->height > 0 && frame->components > 0);
    const std::size_t at = frame->end - 3 * frame->components - 8; // the segment's length
    FUZZ_CHECK(data[at - 2] == 0xFF && data[at - 1] == frame->marker);
    FUZZ_CHECK(data[at + 2] == frame->precision);
    FUZZ_CHECK((data[at + 3] << 8 | data[at + 4]) == frame->height);
    FUZZ_CHECK((data[at + 5] << 8 | data[at + 6]) == frame->width);
    FUZZ_CHECK(frame->sampling.size() == frame->components);
    // The first scan's header is read within the bytes too.
    FUZZ_CHECK(frame->firstScanComponents(bytes.data(), bytes.size()) <= 4);
    // The header is read from the bytes up to its end alone.
    const std::vector<std::uint8_t> upToTheFrame(data, data + frame->end);
    const auto again = JpegFrameHeader::read(upToTheFrame.data(), upToTheFrame.size());
    FUZZ_CHECK(again && same(*again, *frame));
    return 0;
}

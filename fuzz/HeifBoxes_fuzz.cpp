// The HEIF box reader on a hostile file: the sizes libheif would allocate
// pictures at and whether it is an image sequence, read from the file in
// memory and from an open file. Both readings agree, and the codec
// configuration and sequence header readers on the raw bytes never read out
// of bounds.
#include "FuzzCheck.h"

#include "heif/Av1CodedSize.h"
#include "heif/HeifBoxes.h"
#include "heif/HevcCodedSize.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace {

using lumora::image::lumheif::Av1CodedSize;
using lumora::image::lumheif::HeifBoxes;
using lumora::image::lumheif::HevcCodedSize;

bool same(const std::vector<HeifBoxes::Size>& a, const std::vector<HeifBoxes::Size>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].width != b[i].width || a[i].height != b[i].height)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto held = HeifBoxes::decodedSizes(HeifBoxes::inMemory(data, size));
    if (size > 0) {
        std::unique_ptr<FILE, int (*)(FILE*)> file(fmemopen(const_cast<std::uint8_t*>(data), size, "rb"), &std::fclose);
        FUZZ_CHECK(file != nullptr);
        const auto opened = HeifBoxes::inFile(file.get());
        FUZZ_CHECK(opened);
        const auto read = HeifBoxes::decodedSizes(*opened);
        FUZZ_CHECK((held.unreadable == nullptr) == (read.unreadable == nullptr));
        FUZZ_CHECK(same(held.canvases, read.canvases) && same(held.coded, read.coded));
        FUZZ_CHECK(bool(held.primary) == bool(read.primary));
        FUZZ_CHECK(HeifBoxes::isSequence(HeifBoxes::inMemory(data, size))
            == HeifBoxes::isSequence(*opened));
    }
    for (const auto& coded : held.coded)
        FUZZ_CHECK(coded.width > 0 && coded.height > 0);
    HevcCodedSize::ofConfiguration(data, size);
    HevcCodedSize::ofParameterSet(data, size);
    Av1CodedSize::ofConfiguration(data, size);
    if (const auto coded = Av1CodedSize::ofSequenceHeader(data, size))
        FUZZ_CHECK(coded->width > 0 && coded->height > 0);
    return 0;
}

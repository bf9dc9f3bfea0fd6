// The JPEG ending walk on hostile data: it reads from the device's current
// position on, so the same bytes after others read the same, and bytes put
// before the start of image make it no JPEG.
#include "FuzzCheck.h"

#include "picture/JpegEnding.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace {

using Picture::JpegEnding;

JpegEnding::Ending readFrom(QByteArray bytes, qint64 at)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(at);
    return JpegEnding::read(buffer);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const JpegEnding::Ending ending = readFrom(bytes, 0);
    const QByteArray before("\xFF\xD8\xFF\xD9 before", 12);
    FUZZ_CHECK(readFrom(before + bytes, before.size()) == ending);
    // Anything but a start of image first is no JPEG.
    FUZZ_CHECK(readFrom(QByteArray(1, '\0') + bytes, 0) == JpegEnding::Ending::NotJpeg);
    return 0;
}

// How far a JPEG file holds its picture, read from its markers alone.
#include "picture/JpegEnding.h"

#include <QBuffer>
#include <QByteArray>

#include <gtest/gtest.h>

using Picture::JpegEnding;
using Ending = JpegEnding::Ending;

namespace {

// Builds a marker segment. The payload may hold at most 65533 bytes, as its length is written in
// 16 bits.
QByteArray segment(unsigned char code, const QByteArray& payload)
{
    QByteArray bytes("\xff");
    bytes.append(static_cast<char>(code));
    // The length counts its own two bytes but not the marker, high byte first: 300 bytes of
    // payload give 302, written 0x01 0x2e.
    const int length = payload.size() + 2;
    bytes.append(static_cast<char>(length >> 8));
    bytes.append(static_cast<char>(length & 0xff));
    return bytes + payload;
}

// A frame of three components with ids 1, 2 and 3.
QByteArray frame(unsigned char code)
{
    // The size is passed because the bytes hold zeros, at which a plain C string would end. They
    // are 8 bits a sample, 16 x 16 pixels and three bytes for each component.
    return segment(code, QByteArray("\x08\x00\x10\x00\x10\x03\x01\x11\x00\x02\x11\x01\x03\x11\x01", 15));
}

// A scan of the components listed, for coefficients first to last, its
// bits down to low.
QByteArray scan(const QByteArray& components, int first, int last, int low)
{
    // For three components the payload is 1 + 3 x 2 + 3 = 10 bytes and the whole segment 14, so
    // the case that keeps 6 bytes ends after the first component's id.
    QByteArray payload;
    payload.append(static_cast<char>(components.size()));
    for (const char id : components) {
        payload.append(id);
        payload.append('\0');
    }
    payload.append(static_cast<char>(first));
    payload.append(static_cast<char>(last));
    payload.append(static_cast<char>(low));
    return segment(0xda, payload);
}

const QByteArray soi("\xff\xd8", 2);
const QByteArray eoi("\xff\xd9", 2);
// Entropy-coded data with a stuffed zero, a restart marker and fill bytes.
const QByteArray data("\x12\xff\x00\x34\xff\xd0\x56\xff\xff\xff\xd1\x78", 12);
// Filled with 0xff, the byte that starts a marker, so the payload has to be passed over by its
// length.
const QByteArray app = segment(0xe1, QByteArray(300, '\xff'));
const QByteArray all("\x01\x02\x03", 3);

// The data is set before opening, as QBuffer ignores setData once it is open.
Ending endingOf(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return JpegEnding::read(buffer);
}

// A scan's end is told by the marker after it, and a picture is complete once each component has
// coefficients 0 to 63 down to bit 0. Cut before the last scan needed, a file is Early; cut inside
// it, InLastScan; cut in a later segment, still Whole.
TEST(JpegEnding, TellsWhetherTheFileEndsBeforeItsPicture)
{
    const QByteArray sequential = soi + app + frame(0xc0);
    // Progressive: the DC of all, then each component's AC in two passes.
    QByteArray progressive = soi + frame(0xc2) + scan(all, 0, 0, 0) + data;
    // Low is 1 here, so the lowest bit of each AC coefficient is still to come and this picture is
    // not complete.
    for (const char id : all)
        progressive += scan(QByteArray(1, id), 1, 63, 1) + data;
    QByteArray refined = progressive;
    // Low 0 brings that last bit, one component at a time. Dropping the last of these scans leaves
    // component 3 unfinished, hence Early.
    for (const char id : all)
        refined += scan(QByteArray(1, id), 1, 63, 0) + data;
    // Segments and data past what is read at once.
    const QByteArray exif = segment(0xe1, QByteArray(65000, 'x'));
    // The scan's data starts at byte 130347 of 330349, so the cut at 250000 falls within it, and
    // the cut 30000 bytes past the first exif falls within the second. The 0x55 filling holds no
    // 0xff that could pass for a marker.
    const QByteArray large = sequential + exif + exif + scan(all, 0, 63, 0) + QByteArray(200000, '\x55') + eoi;
    const struct {
        const char* name;
        QByteArray bytes;
        Ending ending;
    } cases[] = {
        {"whole", sequential + scan(all, 0, 63, 0) + data + eoi, Ending::Whole},
        {"bytes after the end", sequential + scan(all, 0, 63, 0) + data + eoi + "\xff\xda junk", Ending::Whole},
        {"larger than a read", large, Ending::Whole},
        {"without its end marker", sequential + scan(all, 0, 63, 0) + data, Ending::InLastScan},
        {"with half its end marker", sequential + scan(all, 0, 63, 0) + data + "\xff", Ending::InLastScan},
        {"cut within its scan", sequential + scan(all, 0, 63, 0) + data.left(3), Ending::InLastScan},
        {"larger, cut within its scan", large.left(250000), Ending::InLastScan},
        {"a segment cut after the scan", sequential + scan(all, 0, 63, 0) + data + app.left(100), Ending::Whole},
        {"cut within a segment", sequential.left(sequential.size() - 5), Ending::Early},
        {"cut within a large segment", large.left(sequential.size() + exif.size() + 30000), Ending::Early},
        {"cut within the scan's header", sequential + scan(all, 0, 63, 0).left(6), Ending::Early},
        {"cut before a component's scan",
            sequential + scan("\x01", 0, 63, 0) + data + scan("\x02", 0, 63, 0) + data, Ending::Early},
        {"with a scan of each component",
            sequential + scan("\x01", 0, 63, 0) + data + scan("\x02", 0, 63, 0) + data + scan("\x03", 0, 63, 0)
                + data,
            Ending::InLastScan},
        {"progressive without its refining scans", progressive, Ending::Early},
        {"progressive cut within a scan's tables", progressive + segment(0xc4, QByteArray(20, '\0')).left(12),
            Ending::Early},
        {"progressive without its last scan", refined.left(refined.lastIndexOf("\xff\xda")), Ending::Early},
        {"progressive without its end marker", refined, Ending::InLastScan},
        {"progressive whole", refined + eoi, Ending::Whole},
        {"no start of image", app + frame(0xc0) + scan(all, 0, 63, 0) + data + eoi, Ending::NotJpeg},
        {"a scan before its frame", soi + scan(all, 0, 63, 0) + data + eoi, Ending::NotJpeg},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(endingOf(test.bytes), test.ending);
    }
}

} // namespace

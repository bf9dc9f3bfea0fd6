/*
 * Judges how much of a JPEG is there from its headers alone, decoding no pixel. A buffered reader
 * hands out bytes and jumps over segments. The first frame header lists the components, and each
 * scan header then marks, in a 64-bit mask per component, the coefficients it brings to full
 * precision. When the bytes run out, those masks and whether the walk stood in scan data decide
 * the verdict, so a frame header has to come before the first scan.
 */
#include "picture/JpegEnding.h"

#include <QByteArray>
#include <QIODevice>

#include <algorithm>

#include <cstdint>
#include <vector>

namespace Picture {

namespace {

// The device's bytes one at a time, read in chunks.
class Bytes {
public:
    explicit Bytes(QIODevice& device)
        : device_(device)
    {
    }

    bool next(uint8_t& byte)
    {
        if (at_ == buffer_.size()) {
            buffer_ = device_.read(kChunk);
            at_ = 0;
            if (buffer_.isEmpty())
                return false;
        }
        byte = static_cast<uint8_t>(buffer_[at_++]);
        return true;
    }

    // False when the device ends first.
    bool read(QByteArray& bytes, int count)
    {
        bytes.clear();
        for (uint8_t byte = 0; bytes.size() < count; bytes.append(static_cast<char>(byte))) {
            if (!next(byte))
                return false;
        }
        return true;
    }

    // False when the device ends first.
    bool skip(qint64 count)
    {
        // The device already stands at the buffer's end, ahead of at_, so buffered bytes are used
        // up first: with 100 left, a skip of 300 seeks 200 past the device's position.
        const qint64 buffered = std::min<qint64>(count, buffer_.size() - at_);
        at_ += static_cast<int>(buffered);
        count -= buffered;
        if (count == 0)
            return true;
        buffer_.clear();
        at_ = 0;
        const qint64 to = device_.pos() + count;
        // A file may accept a seek past its end, hence the comparison with its size; landing
        // exactly on the end succeeds, and the following next() fails.
        return to <= device_.size() && device_.seek(to);
    }

private:
    static constexpr qint64 kChunk = 64 * 1024;
    QIODevice& device_;
    QByteArray buffer_;
    int at_ = 0;
};

// Frames of the processes libjpeg decodes.
bool isFrame(uint8_t code)
{
    return code == 0xC0 || code == 0xC1 || code == 0xC2 || code == 0xC9 || code == 0xCA;
}

// Restart markers and TEM carry no segment.
bool isStandalone(uint8_t code)
{
    return (code >= 0xD0 && code <= 0xD7) || code == 0x01;
}

} // namespace

JpegEnding::Ending JpegEnding::read(QIODevice& device)
{
    Bytes bytes(device);
    uint8_t byte = 0;
    if (!bytes.next(byte) || byte != 0xFF || !bytes.next(byte) || byte != 0xD8)
        return Ending::NotJpeg;

    // Each frame component's id, and the coefficients whose last bits a
    // scan carried (all of them in a sequential scan).
    std::vector<uint8_t> ids;
    std::vector<uint64_t> finished;
    bool progressive = false;
    // Whether the bytes read last are a scan's entropy-coded data.
    bool inScan = false;
    const auto endsHere = [&] {
        // Without a frame header there are no masks, and the loop alone would call the picture
        // complete.
        bool complete = !ids.empty();
        for (const uint64_t coefficients : finished)
            complete = complete && coefficients == ~uint64_t(0);
        if (!complete)
            return Ending::Early;
        return inScan ? Ending::InLastScan : Ending::Whole;
    };

    for (;;) {
        // The next marker: other bytes, fill bytes, stuffed zeros and
        // restart markers are passed over.
        uint8_t code = 0;
        do {
            do {
                if (!bytes.next(byte))
                    return endsHere();
            } while (byte != 0xFF);
            do {
                if (!bytes.next(byte))
                    return endsHere();
            } while (byte == 0xFF);
            // Looping here leaves inScan set, so stuffed zeros and restart markers do not end a
            // scan.
            code = byte;
        } while (code == 0 || isStandalone(code));

        if (code == 0xD9)
            return Ending::Whole;
        if (code == 0xD8)
            return Ending::NotJpeg;
        inScan = false;
        QByteArray field;
        if (!bytes.read(field, 2))
            return endsHere();
        const int length = static_cast<uint8_t>(field[0]) << 8 | static_cast<uint8_t>(field[1]);
        // The length counts its own two bytes: 17 leaves a payload of 15, and 0 or 1 leaves none
        // rather than a negative count.
        const int payload = std::max(0, length - 2);
        if (isFrame(code) && ids.empty()) {
            if (!bytes.read(field, payload))
                return endsHere();
            // The component count is at byte 5, and three bytes follow for each component: ids lie
            // at 6, 9 and 12.
            const int count = field.size() >= 6 ? static_cast<uint8_t>(field[5]) : 0;
            for (int i = 0; i < count && 6 + 3 * i < field.size(); ++i)
                ids.push_back(static_cast<uint8_t>(field[6 + 3 * i]));
            finished.assign(ids.size(), 0);
            progressive = code == 0xC2 || code == 0xCA;
        } else if (code == 0xDA) {
            if (ids.empty())
                return Ending::NotJpeg;
            if (!bytes.read(field, payload))
                return endsHere();
            const int count = field.isEmpty() ? 0 : static_cast<uint8_t>(field[0]);
            if (field.size() < 1 + 2 * count + 3)
                return Ending::NotJpeg;
            const int first = static_cast<uint8_t>(field[1 + 2 * count]);
            // A bit past 63 would shift beyond the mask's width, which is undefined.
            const int last = std::min(63, static_cast<int>(static_cast<uint8_t>(field[2 + 2 * count])));
            const int low = static_cast<uint8_t>(field[3 + 2 * count]) & 0x0F;
            uint64_t carried = 0;
            if (!progressive) {
                carried = ~uint64_t(0);
            } else if (low == 0) {
                // Coefficients 1 to 5 set mask 0x3E; a scan whose low bit position is above 0
                // marks nothing, as later scans still refine it.
                for (int k = first; k <= last; ++k)
                    carried |= uint64_t(1) << k;
            }
            for (int i = 0; i < count; ++i) {
                const auto id = static_cast<uint8_t>(field[1 + 2 * i]);
                for (size_t c = 0; c < ids.size(); ++c) {
                    if (ids[c] == id)
                        finished[c] |= carried;
                }
            }
            inScan = true;
        } else if (!bytes.skip(payload)) {
            return endsHere();
        }
    }
}

} // namespace Picture

#pragma once

// PNGs of 64 x 64 pixels with text chunks before or after their picture's
// data, as cameras and editors write metadata.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QVector>

#include <zlib.h>

#include <cstdint>

namespace lumora::test::pngtext {

inline QByteArray chunk(const QByteArray& type, const QByteArray& data)
{
    const auto bigEndian = [](uint32_t value) {
        QByteArray bytes;
        for (int i = 3; i >= 0; --i)
            bytes.append(char((value >> (8 * i)) & 0xFF));
        return bytes;
    };
    const QByteArray typed = type + data;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), static_cast<uInt>(typed.size()));
    return bigEndian(static_cast<uint32_t>(data.size())) + typed + bigEndian(static_cast<uint32_t>(crc));
}

inline QByteArray deflated(const QByteArray& text)
{
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    QByteArray bytes(static_cast<int>(size), '\0');
    compress2(reinterpret_cast<Bytef*>(bytes.data()), &size, reinterpret_cast<const Bytef*>(text.constData()),
        static_cast<uLong>(text.size()), 9);
    bytes.resize(static_cast<int>(size));
    return bytes;
}

// Letters that deflate to about three quarters of their length.
inline QByteArray varied(int length)
{
    QByteArray text(length, 'A');
    uint32_t state = 1;
    for (char& letter : text) {
        state = state * 1103515245u + 12345u;
        letter = char('A' + (state >> 16) % 26);
    }
    return text;
}

// Text chunks of key "Comment" and letters of the given length.
inline QByteArray tEXt(int length)
{
    return chunk("tEXt", QByteArray("Comment\0", 8) + QByteArray(length, 'A'));
}

inline QByteArray zTXt(int length)
{
    return chunk("zTXt", QByteArray("Comment\0\0", 9) + deflated(QByteArray(length, 'A')));
}

inline QByteArray variedZtxt(int length)
{
    return chunk("zTXt", QByteArray("Comment\0\0", 9) + deflated(varied(length)));
}

inline QByteArray iTXt(int length, bool compressed)
{
    const QByteArray head = compressed ? QByteArray("Comment\0\1\0en\0Note\0", 18)
                                       : QByteArray("Comment\0\0\0en\0Note\0", 18);
    const QByteArray text(length, 'A');
    return chunk("iTXt", head + (compressed ? deflated(text) : text));
}

// The chunks given after the header, and after the picture's data.
inline QByteArray pngWith(const QByteArray& before, const QByteArray& after = QByteArray())
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // Signature and IHDR, then the rest up to IEND, which is 12 bytes.
    constexpr int headerEnd = 8 + 25;
    return png.left(headerEnd) + before + png.mid(headerEnd, png.size() - headerEnd - 12) + after + png.right(12);
}

} // namespace lumora::test::pngtext

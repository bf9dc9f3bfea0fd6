#pragma once

// Small pictures of 64 x 64 pixels followed by extra bytes their format
// allows, in the files of readers that take the whole file into memory.

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cstdint>

namespace lumora::test::extrabytes {

inline QByteArray bigEndian32(uint32_t value)
{
    QByteArray bytes;
    for (int i = 3; i >= 0; --i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
    return bytes;
}

inline QByteArray littleEndian32(uint32_t value)
{
    QByteArray bytes;
    for (int i = 0; i < 4; ++i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
    return bytes;
}

// A box of ISO base media files (and of JPEG XL's container).
inline QByteArray box(const char* type, const QByteArray& content)
{
    return bigEndian32(static_cast<uint32_t>(8 + content.size())) + QByteArray(type, 4) + content;
}

inline QByteArray encoded(const char* format)
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A 64 x 64 WebP in the extended format, with a chunk of extra bytes after
// its picture.
inline QByteArray webpWith(int extra)
{
    const QByteArray simple = encoded("WEBP");
    // The canvas: no features, 64 x 64 (each side less one, 24 bits).
    QByteArray body = QByteArray("WEBPVP8X") + littleEndian32(10) + QByteArray(4, '\0')
        + QByteArray("\x3F\x00\x00\x3F\x00\x00", 6) + simple.mid(12);
    if (extra > 0)
        body += QByteArray("XTRA") + littleEndian32(static_cast<uint32_t>(extra)) + QByteArray(extra, 'x');
    return QByteArray("RIFF") + littleEndian32(static_cast<uint32_t>(body.size())) + body;
}

// A 64 x 64 AVIF followed by a free box of extra bytes.
inline QByteArray avifWith(int extra)
{
    return encoded("AVIF") + (extra > 0 ? box("free", QByteArray(extra - 8, '\0')) : QByteArray());
}

// A 64 x 64 JPEG XL in its container, with a free box of extra bytes after
// the codestream.
inline QByteArray jxlWith(int extra)
{
    const QByteArray signature = box("JXL ", QByteArray("\x0D\x0A\x87\x0A", 4));
    const QByteArray type = box("ftyp", QByteArray("jxl \0\0\0\0jxl ", 12));
    return signature + type + box("jxlc", encoded("JXL"))
        + (extra > 0 ? box("free", QByteArray(extra - 8, '\0')) : QByteArray());
}

} // namespace lumora::test::extrabytes

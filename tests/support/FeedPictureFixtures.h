#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSemaphore>
#include <QThreadPool>
#include <QVector>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

// Pictures for the feed picture tests, drawn by the test.
namespace lumora::test {

inline QByteArray filledPng(int width, int height, const QColor& colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A 24-bit BMP stored top row first, as its negative height says: the top
// half top, the bottom half bottom.
inline QByteArray topDownBmp(int width, int height, const QColor& top, const QColor& bottom)
{
    const auto little32 = [](int32_t value) {
        const auto bits = static_cast<uint32_t>(value);
        return std::string{char(bits & 0xFF), char((bits >> 8) & 0xFF), char((bits >> 16) & 0xFF), char(bits >> 24)};
    };
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    const int pixelBytes = rowBytes * height;
    std::string bmp = "BM" + little32(54 + pixelBytes) + little32(0) + little32(54);
    bmp += little32(40) + little32(width) + little32(-height) + std::string("\x01\x00\x18\x00", 4) + little32(0)
        + little32(pixelBytes) + little32(2835) + little32(2835) + little32(0) + little32(0);
    for (int y = 0; y < height; ++y) {
        const QColor& colour = y < height / 2 ? top : bottom;
        std::string row;
        for (int x = 0; x < width; ++x)
            row += std::string{char(colour.blue()), char(colour.green()), char(colour.red())};
        row.resize(static_cast<size_t>(rowBytes), '\0');
        bmp += row;
    }
    return QByteArray(bmp.data(), static_cast<int>(bmp.size()));
}

// A GIF of frames one pixel each on a width x height screen, 100 ms apart:
// black, white, black, ... Qt's reader gives every frame at the screen's
// size. Looping for ever when loops is set.
inline QByteArray screenGif(int width, int height, int frames, bool loops)
{
    const auto little = [](int value) {
        return std::string{static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
    };
    std::string gif = "GIF89a" + little(width) + little(height) + std::string("\x80\x00\x00", 3)
        + std::string("\x00\x00\x00\xFF\xFF\xFF", 6);
    if (loops)
        gif += std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (int i = 0; i < frames; ++i) {
        gif += std::string("\x21\xF9\x04\x00\x0A\x00\x00\x00", 8);
        gif += std::string("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
        // LZW, minimum code size 2: clear, the pixel's index, end.
        gif += i % 2 ? std::string("\x02\x02\x4C\x01\x00", 5) : std::string("\x02\x02\x44\x01\x00", 5);
    }
    gif += ";";
    return QByteArray(gif.data(), static_cast<int>(gif.size()));
}

// GIF's variable-length LZW of indexed pixels, in sub-blocks.
inline std::string gifLzw(const uchar* pixels, size_t count, int minCodeSize)
{
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    std::string packed;
    uint32_t bits = 0;
    int bitCount = 0;
    int codeSize = minCodeSize + 1;
    const auto put = [&](int code) {
        bits |= uint32_t(code) << bitCount;
        bitCount += codeSize;
        while (bitCount >= 8) {
            packed += char(bits & 0xFF);
            bits >>= 8;
            bitCount -= 8;
        }
    };
    std::unordered_map<uint32_t, int> table;
    int next = end + 1;
    put(clear);
    int prefix = pixels[0];
    for (size_t i = 1; i < count; ++i) {
        const uint32_t key = uint32_t(prefix) << 8 | pixels[i];
        const auto known = table.find(key);
        if (known != table.end()) {
            prefix = known->second;
            continue;
        }
        put(prefix);
        if (next < 4096) {
            table[key] = next++;
            // The reader widens its codes once it has made this entry.
            if (next == (1 << codeSize) + 1 && codeSize < 12)
                ++codeSize;
        } else {
            put(clear);
            table.clear();
            next = end + 1;
            codeSize = minCodeSize + 1;
        }
        prefix = pixels[i];
    }
    put(prefix);
    put(end);
    if (bitCount > 0)
        packed += char(bits & 0xFF);
    std::string blocks(1, char(minCodeSize));
    for (size_t at = 0; at < packed.size(); at += 255) {
        const std::string block = packed.substr(at, 255);
        blocks += char(block.size()) + block;
    }
    return blocks + std::string(1, '\0');
}

// An animated GIF of indexed frames of one size sharing the first frame's
// colours (at most 256), each shown delay hundredths of a second.
inline QByteArray indexedGif(const QVector<QImage>& frames, int delay, bool loops)
{
    const auto little = [](int value) {
        return std::string{static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
    };
    const int width = frames.first().width();
    const int height = frames.first().height();
    QVector<QRgb> colours = frames.first().colorTable();
    int bitsPerIndex = 1;
    while ((1 << bitsPerIndex) < colours.size())
        ++bitsPerIndex;
    colours.resize(1 << bitsPerIndex);
    std::string gif = "GIF89a" + little(width) + little(height) + char(0x80 | (bitsPerIndex - 1)) + std::string("\0\0", 2);
    for (QRgb colour : colours)
        gif += std::string{char(qRed(colour)), char(qGreen(colour)), char(qBlue(colour))};
    if (loops)
        gif += std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (const QImage& frame : frames) {
        gif += std::string("\x21\xF9\x04\x04", 4) + little(delay) + std::string("\x00\x00", 2);
        gif += std::string("\x2C\x00\x00\x00\x00", 5) + little(width) + little(height) + std::string(1, '\0');
        std::string pixels;
        for (int y = 0; y < height; ++y)
            pixels.append(reinterpret_cast<const char*>(frame.constScanLine(y)), size_t(width));
        gif += gifLzw(reinterpret_cast<const uchar*>(pixels.data()), pixels.size(), std::max(2, bitsPerIndex));
    }
    gif += ";";
    return QByteArray(gif.data(), static_cast<int>(gif.size()));
}

// The background of frame i of storyGif: one colour a frame.
inline QColor storyGifBackground(int frame)
{
    return QColor::fromHsv((frame * 37) % 360, 160, 200);
}

// A story's animation, as feeds carry them: frames of width x height, 150 ms
// each, looping, each a background of its own (storyGifBackground) with a
// yellow disc going down at a third of the width and white lines one pixel
// wide. 20 frames of 540 x 960 make some 100 KB.
inline QByteArray storyGif(int width, int height, int frames)
{
    QVector<QRgb> colours{qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(0xFF, 0xD2, 0x3F)};
    for (int i = 0; i < frames; ++i)
        colours.append(storyGifBackground(i).rgb());
    QVector<QImage> images;
    for (int i = 0; i < frames; ++i) {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(storyGifBackground(i));
        QPainter painter(&image);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xFF, 0xD2, 0x3F));
        const int radius = width / 5;
        painter.drawEllipse(QPoint(width / 3, radius + (height - 2 * radius) * i / std::max(1, frames - 1)), radius, radius);
        painter.setPen(QPen(Qt::white, 1));
        for (int x = width / 2; x < width * 5 / 6; x += 4)
            painter.drawLine(x, height / 8, x, height * 7 / 8);
        painter.end();
        images.append(image.convertToFormat(QImage::Format_Indexed8, colours, Qt::ThresholdDither | Qt::AvoidDither));
    }
    return indexedGif(images, 15, true);
}

// Takes every thread of a pool until release() or the end of its scope, so
// that a test can see that nothing runs anywhere else meanwhile.
class HeldThreads {
public:
    explicit HeldThreads(QThreadPool& pool)
        : held_(pool.maxThreadCount())
    {
        for (int i = 0; i < held_; ++i)
            pool.start([taken = taken_, freed = freed_] {
                taken->release();
                freed->acquire();
            });
        taken_->acquire(held_);
    }
    ~HeldThreads() { release(); }
    HeldThreads(const HeldThreads&) = delete;
    HeldThreads& operator=(const HeldThreads&) = delete;

    void release()
    {
        freed_->release(held_);
        held_ = 0;
    }

private:
    // Shared with the pool's tasks, which may still be leaving acquire().
    std::shared_ptr<QSemaphore> taken_ = std::make_shared<QSemaphore>();
    std::shared_ptr<QSemaphore> freed_ = std::make_shared<QSemaphore>();
    int held_;
};

} // namespace lumora::test

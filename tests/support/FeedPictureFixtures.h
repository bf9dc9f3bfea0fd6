#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSemaphore>
#include <QThreadPool>

#include <cstdint>
#include <memory>
#include <string>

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

// The decoder's answers as the program reads them: frames within the memory
// sent and within what QImage takes, and counts that are checked before
// anything is made for them.
#include "picture/DecodeProtocol.h"
#include "picture/ExtensionType.h"

#include <QDataStream>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Picture::DecodeProtocol;

namespace {

Frame frame(int width, int height, QImage::Format format, int bytesPerLine, quint64 offset = 0)
{
    Frame frame;
    frame.width = width;
    frame.height = height;
    frame.format = format;
    frame.bytesPerLine = bytesPerLine;
    frame.offset = offset;
    return frame;
}

} // namespace

TEST(DecodeProtocol, FrameIsValidOnlyWithinItsMemoryAndWhatQImageTakes)
{
    const struct {
        const char* name;
        Frame frame;
        quint64 bytes;
        bool valid;
    } cases[] = {
        {"fills its memory", frame(32, 32, QImage::Format_ARGB32, 128), 4096, true},
        {"after another", frame(16, 16, QImage::Format_ARGB32, 64, 3072), 4096, true},
        {"1000 x 1000 over 4096 bytes", frame(1000, 1000, QImage::Format_ARGB32, 4000), 4096, false},
        {"one line too many", frame(32, 33, QImage::Format_ARGB32, 128), 4096, false},
        {"past the end", frame(16, 16, QImage::Format_ARGB32, 64, 3073), 4096, false},
        {"offset past the memory", frame(1, 1, QImage::Format_ARGB32, 4, UINT64_MAX), 4096, false},
        {"line shorter than its pixels", frame(32, 32, QImage::Format_ARGB32, 124), 4096, false},
        {"line not in words", frame(3, 1, QImage::Format_RGB888, 9), 4096, false},
        {"indexed without colours", frame(4, 4, QImage::Format_Indexed8, 4), 4096, false},
        {"no format", frame(4, 4, QImage::Format_Invalid, 16), 4096, false},
        {"no pixels", frame(0, 4, QImage::Format_ARGB32, 16), 4096, false},
        // A line of more bits than an int holds: QImage makes a null picture.
        {"RGBA64 of width 2^25", frame(1 << 25, 1, QImage::Format_RGBA64, 1 << 28), quint64(1) << 28, false},
        {"RGBA64 of width 2^25 - 1", frame((1 << 25) - 1, 1, QImage::Format_RGBA64, (1 << 28) - 8),
            quint64(1) << 28, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(validFrame(c.frame, c.bytes), c.valid) << c.name;
        if (c.valid) {
            // What the program then makes of it.
            static const uchar pixels[8] = {};
            const QImage image(pixels, c.frame.width, c.frame.height, c.frame.bytesPerLine,
                static_cast<QImage::Format>(c.frame.format));
            EXPECT_FALSE(image.isNull()) << c.name;
        }
    }
}

// Counts beyond the limit are refused before a vector of that many is made.
TEST(DecodeProtocol, AnswerOfMoreFramesThanTheLimitIsRefused)
{
    Decoded decoded;
    decoded.bytes = 4096;
    decoded.frames.fill(frame(32, 32, QImage::Format_ARGB32, 128), Decoded::maxFrames);
    Decoded read;
    EXPECT_TRUE(Picture::DecodeProtocol::read(write(decoded), read));
    EXPECT_EQ(read.frames.size(), Decoded::maxFrames);
    decoded.frames.append(decoded.frames.front());
    EXPECT_FALSE(Picture::DecodeProtocol::read(write(decoded), read));

    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    out << static_cast<quint8>(Kind::Decoded) << qint32(0) << quint32(INT32_MAX);
    EXPECT_NO_THROW(EXPECT_FALSE(Picture::DecodeProtocol::read(bytes, read)));
}

// The size reported before the decode is known and has pixels, or is not
// known: a size of no pixels would match no frame's check.
TEST(DecodeProtocol, MeasuredSizeIsUnknownOrHasPixels)
{
    const struct {
        QSize size;
        bool readable;
    } cases[] = {
        {QSize(), true},
        {QSize(64, 48), true},
        {QSize(0, 0), false},
        {QSize(0, 48), false},
        {QSize(64, -5), false},
    };
    for (const auto& c : cases) {
        Measured measured;
        measured.decoder = 1;
        measured.size = c.size;
        Measured read;
        EXPECT_EQ(Picture::DecodeProtocol::read(write(measured), read), c.readable)
            << c.size.width() << " x " << c.size.height();
        if (c.readable) {
            EXPECT_EQ(read.size, c.size);
        }
    }
}

// The engine's coding reaches the rules as sent; one they cannot read is
// not taken for any.
TEST(DecodeProtocol, MeasureCarriesOnlyACodingTheRulesKnow)
{
    const struct {
        qint32 coding;
        bool readable;
    } cases[] = {
        {0, true},
        {1, true},
        {2, true},
        {3, false},
        {-1, false},
    };
    for (const auto& c : cases) {
        Measure measure;
        measure.engineOutput = 4;
        measure.engineCoding = c.coding;
        Measure read;
        EXPECT_EQ(Picture::DecodeProtocol::read(write(measure), read), c.readable) << c.coding;
        if (c.readable) {
            EXPECT_EQ(read.engineCoding, c.coding);
        }
    }
}

// Which pictures a lossless PNG takes grey reaches the rules as sent; a
// value they cannot read is not taken for any.
TEST(DecodeProtocol, MeasureCarriesOnlyAGreyChoiceTheRulesKnow)
{
    const struct {
        quint8 gray;
        bool readable;
    } cases[] = {
        {0, true},
        {1, true},
        {2, true},
        {3, false},
        {255, false},
    };
    for (const auto& c : cases) {
        Measure measure;
        measure.engineOutput = 1;
        measure.losslessGray = c.gray;
        Measure read;
        EXPECT_EQ(Picture::DecodeProtocol::read(write(measure), read), c.readable) << int(c.gray);
        if (c.readable) {
            EXPECT_EQ(read.losslessGray, c.gray);
        }
    }
}

// Whether a picture has more frames than one is one of the four answers.
TEST(DecodeProtocol, MeasuredAnimationIsOneOfItsAnswers)
{
    for (const Animation animation : {Animation::NotAsked, Animation::Still, Animation::Animated, Animation::Unknown}) {
        Measured measured;
        measured.animation = animation;
        Measured read;
        ASSERT_TRUE(Picture::DecodeProtocol::read(write(measured), read));
        EXPECT_EQ(read.animation, animation);
    }
    Measured measured;
    QByteArray bytes = write(measured);
    // The last byte is the answer.
    bytes[bytes.size() - 1] = char(4);
    Measured read;
    EXPECT_FALSE(Picture::DecodeProtocol::read(bytes, read));
}

// The format a picture is read as is one of the types, or none told.
TEST(DecodeProtocol, MeasuredTypeIsOneOfTheTypes)
{
    const struct {
        qint32 type;
        bool readable;
    } cases[] = {
        {0, true},
        {ViewModel::Png, true},
        {ViewModel::Jpeg, true},
        {ViewModel::Webp, true},
        {ViewModel::Heic, true},
        {ViewModel::Unknown, true},
        {ViewModel::Unknown + 1, false},
        {-1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Measured measured;
        measured.type = c.type;
        measured.animation = Animation::Still;
        Measured read;
        EXPECT_EQ(Picture::DecodeProtocol::read(write(measured), read), c.readable);
        if (c.readable) {
            EXPECT_EQ(read.type, c.type);
            EXPECT_EQ(read.animation, Animation::Still);
        }
    }
}

// Which animated pictures are refused is one of the three rules, and the
// output's type is asked of an output.
TEST(DecodeProtocol, MeasureCarriesOnlyARefusalOfAnimationTheDecoderKnows)
{
    const struct {
        quint8 refuse;
        qint32 engineOutput;
        bool readable;
    } cases[] = {
        {0, 0, true},
        {1, 0, true},
        {1, 3, true},
        {2, 3, true},
        {2, 0, false},
        {3, 3, false},
    };
    for (const auto& c : cases) {
        Measure measure;
        measure.engineOutput = c.engineOutput;
        QByteArray bytes = write(measure);
        // The last byte is the rule.
        bytes[bytes.size() - 1] = char(c.refuse);
        Measure read;
        EXPECT_EQ(Picture::DecodeProtocol::read(bytes, read), c.readable) << int(c.refuse) << " " << c.engineOutput;
        if (c.readable) {
            EXPECT_EQ(static_cast<quint8>(read.refuseAnimation), c.refuse);
        }
    }
}

// The decoder's log records and failure as they come, not as this side
// writes them (which cuts them): more records or longer texts than the
// limits are refused, and a count is checked before a vector of that many
// is made.
TEST(DecodeProtocol, LogRecordsAndFailureAreReadWithinTheirLimits)
{
    struct Texts {
        quint32 records = 1;
        int channel = 8;
        int message = 8;
        int failure = 8;
    };
    const auto writeLog = [](QDataStream& out, const Texts& t) {
        out << t.records;
        // Up to one more than the limit is written: the count says the rest.
        for (quint32 i = 0; i < std::min<quint32>(t.records, maxLogRecords + 1); ++i)
            out << qint32(2) << QString(t.channel, QLatin1Char('c')) << QString(t.message, QLatin1Char('m'));
    };
    const auto measured = [&](const Texts& t) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_15);
        out << static_cast<quint8>(Kind::Measured) << quint8(1) << quint64(4096) << QString();
        writeLog(out, t);
        out << QSize(32, 32) << qint32(1) << qint32(0) << static_cast<quint8>(Animation::NotAsked);
        return bytes;
    };
    const auto decoded = [&](const Texts& t) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_15);
        out << static_cast<quint8>(Kind::Decoded) << qint32(0) << quint32(0) << quint64(0);
        writeLog(out, t);
        out << QString(t.failure, QLatin1Char('f')) << quint64(0);
        return bytes;
    };
    const struct {
        const char* name;
        Texts texts;
        bool readable;
    } cases[] = {
        {"control: every limit reached", {maxLogRecords, maxLogText, maxLogText, maxLogText}, true},
        {"a record too many", {maxLogRecords + 1, 8, 8, 8}, false},
        {"a count of 2^31 - 1", {quint32(INT32_MAX), 8, 8, 8}, false},
        {"a channel too long", {1, maxLogText + 1, 8, 8}, false},
        {"a message too long", {1, 8, maxLogText + 1, 8}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Measured readMeasured;
        EXPECT_NO_THROW(EXPECT_EQ(Picture::DecodeProtocol::read(measured(c.texts), readMeasured), c.readable));
        Decoded readDecoded;
        EXPECT_NO_THROW(EXPECT_EQ(Picture::DecodeProtocol::read(decoded(c.texts), readDecoded), c.readable));
        if (c.readable) {
            EXPECT_EQ(readMeasured.log.size(), static_cast<int>(c.texts.records));
            EXPECT_EQ(readDecoded.failure.size(), c.texts.failure);
        }
    }
    Decoded read;
    EXPECT_FALSE(Picture::DecodeProtocol::read(decoded({0, 8, 8, maxLogText + 1}), read)) << "a failure too long";
}

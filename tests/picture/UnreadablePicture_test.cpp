// A picture whose reads fail partway, as on a failing disk: the decoder
// (a build whose reads of the file fail from a given byte on) gives no
// picture and says why, where Qt's readers would give what they read before
// the failure as the whole picture.
#include "picture/PictureDecoder.h"
#include "picture/PictureFile.h"

#include "lumora/image/Image.h"
#include "lumora/image/lumheif/Codec.h"

#include "RefusedCalls.h"
#include "TempDir.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

using Picture::DecodeCancel;
using Picture::DecodeRequest;
using Picture::DecodeResult;
using Picture::PictureDecoder;

namespace {

using Outcome = DecodeResult::Outcome;

// A JPEG of noise, which compresses little: side 300 makes one read whole
// before the rules, side 1200 one read through the file.
QByteArray noiseJpeg(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    QRandomGenerator random(side);
    for (int y = 0; y < side; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < side; ++x)
            line[x] = 0xff000000u | (random.generate() & 0xffffffu);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    return bytes;
}

class UnreadablePicture : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = qgetenv("PICTURE_DECODER_PATH");
        qputenv("PICTURE_DECODER_PATH", UNREADABLE_DECODER_DIR);
    }
    void TearDown() override
    {
        qputenv("PICTURE_DECODER_PATH", saved_);
        qunsetenv("LUMORA_UNREADABLE_FILE");
        qunsetenv("LUMORA_UNREADABLE_FROM");
    }

    // The picture in a file whose reads fail from failsAt on, decoded.
    DecodeResult decode(const QByteArray& picture, qint64 failsAt, const QString& name = QStringLiteral("picture.jpg"))
    {
        const QString path = QString::fromStdString(dir_.str()) + QStringLiteral("/") + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(picture), picture.size());
        file.close();
        qputenv("LUMORA_UNREADABLE_FILE", QFile::encodeName(path));
        qputenv("LUMORA_UNREADABLE_FROM", QByteArray::number(failsAt));
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        EXPECT_GE(fd, 0);
        DecodeRequest request;
        request.fd = fd;
        request.name = path;
        PictureDecoder decoder(1);
        DecodeCancel cancel;
        DecodeResult result = decoder.decode(request, nullptr, cancel);
        ::close(fd);
        return result;
    }

    lumora::test::TempDir dir_;
    QByteArray saved_;
};

struct Case {
    const char* name;
    int side;
    // Read whole before the rules, else read through the file.
    bool small;
};

class UnreadablePictureCases : public UnreadablePicture, public ::testing::WithParamInterface<Case> {
};

TEST_P(UnreadablePictureCases, ReadThatFailsPartwayGivesNoPictureAndSaysWhy)
{
    const QByteArray picture = noiseJpeg(GetParam().side);
    ASSERT_EQ(picture.size() <= ViewModel::PictureFile::readWholeBytes, GetParam().small) << picture.size();
    // Reads that fail only past the end leave the picture whole.
    const DecodeResult whole = decode(picture, picture.size());
    ASSERT_EQ(whole.outcome, Outcome::Decoded) << whole.message.toStdString();
    ASSERT_EQ(whole.frames.size(), 1);
    EXPECT_EQ(whole.frames.front().size(), QSize(GetParam().side, GetParam().side));

    const DecodeResult cut = decode(picture, picture.size() / 2);
    EXPECT_NE(cut.outcome, Outcome::Decoded);
    EXPECT_TRUE(cut.frames.isEmpty());
    EXPECT_TRUE(cut.message.contains(QStringLiteral("Input/output error"))) << cut.message.toStdString();
}

// A HEIF file read through the file, past the size read whole: a 'free' box
// at its end, which readers pass over, makes it so.
QByteArray largeHeif()
{
    std::vector<uint8_t> pixels(64 * 64 * 3);
    QRandomGenerator random(64);
    for (uint8_t& value : pixels)
        value = static_cast<uint8_t>(random.generate());
    lumora::image::lumheif::Codec codec;
    const auto encoded = codec.encode(lumora::image::Image(std::move(pixels), 64, 64, 64 * 3, 3), 80);
    QByteArray bytes(reinterpret_cast<const char*>(encoded.data()), static_cast<int>(encoded.size()));
    const qint64 padding = ViewModel::PictureFile::readWholeBytes + 4096;
    QByteArray box(8, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(padding), box.data());
    box.replace(4, 4, "free");
    box.append(QByteArray(static_cast<int>(padding - 8), '\0'));
    return bytes + box;
}

// The header rules read a HEIF file's boxes through the C library's
// stream: a read of them that fails refuses the picture with the error.
TEST_F(UnreadablePicture, HeifWhoseBoxesCannotBeReadIsRefusedWithTheReadError)
{
    const QByteArray picture = largeHeif();
    const int meta = picture.indexOf("meta");
    ASSERT_GT(meta, 0);
    const DecodeResult whole = decode(picture, picture.size(), QStringLiteral("picture.heic"));
    ASSERT_EQ(whole.outcome, Outcome::Decoded) << whole.message.toStdString();
    ASSERT_EQ(whole.frames.size(), 1);

    const DecodeResult cut = decode(picture, meta + 16, QStringLiteral("picture.heic"));
    EXPECT_EQ(cut.outcome, Outcome::Refused) << cut.message.toStdString();
    EXPECT_TRUE(cut.frames.isEmpty());
    EXPECT_TRUE(cut.message.startsWith(QStringLiteral("the file cannot be read (Input/output error), not read: ")))
        << cut.message.toStdString();
}

// A picture whose size cannot be read is not taken for a large one, which
// would be read through the file: the status's error is the picture's.
TEST(PictureFileReadSmall, AStatusThatCannotBeReadIsAnError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            lumora::test::TempDir dir;
            const std::string path = dir.str() + "/small.jpg";
            QFile file(QString::fromStdString(path));
            if (!file.open(QIODevice::WriteOnly) || file.write(noiseJpeg(16)) <= 0)
                ::_exit(1);
            file.close();
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0 || !lumora::test::refuseCalls({{SYS_newfstatat, EIO}}))
                ::_exit(2);
            QString error;
            const QByteArray bytes = ViewModel::PictureFile::readSmall(fd, error);
            ::_exit(bytes.isNull() && error == QString::fromLocal8Bit(std::strerror(EIO)) ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Sizes, UnreadablePictureCases,
    ::testing::Values(Case{"ReadWhole", 300, true}, Case{"ReadThroughTheFile", 1200, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace

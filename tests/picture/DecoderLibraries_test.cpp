// What the picture decoder loads: libheif (and the HEVC and AV1 codecs it
// brings) only once a HEIF picture comes, and a HEIF picture that cannot
// have it fails saying why while other pictures decode.
#include "picture/ExtensionType.h"
#include "picture/PictureDecoder.h"

#include "DecoderProcesses.h"
#include "SetVariable.h"
#include "TempDir.h"
#include "lumora/image/Image.h"
#include "lumora/image/lumheif/Codec.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using Picture::DecodeCancel;
using Picture::DecodeRequest;
using Picture::DecodeResult;
using Picture::PictureDecoder;

namespace {

using lumora::test::SetVariable;

using Outcome = DecodeResult::Outcome;

QByteArray png()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(QColor(30, 60, 90));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray heic()
{
    std::vector<uint8_t> pixels(16 * 16 * 3, 200);
    lumora::image::lumheif::Codec codec;
    const auto encoded = codec.encode(lumora::image::Image(std::move(pixels), 16, 16, 16 * 3, 3), boost::none);
    return QByteArray(reinterpret_cast<const char*>(encoded.data()), static_cast<int>(encoded.size()));
}

DecodeResult decode(PictureDecoder& decoder, const QByteArray& bytes, const char* name, int inputType)
{
    DecodeRequest request;
    request.bytes = bytes;
    request.name = QString::fromLatin1(name);
    request.inputType = inputType;
    DecodeCancel cancel;
    return decoder.decode(request, nullptr, cancel);
}

// The decoder processes of this test that map a file whose name holds `part`.
std::vector<pid_t> mapping(const std::string& part)
{
    std::vector<pid_t> found;
    for (const pid_t pid : lumora::test::decoderProcesses()) {
        std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
        std::string line;
        bool mapped = false;
        while (std::getline(maps, line))
            mapped = mapped || line.find(part) != std::string::npos;
        if (mapped)
            found.push_back(pid);
    }
    return found;
}

TEST(DecoderLibraries, LibheifAndItsCodecsAreLoadedForTheFirstHeifPictureOnly)
{
    const QByteArray heifBytes = heic();
    PictureDecoder decoder(1, 1);
    const DecodeResult first = decode(decoder, png(), "photo.png", ViewModel::Png);
    ASSERT_EQ(first.outcome, Outcome::Decoded) << first.message.toStdString();
    const std::vector<pid_t> started = lumora::test::decoderProcesses();
    ASSERT_FALSE(started.empty());
    for (const char* library : {"/libheif.so", "/libde265.so", "/libx265.so", "/libdav1d.so", "/libaom.so"})
        EXPECT_TRUE(mapping(library).empty()) << library << " is loaded for a PNG";

    const DecodeResult heif = decode(decoder, heifBytes, "photo.heic", ViewModel::Heic);
    ASSERT_EQ(heif.outcome, Outcome::Decoded) << heif.message.toStdString();
    ASSERT_EQ(heif.frames.size(), 1);
    EXPECT_EQ(heif.frames.front().size(), QSize(16, 16));
    EXPECT_EQ(heif.frames.front().pixelColor(8, 8), QColor(200, 200, 200));
    EXPECT_EQ(mapping("/libheif.so").size(), 1u);

    // The same process decodes the next pictures with it.
    const DecodeResult again = decode(decoder, png(), "photo.png", ViewModel::Png);
    ASSERT_EQ(again.outcome, Outcome::Decoded) << again.message.toStdString();
    EXPECT_EQ(again.frames.front().pixelColor(4, 4), QColor(30, 60, 90));
}

// A libheif the loader finds but cannot load (here a file of that name that
// is no library, found first through LD_LIBRARY_PATH) fails a HEIF picture
// with the loader's reason, never as a picture that is not HEIF; other
// pictures decode as before, in the same process.
TEST(DecoderLibraries, AHeifPictureFailsSayingWhyWhenLibheifCannotBeLoaded)
{
    const QByteArray heifBytes = heic();
    lumora::test::TempDir dir;
    {
        std::ofstream fake((dir / "libheif.so.1").string());
        fake << "not a library\n";
    }
    SetVariable path("LD_LIBRARY_PATH", QByteArray::fromStdString(dir.str()));
    PictureDecoder decoder(1, 1);

    const DecodeResult before = decode(decoder, png(), "photo.png", ViewModel::Png);
    ASSERT_EQ(before.outcome, Outcome::Decoded) << before.message.toStdString();

    const DecodeResult heif = decode(decoder, heifBytes, "photo.heic", ViewModel::Heic);
    EXPECT_EQ(heif.outcome, Outcome::Undecodable);
    const std::string message = heif.message.toStdString();
    EXPECT_NE(message.find("the HEIF decoder cannot be loaded: "), std::string::npos) << message;
    EXPECT_NE(message.find("libheif.so.1"), std::string::npos) << message;
    EXPECT_NE(message.find("photo.heic"), std::string::npos) << message;

    const DecodeResult after = decode(decoder, png(), "photo.png", ViewModel::Png);
    ASSERT_EQ(after.outcome, Outcome::Decoded) << after.message.toStdString();
    EXPECT_EQ(after.frames.front().pixelColor(4, 4), QColor(30, 60, 90));
}

} // namespace

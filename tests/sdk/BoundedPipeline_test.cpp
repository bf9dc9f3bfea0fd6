#include "lumora/docshrink/ApplicationContext.h"
#include "lumora/docshrink/BoundedPipeline.h"

#include "TempDir.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <gtest/gtest.h>

#include <zlib.h>

#include <string>

using lumora::docshrink::BoundedPipeline;
using Handle = QPDFObjectHandle;

namespace {

constexpr int width = 48;
constexpr int height = 32;
constexpr uint64_t imageBytes = uint64_t(width) * height * 3;
constexpr uint64_t zeroChunk = uint64_t(1) << 20;

std::string deflateStep(z_stream& z, const std::string& input, int flush)
{
    std::string out;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    z.avail_in = static_cast<uInt>(input.size());
    do {
        char buffer[65536];
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof(buffer);
        deflate(&z, flush);
        out.append(buffer, sizeof(buffer) - z.avail_out);
    } while (z.avail_out == 0);
    return out;
}

// A valid zlib stream: the samples of a 48 x 32 RGB image followed by
// `zeroChunks` MiB of zeros. Each MiB is compressed once after a full flush,
// so its bytes can be repeated without compressing gigabytes here.
std::string inflatesToGigabytes(const std::string& samples, uint64_t zeroChunks)
{
    z_stream z{};
    deflateInit(&z, Z_BEST_COMPRESSION);
    const std::string zeros(zeroChunk, '\0');
    std::string out = deflateStep(z, samples, Z_FULL_FLUSH);
    const std::string chunk = deflateStep(z, zeros, Z_FULL_FLUSH);
    std::string tail = deflateStep(z, std::string(), Z_FINISH);
    deflateEnd(&z);
    for (uint64_t i = 0; i < zeroChunks; ++i)
        out += chunk;

    uLong check = adler32(1, reinterpret_cast<const Bytef*>(samples.data()), static_cast<uInt>(samples.size()));
    const uLong zerosCheck = adler32(1, reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uInt>(zeros.size()));
    for (uint64_t i = 0; i < zeroChunks; ++i)
        check = adler32_combine(check, zerosCheck, static_cast<z_off_t>(zeroChunk));
    for (int i = 0; i < 4; ++i)
        tail[tail.size() - 4 + i] = static_cast<char>((check >> (24 - 8 * i)) & 0xFF);
    return out + tail;
}

std::string imageSamples()
{
    std::string samples(imageBytes, '\0');
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<char>(i * 7 % 251);
    return samples;
}

std::string rawData(Handle stream)
{
    auto buffer = stream.getRawStreamData();
    return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
}

// One page drawing one 48 x 32 RGB image whose /FlateDecode data is `data`,
// stored as given.
void writeImagePdf(const std::string& path, const std::string& data)
{
    QPDF pdf;
    pdf.emptyPDF();
    Handle image = Handle::newStream(&pdf);
    image.replaceStreamData(data, Handle::newName("/FlateDecode"), Handle::newNull());
    Handle dictionary = image.getDict();
    dictionary.replaceKey("/Type", Handle::newName("/XObject"));
    dictionary.replaceKey("/Subtype", Handle::newName("/Image"));
    dictionary.replaceKey("/Width", Handle::newInteger(width));
    dictionary.replaceKey("/Height", Handle::newInteger(height));
    dictionary.replaceKey("/ColorSpace", Handle::newName("/DeviceRGB"));
    dictionary.replaceKey("/BitsPerComponent", Handle::newInteger(8));

    Handle page = pdf.makeIndirectObject(Handle::parse("<< /Type /Page /MediaBox [0 0 100 100] >>"));
    Handle xobjects = Handle::newDictionary();
    xobjects.replaceKey("/Im1", image);
    Handle resources = Handle::newDictionary();
    resources.replaceKey("/XObject", xobjects);
    page.replaceKey("/Resources", resources);
    page.replaceKey("/Contents", Handle::newStream(&pdf, "q 100 0 0 100 0 0 cm /Im1 Do Q"));
    QPDFPageDocumentHelper(pdf).addPage(page, false);

    QPDFWriter writer(pdf, path.c_str());
    writer.setCompressStreams(false);
    writer.setDecodeLevel(qpdf_dl_none);
    writer.write();
}

Handle firstImage(QPDF& pdf)
{
    return QPDFPageDocumentHelper(pdf).getAllPages().at(0).getObjectHandle().getKey("/Resources").getKey("/XObject").getKey(
        "/Im1");
}

} // namespace

TEST(BoundedPipeline, StopsTheDecoderSoonAfterTheBound)
{
    lumora::test::TempDir dir;
    const std::string path = (dir / "bomb.pdf").string();
    const uint64_t gibibytes = 4;
    writeImagePdf(path, inflatesToGigabytes(imageSamples(), gibibytes * 1024));
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(path.c_str());

    BoundedPipeline samples(imageBytes + 1000);
    EXPECT_FALSE(samples.decodeStream(firstImage(pdf)));
    EXPECT_TRUE(samples.exceeded());
    EXPECT_LE(samples.data().size(), imageBytes + 1000);
    // The decoder hands over at most a few of its buffers, not 4 GiB.
    EXPECT_LT(samples.bytesOffered(), uint64_t(1) << 20);
}

TEST(BoundedPipeline, DataWithinTheBoundIsDecodedWhole)
{
    lumora::test::TempDir dir;
    const std::string path = (dir / "small.pdf").string();
    writeImagePdf(path, inflatesToGigabytes(imageSamples(), 0));
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processFile(path.c_str());

    BoundedPipeline exact(imageBytes);
    EXPECT_TRUE(exact.decodeStream(firstImage(pdf)));
    EXPECT_EQ(std::string(exact.data().begin(), exact.data().end()), imageSamples());

    BoundedPipeline oneShort(imageBytes - 1);
    EXPECT_FALSE(oneShort.decodeStream(firstImage(pdf)));
    EXPECT_TRUE(oneShort.exceeded());
}

TEST(BoundedPipeline, DataHeldInMemoryIsBoundedToo)
{
    QPDF pdf;
    pdf.emptyPDF();
    Handle stream = Handle::newStream(&pdf);
    stream.replaceStreamData(inflatesToGigabytes(imageSamples(), 64), Handle::newName("/FlateDecode"), Handle::newNull());
    BoundedPipeline samples(imageBytes);
    EXPECT_FALSE(samples.decodeStream(stream));
    EXPECT_LT(samples.bytesOffered(), uint64_t(1) << 20);
}

TEST(BoundedPipeline, PdfWhoseImageInflatesToGigabytesIsCopiedWithTheImageUnchanged)
{
    lumora::test::TempDir dir;
    const std::string input = (dir / "bomb.pdf").string();
    const std::string result = (dir / "out.pdf").string();
    const std::string bomb = inflatesToGigabytes(imageSamples(), 6 * 1024);
    writeImagePdf(input, bomb);

    auto [code, path] = lumora::docshrink::ApplicationContext::create()->compress(60, std::string(input), std::string(result));
    ASSERT_EQ(code.value(), 0) << code.message();
    QPDF out;
    out.processFile(result.c_str());
    Handle image = firstImage(out);
    EXPECT_EQ(image.getDict().getKey("/Filter").getName(), "/FlateDecode");
    EXPECT_EQ(image.getDict().getKey("/Width").getIntValue(), width);
    EXPECT_TRUE(rawData(image) == bomb) << "the image data was changed";
}

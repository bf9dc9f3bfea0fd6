#include "lumora/docshrink/ApplicationContext.h"
#include "lumora/docshrink/BoundedPipeline.h"
#include "lumora/docshrink/ErrorCategory.h"
#include "lumora/image/DecodeLimit.h"

#include "DecodeLimitScope.h"
#include "LogCapture.h"
#include "PeakResident.h"
#include "TempDir.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <gtest/gtest.h>

#include <zlib.h>

#include <boost/filesystem/operations.hpp>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

using lumora::docshrink::BoundedPipeline;
using Handle = QPDFObjectHandle;

using lumora::test::DecodeLimitScope;
using lumora::test::peakResidentBytes;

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

const std::string objectStreamHeader = "3 0 ";
const std::string pageObject = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 6 0 R >>";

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

// Big-endian field of an xref stream row.
std::string field(uint64_t value, int bytes)
{
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// Run-length data of `prefix` followed by `mebibytes` MiB of spaces, 128 to a
// run, compressed with Flate: the chain [/FlateDecode /RunLengthDecode].
std::string runLengthInFlate(const std::string& prefix, uint64_t mebibytes)
{
    std::string runs;
    for (size_t i = 0; i < prefix.size(); i += 128) {
        const std::string literal = prefix.substr(i, 128);
        runs += static_cast<char>(literal.size() - 1) + literal;
    }
    for (uint64_t i = 0; i < mebibytes * 8192; ++i)
        runs += "\x81 ";
    runs += '\x80';
    uLongf size = compressBound(static_cast<uLong>(runs.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(runs.data()),
        static_cast<uLong>(runs.size()), Z_BEST_COMPRESSION);
    out.resize(size);
    return out;
}

// The parts of a document written by hand, since no writer makes a bomb: the
// page (object 3) lies in an object stream (object 4) holding `objectStream`
// with the filter `objectStreamFilter`; a cross-reference stream (object 5)
// lists it. The page's contents (object 6) are `contents`, their dictionary
// holding `contentsEntries` besides its length.
struct ObjectStreamPdf {
    std::string objectStream;
    std::string objectStreamFilter = "/FlateDecode";
    std::string contents = "q Q";
    std::string contentsEntries;
};

std::string pdfWithObjectStream(const ObjectStreamPdf& parts)
{
    const std::string& objectStream = parts.objectStream;
    const std::string& contents = parts.contents;
    std::string pdf = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets(7, 0);
    const auto add = [&](int number, const std::string& body) {
        offsets[number] = pdf.size();
        pdf += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
    };
    add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    add(4, "<< /Type /ObjStm /N 1 /First " + std::to_string(objectStreamHeader.size())
            + " /Filter " + parts.objectStreamFilter + " /Length " + std::to_string(objectStream.size())
            + " >>\nstream\n" + objectStream
            + "\nendstream");
    add(6, "<< /Length " + std::to_string(contents.size()) + " " + parts.contentsEntries + " >>\nstream\n" + contents
            + "\nendstream");
    offsets[5] = pdf.size();
    std::string rows = field(0, 1) + field(0, 4) + field(65535, 2);
    for (int number = 1; number <= 6; ++number) {
        if (number == 3)
            rows += field(2, 1) + field(4, 4) + field(0, 2);
        else
            rows += field(1, 1) + field(offsets[number], 4) + field(0, 2);
    }
    pdf += "5 0 obj\n<< /Type /XRef /Size 7 /W [1 4 2] /Root 1 0 R /Length " + std::to_string(rows.size())
        + " >>\nstream\n" + rows + "\nendstream\nendobj\n";
    pdf += "startxref\n" + std::to_string(offsets[5]) + "\n%%EOF\n";
    return pdf;
}

void writeFile(const std::string& path, const std::string& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);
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

struct ObjectStreamCase {
    const char* name;
    uint64_t limit;
    uint64_t inflatedMebibytes;
    bool fits;
    const char* filter = "/FlateDecode"; // and any /DecodeParms
    const char* logged = ""; // the error that says why the copy failed
    size_t pngColumns = 0; // the objects stored as PNG rows of this many bytes
};

// Rows of `columns` bytes, each behind its predictor byte (none).
std::string pngRows(const std::string& bytes, size_t columns)
{
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += columns)
        out += '\0' + bytes.substr(i, columns);
    return out;
}

void PrintTo(const ObjectStreamCase& c, std::ostream* os)
{
    *os << c.name;
}

class ObjectStreamBound : public ::testing::TestWithParam<ObjectStreamCase> {
};

// An object stream is measured as qpdf reads it, run-length runs included; one
// that qpdf cannot decode is refused like one past the limit.
TEST_P(ObjectStreamBound, ObjectStreamPastTheLimitFailsBeforeAnythingIsWritten)
{
    const ObjectStreamCase& c = GetParam();
    DecodeLimitScope limit(c.limit);
    lumora::test::TempDir dir;
    const std::string input = (dir / "objects.pdf").string();
    const std::string result = (dir / "out.pdf").string();
    const std::string objects
        = c.pngColumns ? pngRows(objectStreamHeader + pageObject, c.pngColumns) : objectStreamHeader + pageObject;
    ObjectStreamPdf parts;
    parts.objectStreamFilter = c.filter;
    parts.objectStream = parts.objectStreamFilter == "[/FlateDecode /RunLengthDecode]"
        ? runLengthInFlate(objects, c.inflatedMebibytes)
        : inflatesToGigabytes(objects, c.inflatedMebibytes);
    writeFile(input, pdfWithObjectStream(parts));

    lumora::test::LogCapture capture;
    auto [code, path] =
        lumora::docshrink::ApplicationContext::create()->compress(60, std::string(input), std::string(result));
    std::vector<std::string> errors;
    for (const auto& record : capture.records())
        if (record.channel == std::string("Docshrink") && record.severity == lumora::severity_level::error)
            errors.push_back(record.message);
    EXPECT_EQ(errors, *c.logged ? std::vector<std::string>{c.logged} : std::vector<std::string>{});
    if (c.fits) {
        ASSERT_EQ(code.value(), 0) << code.message();
        QPDF out;
        out.processFile(result.c_str());
        EXPECT_EQ(QPDFPageDocumentHelper(out).getAllPages().size(), 1u);
        return;
    }
    EXPECT_EQ(code, lumora::docshrink::makeErrorCode(3));
    EXPECT_FALSE(boost::filesystem::exists(result));
    EXPECT_EQ(std::distance(boost::filesystem::directory_iterator(dir.path()), boost::filesystem::directory_iterator()), 1)
        << "only the input is left in the folder";
    // Not one of the inflated gigabytes was held.
    EXPECT_LT(peakResidentBytes(), uint64_t(200) << 20);
}

INSTANTIATE_TEST_SUITE_P(Docshrink, ObjectStreamBound,
    ::testing::Values(ObjectStreamCase{"Small", lumora::image::kDefaultMaxDecodedBytes, 1, true},
        ObjectStreamCase{"PastALoweredLimit", uint64_t(8) << 20, 64, false, "/FlateDecode",
            "object stream 4 decodes past the limit of 8388608 bytes"},
        ObjectStreamCase{"TwoGibibytes", lumora::image::kDefaultMaxDecodedBytes, 2048, false, "/FlateDecode",
            "object stream 4 decodes past the limit of 1073741824 bytes"},
        ObjectStreamCase{"RunLengthSmall", lumora::image::kDefaultMaxDecodedBytes, 1, true,
            "[/FlateDecode /RunLengthDecode]"},
        ObjectStreamCase{"RunLengthPastALoweredLimit", uint64_t(8) << 20, 64, false,
            "[/FlateDecode /RunLengthDecode]", "object stream 4 decodes past the limit of 8388608 bytes"},
        ObjectStreamCase{"FilterQpdfCannotDecode", lumora::image::kDefaultMaxDecodedBytes, 1, false,
            "[/FlateDecode /JBIG2Decode]", "object stream 4 cannot be decoded"},
        // qpdf's predictors take their rows as the parameters say, before any data
        ObjectStreamCase{"PredictorRows", lumora::image::kDefaultMaxDecodedBytes, 0, true,
            "/FlateDecode /DecodeParms << /Predictor 12 /Columns 16 >>", "", 16},
        ObjectStreamCase{"PredictorRowsPastTheLimit", lumora::image::kDefaultMaxDecodedBytes, 0, false,
            "/FlateDecode /DecodeParms << /Predictor 12 /Columns 2147483647 >>",
            "object stream 4 has predictor rows of 2147483647 bytes, two of them past the limit of 1073741824 bytes"},
        ObjectStreamCase{"TiffRowsOfManyColorsPastTheLimit", lumora::image::kDefaultMaxDecodedBytes, 1024, false,
            "/FlateDecode /DecodeParms << /Predictor 2 /Columns 7 /Colors 134217728 >>",
            "object stream 4 has predictor rows of 939524096 bytes, two of them past the limit of 1073741824 bytes"},
        ObjectStreamCase{"PredictorRowsPastALoweredLimit", uint64_t(8) << 20, 0, false,
            "/LZWDecode /DecodeParms << /Predictor 12 /Columns 4194305 >>",
            "object stream 4 has predictor rows of 4194305 bytes, two of them past the limit of 8388608 bytes"}),
    [](const ::testing::TestParamInfo<ObjectStreamCase>& info) { return std::string(info.param.name); });

struct WrittenStreamCase {
    const char* name;
    const char* contentsEntries;
    bool runLength;
    int code;
};

void PrintTo(const WrittenStreamCase& c, std::ostream* os)
{
    *os << c.name;
}

class WrittenStreamBound : public ::testing::TestWithParam<WrittenStreamCase> {
};

// Page contents that decode to 64 MiB past a limit of 8 MiB: the copy fails
// when the writer would decode them, at the level it decodes them at, and goes
// on when it copies them as stored.
TEST_P(WrittenStreamBound, StreamTheWriterWouldDecodePastTheLimitFailsTheCopy)
{
    const WrittenStreamCase& c = GetParam();
    DecodeLimitScope limit(uint64_t(8) << 20);
    lumora::test::TempDir dir;
    const std::string input = (dir / "contents.pdf").string();
    const std::string result = (dir / "out.pdf").string();
    ObjectStreamPdf parts;
    parts.objectStream = inflatesToGigabytes(objectStreamHeader + pageObject, 0);
    parts.contents = c.runLength ? runLengthInFlate("q Q ", 64) : inflatesToGigabytes("q Q ", 64);
    parts.contentsEntries = c.contentsEntries;
    writeFile(input, pdfWithObjectStream(parts));

    auto [code, path] =
        lumora::docshrink::ApplicationContext::create()->compress(60, std::string(input), std::string(result));
    EXPECT_EQ(code, lumora::docshrink::makeErrorCode(c.code)) << code.message();
    EXPECT_EQ(boost::filesystem::exists(result), c.code == 0);
}

INSTANTIATE_TEST_SUITE_P(Docshrink, WrittenStreamBound,
    ::testing::Values(
        // a one-element filter array is decoded and compressed again
        WrittenStreamCase{"FlateInAnArray", "/Filter [/FlateDecode]", false, 1},
        WrittenStreamCase{"CryptThenFlate", "/Filter [/Crypt /FlateDecode]", false, 1},
        // a metadata stream is written decoded, whatever its filter
        WrittenStreamCase{"MetadataInPlainFlate", "/Type /Metadata /Subtype /XML /Filter /FlateDecode", false, 1},
        WrittenStreamCase{"MetadataInRunLength", "/Type /Metadata /Subtype /XML /Filter [/FlateDecode /RunLengthDecode]",
            true, 1},
        WrittenStreamCase{"PlainFlateIsKeptAsStored", "/Filter /FlateDecode", false, 0},
        WrittenStreamCase{"RunLengthIsKeptAsStored", "/Filter [/FlateDecode /RunLengthDecode]", true, 0}),
    [](const ::testing::TestParamInfo<WrittenStreamCase>& info) { return std::string(info.param.name); });

// What is kept is the data's first bytes, those of the write that runs past
// the bound too: a reader of the beginning sees all of it.
TEST(BoundedPipeline, KeepsTheBeginningOfTheWritePastTheBound)
{
    BoundedPipeline prefix(10);
    const std::string data = "0123456789abcdef";
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    prefix.write(bytes, 6);
    EXPECT_THROW(prefix.write(bytes + 6, 6), std::length_error);
    EXPECT_THROW(prefix.write(bytes + 12, 4), std::length_error);
    EXPECT_TRUE(prefix.exceeded());
    EXPECT_EQ(std::string(prefix.data().begin(), prefix.data().end()), data.substr(0, 10));
    EXPECT_EQ(prefix.bytesOffered(), 16u);
}

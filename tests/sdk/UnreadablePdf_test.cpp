// A PDF whose reads fail partway, as on a failing disk: the compression
// fails with the system's error and writes nothing, where qpdf would mend
// the document from what it read before the failure. The reads of the file
// the test names fail with EIO over a block of bytes (ReadFaults).
#include "lumora/docshrink/ApplicationContext.h"
#include "lumora/image/Image.h"
#include "lumora/image/jpeg/Codec.h"

#include "FileSizeLimit.h"
#include "LogCapture.h"
#include "ReadFaults.h"
#include "TempDir.h"
#include "TwoPagePdf.h"

#include <boost/filesystem/operations.hpp>

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace fs = boost::filesystem;
using lumora::test::appendCrossReference;
using lumora::test::appendObject;
using lumora::test::Document;
using lumora::test::twoPageDocument;

namespace {

constexpr off64_t badBlock = 512;

struct Case {
    const char* name;
    // The first byte whose read fails; the reads of a block of bytes from there fail.
    std::size_t (*from)(const Document&);
};

class UnreadablePdf : public ::testing::TestWithParam<Case> {
protected:
    void TearDown() override { lumora::test::ReadFaults::clear(); }
};

TEST_P(UnreadablePdf, ReadThatFailsPartwayFailsTheDocumentAndWritesNothing)
{
    const Document document = twoPageDocument();
    ASSERT_EQ(document.bytes.compare(document.secondImage - 7, 7, "stream\n"), 0);
    lumora::test::TempDir dir;
    const fs::path input = dir / "in.pdf";
    std::ofstream(input.string(), std::ios::binary) << document.bytes;
    const auto context = lumora::docshrink::ApplicationContext::create();

    // Reads that fail only past the end leave the document whole.
    const auto end = static_cast<off64_t>(document.bytes.size());
    lumora::test::ReadFaults::failBlock(input.string(), end, end + badBlock);
    const auto whole = context->compress(75, std::string(input.string()), std::string((dir / "whole.pdf").string()));
    ASSERT_EQ(whole.first.value(), 0) << whole.first.message();
    ASSERT_TRUE(fs::remove(dir / "whole.pdf"));

    const auto from = static_cast<off64_t>(GetParam().from(document));
    lumora::test::ReadFaults::failBlock(input.string(), from, from + badBlock);
    lumora::test::LogCapture capture;
    const auto cut = context->compress(75, std::string(input.string()), std::string((dir / "out.pdf").string()));
    EXPECT_NE(cut.first.value(), 0);
    EXPECT_EQ(capture.count("the input cannot be read (Input/output error), not compressed: " + input.string()), 1u);
    EXPECT_EQ(capture.count("qpdf repaired it"), 0u);
    // Neither the result nor a temporary file is left.
    EXPECT_EQ(lumora::test::entriesOf(dir.path()), (std::set<std::string>{"in.pdf"}));
}

INSTANTIATE_TEST_SUITE_P(Docshrink, UnreadablePdf,
    ::testing::Values(
        // Read only as the images are decoded and the document written.
        Case{"InTheSecondImage", [](const Document& d) { return d.secondImage + d.imageBytes / 2; }},
        // qpdf would read the objects it finds before it.
        Case{"InTheSecondPage", [](const Document& d) { return d.secondPage + 10; }},
        // qpdf would rebuild the table from the objects before it.
        Case{"InTheCrossReferenceTable", [](const Document& d) { return d.crossReference + 30; }}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Zlib data in stored blocks, as long as what it holds: a block of bad bytes
// in its middle stays within it.
std::string storedDeflate(const std::string& bytes)
{
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(bytes.data()),
            static_cast<uLong>(bytes.size()), 0)
        != Z_OK)
        return std::string();
    out.resize(size);
    return out;
}

// Where a stream's data lies in the file.
struct Span {
    std::size_t at = 0;
    std::size_t bytes = 0;
};

// One page whose streams are all kept as stored: its contents in two
// streams, one Flate and one without a filter, and a Flate image of 1-bit
// samples, which is not re-encoded.
struct KeptStreamsDocument {
    std::string bytes;
    Span flateContents;
    Span plainContents;
    Span image;
};

KeptStreamsDocument keptStreamsDocument()
{
    KeptStreamsDocument document;
    std::string& bytes = document.bytes;
    std::vector<std::size_t> offsets;
    const auto addStream = [&](int number, const std::string& entries, const std::string& data, Span& span) {
        const std::string head = "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n";
        span.at = bytes.size() + std::to_string(number).size() + 7 + head.size();
        span.bytes = data.size();
        appendObject(bytes, offsets, number, head + data + "\nendstream");
    };
    std::string operators;
    for (int i = 0; i < 1024; ++i)
        operators += "q 100 0 0 100 0 0 cm /Im1 Do Q\n";
    bytes = "%PDF-1.4\n";
    appendObject(bytes, offsets, 1, "<< /Type /Catalog /Pages 2 0 R >>");
    appendObject(bytes, offsets, 2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    appendObject(bytes, offsets, 3,
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources << /XObject << /Im1 5 0 R >> >> "
        "/Contents [4 0 R 6 0 R] >>");
    addStream(4, "/Filter /FlateDecode", storedDeflate(operators), document.flateContents);
    addStream(5,
        "/Type /XObject /Subtype /Image /Width 512 /Height 512 /ColorSpace /DeviceGray /BitsPerComponent 1 "
        "/Filter /FlateDecode",
        storedDeflate(lumora::test::randomBytes(512 / 8 * 512, 3)), document.image);
    addStream(6, "", operators, document.plainContents);
    appendCrossReference(bytes, offsets);
    return document;
}

struct KeptCase {
    const char* name;
    // The stream whose data holds the bad block, in its middle.
    Span (*stream)(const KeptStreamsDocument&);
};

void PrintTo(const KeptCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnreadableKeptStream : public ::testing::TestWithParam<KeptCase> {
protected:
    void TearDown() override { lumora::test::ReadFaults::clear(); }
};

// Compresses the document whole, then again with a bad block in the middle
// of the stream's data: the second fails with the failed read, told as such
// and not as damaged data, and leaves no result.
void expectFailedReadIn(const std::string& document, const Span& stream)
{
    // Past the first 10 KiB, which qpdf reads ahead as it reads the header's
    // line, and away from the end, where the file's sections are found.
    const auto from = static_cast<off64_t>(stream.at + stream.bytes / 2 - badBlock / 2);
    ASSERT_GT(from, 12 * 1024);
    ASSERT_LT(from + badBlock, static_cast<off64_t>(document.size()) - 2048);
    lumora::test::TempDir dir;
    const fs::path input = dir / "in.pdf";
    std::ofstream(input.string(), std::ios::binary) << document;
    const auto context = lumora::docshrink::ApplicationContext::create();

    const auto whole = context->compress(75, std::string(input.string()), std::string((dir / "whole.pdf").string()));
    ASSERT_EQ(whole.first.value(), 0) << whole.first.message();
    ASSERT_TRUE(fs::remove(dir / "whole.pdf"));

    lumora::test::ReadFaults::failBlock(input.string(), from, from + badBlock);
    lumora::test::LogCapture capture;
    const auto cut = context->compress(75, std::string(input.string()), std::string((dir / "out.pdf").string()));
    EXPECT_EQ(cut.first.value(), 3) << cut.first.message();
    std::vector<std::string> told;
    for (const auto& record : capture.records())
        if (record.channel == std::string("Docshrink") && record.severity >= lumora::severity_level::warning)
            told.push_back(record.message);
    EXPECT_EQ(told,
        std::vector<std::string>{"the input cannot be read (Input/output error), not compressed: " + input.string()});
    EXPECT_EQ(lumora::test::entriesOf(dir.path()), (std::set<std::string>{"in.pdf"}));
}

// The writer reads a stream it copies as stored once more as it writes it,
// after every check of the document: a read that fails then fails the
// document as well, and what was written is not left as the result.
TEST_P(UnreadableKeptStream, ReadThatFailsAsTheWriterCopiesTheStreamWritesNothing)
{
    const KeptStreamsDocument document = keptStreamsDocument();
    expectFailedReadIn(document.bytes, GetParam().stream(document));
}

INSTANTIATE_TEST_SUITE_P(Docshrink, UnreadableKeptStream,
    ::testing::Values(
        // Plain Flate data is copied as it is stored, read by the writer alone.
        KeptCase{"FlateContents", [](const KeptStreamsDocument& d) { return d.flateContents; }},
        KeptCase{"FlateImageOfOneBitSamples", [](const KeptStreamsDocument& d) { return d.image; }}),
    [](const ::testing::TestParamInfo<KeptCase>& info) { return std::string(info.param.name); });

// A document, and the stream whose data holds the bad block in its middle.
struct Fixture {
    std::string bytes;
    Span stream;
};

// Where the data, found once in the document, lies.
Fixture fixtureOf(std::string bytes, const std::string& data)
{
    const std::size_t at = bytes.find(data);
    EXPECT_NE(at, std::string::npos);
    EXPECT_EQ(bytes.find(data, at + 1), std::string::npos);
    return Fixture{std::move(bytes), Span{at, data.size()}};
}

// The objects, numbered from 1, the catalog first, in a cross-reference table.
std::string documentOf(const std::vector<std::string>& objects)
{
    std::string bytes = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i)
        appendObject(bytes, offsets, static_cast<int>(i + 1), objects[i]);
    appendCrossReference(bytes, offsets);
    return bytes;
}

std::string streamObject(const std::string& entries, const std::string& data)
{
    return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// JPEG data of 16 x 16 gray samples whose frame header stands behind a
// comment of 32 KB.
std::string jpegBehindAComment()
{
    std::vector<uint8_t> samples(16 * 16);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<uint8_t>(i);
    const lumora::image::RawData jpeg
        = lumora::image::jpeg::Codec().encode(lumora::image::Image(std::move(samples), 16, 16, 16, 1), 90);
    const std::size_t commentBytes = 32 * 1000;
    std::string comment = "\xFF\xFE";
    comment += static_cast<char>((commentBytes + 2) >> 8);
    comment += static_cast<char>((commentBytes + 2) & 0xFF);
    comment += std::string(commentBytes, ' ');
    const std::string data(jpeg.begin(), jpeg.end());
    return data.substr(0, 2) + comment + data.substr(2);
}

// The page (3) lies in an object stream (4) padded to 32 KiB, which a
// cross-reference stream (5) lists.
Fixture objectStreamDocument()
{
    const auto field = [](uint64_t value, int bytes) {
        std::string out;
        for (int i = bytes - 1; i >= 0; --i)
            out += static_cast<char>((value >> (8 * i)) & 0xFF);
        return out;
    };
    const std::string header = "3 0 ";
    std::string objects = header + "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>";
    objects += std::string(32 * 1024 - objects.size(), ' ');
    const std::string data = storedDeflate(objects);
    std::string bytes = "%PDF-1.5\n";
    std::vector<std::size_t> offsets;
    appendObject(bytes, offsets, 1, "<< /Type /Catalog /Pages 2 0 R >>");
    appendObject(bytes, offsets, 2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    appendObject(bytes, offsets, 4,
        streamObject("/Type /ObjStm /N 1 /First " + std::to_string(header.size()) + " /Filter /FlateDecode", data));
    const std::size_t crossReference = bytes.size();
    std::string rows = field(0, 1) + field(0, 4) + field(65535, 2);
    rows += field(1, 1) + field(offsets[1], 4) + field(0, 2);
    rows += field(1, 1) + field(offsets[2], 4) + field(0, 2);
    rows += field(2, 1) + field(4, 4) + field(0, 2);
    rows += field(1, 1) + field(offsets[4], 4) + field(0, 2);
    rows += field(1, 1) + field(crossReference, 4) + field(0, 2);
    appendObject(bytes, offsets, 5, streamObject("/Type /XRef /Size 6 /W [1 4 2] /Root 1 0 R", rows));
    bytes += "startxref\n" + std::to_string(crossReference) + "\n%%EOF\n";
    return fixtureOf(std::move(bytes), data);
}

struct MeasuredCase {
    const char* name;
    Fixture (*make)();
};

void PrintTo(const MeasuredCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnreadableMeasuredStream : public ::testing::TestWithParam<MeasuredCase> {
protected:
    void TearDown() override { lumora::test::ReadFaults::clear(); }
};

// A stream is read before the document is written, as its size or its JPEG
// frame header is checked: a read of it that fails is no damage of its data
// (one that cannot be decoded, or whose header cannot be read), and fails
// the document as the failed read it is.
TEST_P(UnreadableMeasuredStream, ReadThatFailsAsTheStreamIsCheckedIsToldAsAFailedRead)
{
    const Fixture fixture = GetParam().make();
    expectFailedReadIn(fixture.bytes, fixture.stream);
}

INSTANTIATE_TEST_SUITE_P(Docshrink, UnreadableMeasuredStream,
    ::testing::Values(
        // decoded as the writer would before writing, to count its bytes
        MeasuredCase{"ContentsWithoutAFilter",
            [] {
                const KeptStreamsDocument document = keptStreamsDocument();
                return Fixture{document.bytes, document.plainContents};
            }},
        // decoded as qpdf would as it resolves the page
        MeasuredCase{"ObjectStream", objectStreamDocument},
        // its frame header read before the image is decoded
        MeasuredCase{"JpegImage",
            [] {
                const std::string jpeg = jpegBehindAComment();
                return fixtureOf(documentOf({"<< /Type /Catalog /Pages 2 0 R >>",
                                     "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                     "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources << /XObject << "
                                     "/Im1 4 0 R >> >> >>",
                                     streamObject("/Type /XObject /Subtype /Image /Width 16 /Height 16 /ColorSpace "
                                                  "/DeviceGray /BitsPerComponent 8 /Filter /DCTDecode",
                                         jpeg)}),
                    jpeg);
            }},
        // the writer decodes metadata through every filter
        MeasuredCase{"JpegMetadata",
            [] {
                const std::string jpeg = jpegBehindAComment();
                return fixtureOf(documentOf({"<< /Type /Catalog /Pages 2 0 R /Metadata 4 0 R >>",
                                     "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                     "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>",
                                     streamObject("/Type /Metadata /Subtype /XML /Filter /DCTDecode", jpeg)}),
                    jpeg);
            }}),
    [](const ::testing::TestParamInfo<MeasuredCase>& info) { return std::string(info.param.name); });

} // namespace

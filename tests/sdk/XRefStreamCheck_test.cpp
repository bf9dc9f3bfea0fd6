#include "lumora/docshrink/ApplicationContext.h"
#include "lumora/docshrink/ErrorCategory.h"
#include "lumora/image/DecodeLimit.h"

#include "DecodeLimitScope.h"
#include "LogCapture.h"
#include "PeakResident.h"
#include "TempDir.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <gtest/gtest.h>

#include <zlib.h>

#include <boost/filesystem/operations.hpp>

#include <cstdio>
#include <string>
#include <vector>

using lumora::test::DecodeLimitScope;
using lumora::test::peakResidentBytes;

namespace {

constexpr uint64_t mebibyte = uint64_t(1) << 20;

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

// A valid zlib stream of `prefix`, then `mebibytes` MiB and `extra` bytes of
// zeros. Each MiB is compressed once after a full flush and repeated, so
// gigabytes take little time and room here.
std::string deflatedWithZeros(const std::string& prefix, uint64_t mebibytes, uint64_t extra = 0)
{
    z_stream z{};
    deflateInit(&z, Z_BEST_COMPRESSION);
    const std::string zeros(mebibyte, '\0');
    std::string out = deflateStep(z, prefix, Z_FULL_FLUSH);
    const std::string chunk = deflateStep(z, zeros, Z_FULL_FLUSH);
    std::string tail = deflateStep(z, std::string(extra, '\0'), Z_FINISH);
    deflateEnd(&z);
    for (uint64_t i = 0; i < mebibytes; ++i)
        out += chunk;

    uLong check = adler32(1, reinterpret_cast<const Bytef*>(prefix.data()), static_cast<uInt>(prefix.size()));
    const uLong zerosCheck = adler32(1, reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uInt>(zeros.size()));
    for (uint64_t i = 0; i < mebibytes; ++i)
        check = adler32_combine(check, zerosCheck, static_cast<z_off_t>(mebibyte));
    const std::string extraZeros(extra, '\0');
    check = adler32_combine(check,
        adler32(1, reinterpret_cast<const Bytef*>(extraZeros.data()), static_cast<uInt>(extra)),
        static_cast<z_off_t>(extra));
    for (int i = 0; i < 4; ++i)
        tail[tail.size() - 4 + i] = static_cast<char>((check >> (24 - 8 * i)) & 0xFF);
    return out + tail;
}

// Big-endian field of a cross-reference stream row.
std::string field(uint64_t value, int bytes)
{
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// Rows of /W [1 4 2]: object 0 free, then each object at its offset.
std::string rows(const std::vector<size_t>& offsets)
{
    std::string out = field(0, 1) + field(0, 4) + field(65535, 2);
    for (size_t i = 1; i < offsets.size(); ++i)
        out += field(1, 1) + field(offsets[i], 4) + field(0, 2);
    return out;
}

// Where qpdf finds the cross-reference stream (object 4) that holds its true
// rows and then zeros: the section startxref names; the /Prev of a later
// stream (object 5); the /XRefStm of a table's trailer; the /Prev of a
// table's trailer, the table updating the stream's section.
enum class Reached { Startxref, Prev, XRefStm, TablePrev };

// Which entry names object 6 for its value, which qpdf reads from the rows
// of the later section (the stream's or the table's): the stream's /Filter,
// alone or in an array, or its /Type; the table trailer's /XRefStm or /Prev.
enum class Indirect { None, Filter, FilterInArray, Type, XRefStm, TablePrev };

// PNG rows, each behind its predictor byte (none), as /Predictor 12 reads them.
std::string pngRows(const std::string& rows, size_t columns)
{
    std::string out;
    for (size_t i = 0; i < rows.size(); i += columns)
        out += '\0' + rows.substr(i, columns);
    return out;
}

// The rows qpdf's PNG predictor reads with these parameters.
const char* const sevenColumns = "<< /Predictor 12 /Columns 7 >>";

// With `parameters`, the data holds PNG rows of 7 bytes, whatever the
// parameters say.
std::string documentWithXRefStream(
    Reached reached, uint64_t zeroMebibytes, uint64_t zeroBytes, const char* parameters, Indirect indirect)
{
    const bool predictor = parameters != nullptr;
    const bool indirectFilter = indirect == Indirect::Filter || indirect == Indirect::FilterInArray;
    std::string pdf = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets(indirect != Indirect::None ? 7 : 6, 0);
    const auto add = [&](int number, const std::string& body) {
        offsets[number] = pdf.size();
        pdf += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
    };
    add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>");
    if (indirectFilter)
        add(6, "/FlateDecode");
    else if (indirect == Indirect::Type)
        add(6, "/XRef");
    offsets[4] = pdf.size();
    const std::string entries = rows({0, offsets[1], offsets[2], offsets[3], offsets[4]});
    const std::string data
        = deflatedWithZeros(predictor ? pngRows(entries, 7) : entries, zeroMebibytes, zeroBytes);
    add(4, "<< /Type " + std::string(indirect == Indirect::Type ? "6 0 R" : "/XRef")
            + " /Size 5 /W [1 4 2] /Root 1 0 R /Filter "
            + std::string(indirectFilter ? (indirect == Indirect::FilterInArray ? "[6 0 R] " : "6 0 R ")
                                         : "/FlateDecode ")
            + (predictor ? "/DecodeParms " + std::string(parameters) + " " : std::string()) + "/Length "
            + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream");
    // The table's trailer names the stream through object 6, which holds its offset.
    const bool offsetElsewhere = indirect == Indirect::XRefStm || indirect == Indirect::TablePrev;
    if (offsetElsewhere)
        add(6, std::to_string(offsets[4]));
    size_t start = offsets[4];
    if (reached == Reached::Prev) {
        start = offsets[5] = pdf.size();
        const std::string later = rows(offsets);
        add(5, "<< /Type /XRef /Size " + std::to_string(offsets.size()) + " /W [1 4 2] /Root 1 0 R /Prev "
                + std::to_string(offsets[4]) + " /Length " + std::to_string(later.size()) + " >>\nstream\n" + later
                + "\nendstream");
    } else if (reached == Reached::XRefStm || reached == Reached::TablePrev) {
        start = pdf.size();
        pdf += "xref\n0 4\n0000000000 65535 f \n";
        char entry[24];
        for (int number = 1; number <= 3; ++number) {
            std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offsets[number]);
            pdf += entry;
        }
        if (offsetElsewhere) {
            std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offsets[6]);
            pdf += "6 1\n" + std::string(entry);
        }
        const std::string offset = offsetElsewhere ? "6 0 R" : std::to_string(offsets[4]);
        pdf += "trailer\n<< /Size " + std::to_string(offsetElsewhere ? 7 : 5) + " /Root 1 0 R "
            + (reached == Reached::XRefStm ? "/XRefStm " : "/Prev ") + offset + " >>\n";
    }
    return pdf + "startxref\n" + std::to_string(start) + "\n%%EOF\n";
}

// The text with "{startxref}" in place of the offset the document's
// startxref names.
std::string withStartxref(std::string text, const std::string& pdf)
{
    const std::string key = "{startxref}";
    const size_t at = text.find(key);
    if (at == std::string::npos)
        return text;
    const size_t number = pdf.rfind("startxref\n") + 10;
    return text.replace(at, key.size(), pdf.substr(number, pdf.find('\n', number) - number));
}

void writeFile(const std::string& path, const std::string& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);
}

struct XRefStreamCase {
    const char* name;
    Reached reached;
    uint64_t zeroMebibytes;
    uint64_t zeroBytes;
    uint64_t limit;
    const char* logged; // the error that refuses the file; none when it is compressed
    const char* parameters = nullptr; // the /DecodeParms, with PNG rows of 7 bytes
    Indirect indirect = Indirect::None;
};

void PrintTo(const XRefStreamCase& c, std::ostream* os)
{
    *os << c.name;
}

class XRefStreamBound : public ::testing::TestWithParam<XRefStreamCase> {
};

// qpdf decodes every cross-reference stream it reaches whole as it opens the
// file: one whose data runs past the rows its /W and /Size take (with some
// slack), or past the decode limit, refuses the file before qpdf reads it.
TEST_P(XRefStreamBound, StreamPastItsRowsIsRefusedBeforeQpdfDecodesIt)
{
    const XRefStreamCase& c = GetParam();
    DecodeLimitScope limit(c.limit);
    lumora::test::TempDir dir;
    const std::string input = (dir / "xref.pdf").string();
    const std::string result = (dir / "out.pdf").string();
    const std::string pdf = documentWithXRefStream(c.reached, c.zeroMebibytes, c.zeroBytes, c.parameters, c.indirect);
    writeFile(input, pdf);

    lumora::test::LogCapture capture;
    auto [code, path] =
        lumora::docshrink::ApplicationContext::create()->compress(60, std::string(input), std::string(result));
    std::vector<std::string> errors;
    for (const auto& record : capture.records())
        if (record.channel == std::string("Docshrink") && record.severity == lumora::severity_level::error)
            errors.push_back(record.message);
    if (!*c.logged) {
        EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
        ASSERT_EQ(code.value(), 0) << code.message();
        QPDF out;
        out.processFile(result.c_str());
        EXPECT_EQ(QPDFPageDocumentHelper(out).getAllPages().size(), 1u);
        return;
    }
    EXPECT_EQ(errors, std::vector<std::string>{withStartxref(c.logged, pdf)});
    EXPECT_EQ(code, lumora::docshrink::makeErrorCode(3));
    EXPECT_FALSE(boost::filesystem::exists(result));
    // Not one of the inflated mebibytes was held.
    EXPECT_LT(peakResidentBytes(), uint64_t(100) << 20);
}

constexpr uint64_t defaultLimit = lumora::image::kDefaultMaxDecodedBytes;

INSTANTIATE_TEST_SUITE_P(Docshrink, XRefStreamBound,
    ::testing::Values(XRefStreamCase{"Rows", Reached::Startxref, 0, 0, defaultLimit, ""},
        // some producers pad the data; qpdf reads past it
        XRefStreamCase{"RowsAndPadding", Reached::Startxref, 0, 1000, defaultLimit, ""},
        XRefStreamCase{"RowsBehindAPredictor", Reached::Startxref, 0, 0, defaultLimit, "", sevenColumns},
        XRefStreamCase{"RowsOfAHybridFile", Reached::XRefStm, 0, 0, defaultLimit, ""},
        XRefStreamCase{"RowsOfAnEarlierSection", Reached::Prev, 0, 0, defaultLimit, ""},
        XRefStreamCase{"TwoGibibytes", Reached::Startxref, 2048, 0, defaultLimit,
            "cross-reference stream 4 decodes past the 65571 bytes its entries take"},
        XRefStreamCase{"PastItsRowsInAnEarlierSection", Reached::Prev, 256, 0, defaultLimit,
            "cross-reference stream 4 decodes past the 65571 bytes its entries take"},
        XRefStreamCase{"PastItsRowsInAHybridFile", Reached::XRefStm, 256, 0, defaultLimit,
            "cross-reference stream 4 decodes past the 65571 bytes its entries take"},
        XRefStreamCase{"PastALoweredLimit", Reached::Startxref, 1, 0, 32 * 1024,
            "cross-reference stream 4 decodes past the limit of 32768 bytes"},
        // the predictor's output is measured, not its input
        XRefStreamCase{"PastItsRowsBehindAPredictor", Reached::Startxref, 256, 0, defaultLimit,
            "cross-reference stream 4 decodes past the 65571 bytes its entries take", sevenColumns},
        // qpdf resolves the filter through the rows it has read; this check cannot
        XRefStreamCase{"FilterInAnotherObject", Reached::Prev, 256, 0, defaultLimit,
            "cross-reference stream 4 cannot be checked", nullptr, Indirect::Filter},
        XRefStreamCase{"FilterArrayNamingAnotherObject", Reached::Prev, 256, 0, defaultLimit,
            "cross-reference stream 4 cannot be checked", nullptr, Indirect::FilterInArray},
        XRefStreamCase{"RowsBeforeATable", Reached::TablePrev, 0, 0, defaultLimit, ""},
        XRefStreamCase{"PastItsRowsBeforeATable", Reached::TablePrev, 256, 0, defaultLimit,
            "cross-reference stream 4 decodes past the 65571 bytes its entries take"},
        // qpdf reads the offset or the type through the rows it has read; this check cannot
        XRefStreamCase{"TypeInAnotherObject", Reached::Prev, 256, 0, defaultLimit,
            "cross-reference stream 4 cannot be checked", nullptr, Indirect::Type},
        XRefStreamCase{"StreamOffsetInAnotherObject", Reached::XRefStm, 256, 0, defaultLimit,
            "the cross-reference section at {startxref} cannot be checked", nullptr, Indirect::XRefStm},
        XRefStreamCase{"PreviousOffsetInAnotherObject", Reached::TablePrev, 256, 0, defaultLimit,
            "the cross-reference section at {startxref} cannot be checked", nullptr, Indirect::TablePrev},
        // qpdf's predictors take their rows as the parameters say, before any data
        XRefStreamCase{"RowsOfTheDefaultParameters", Reached::Startxref, 0, 0, defaultLimit, "",
            "<< /Predictor 12 /Columns 7 /Colors 1 /BitsPerComponent 8 >>"},
        XRefStreamCase{"ColumnsOfTheLargestInt", Reached::Startxref, 0, 0, defaultLimit,
            "cross-reference stream 4 has predictor rows of 2147483647 bytes, past the 65536 bytes its entries may "
            "need",
            "<< /Predictor 12 /Columns 2147483647 >>"},
        // qpdf takes a larger integer for the largest int
        XRefStreamCase{"ColumnsPastAnInt", Reached::Startxref, 0, 0, defaultLimit,
            "cross-reference stream 4 has predictor rows of 2147483647 bytes, past the 65536 bytes its entries may "
            "need",
            "<< /Predictor 15 /Columns 99999999999 >>"},
        XRefStreamCase{"ManyColors", Reached::Startxref, 0, 0, defaultLimit,
            "cross-reference stream 4 has predictor rows of 469762048 bytes, past the 65536 bytes its entries may "
            "need",
            "<< /Predictor 12 /Columns 7 /Colors 67108864 >>"},
        XRefStreamCase{"WideComponents", Reached::Startxref, 0, 0, defaultLimit,
            "cross-reference stream 4 has predictor rows of 134217728 bytes, past the 65536 bytes its entries may "
            "need",
            "<< /Predictor 12 /Columns 67108864 /BitsPerComponent 16 >>"},
        // the TIFF predictor holds the data until a row is complete
        XRefStreamCase{"TiffRowPastTheEntries", Reached::Startxref, 256, 0, defaultLimit,
            "cross-reference stream 4 has predictor rows of 2147483647 bytes, past the 65536 bytes its entries may "
            "need",
            "<< /Predictor 2 /Columns 2147483647 >>"},
        XRefStreamCase{"RowsPastALoweredLimit", Reached::Startxref, 0, 0, 32 * 1024,
            "cross-reference stream 4 has predictor rows of 40000 bytes, past the 32768 bytes its entries may need",
            "<< /Predictor 12 /Columns 40000 >>"}),
    [](const ::testing::TestParamInfo<XRefStreamCase>& info) { return std::string(info.param.name); });

} // namespace

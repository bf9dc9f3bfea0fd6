// A PDF whose reads fail partway, as on a failing disk: the compression
// fails with the system's error and writes nothing, where qpdf would mend
// the document from what it read before the failure. The reads of the file
// the test names fail with EIO over a block of bytes (ReadFaults).
#include "lumora/docshrink/ApplicationContext.h"

#include "FileSizeLimit.h"
#include "LogCapture.h"
#include "ReadFaults.h"
#include "TempDir.h"

#include <boost/filesystem/operations.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace fs = boost::filesystem;

namespace {

// An object numbered `number` at the end of the document, its offset kept.
void appendObject(std::string& document, std::vector<std::size_t>& offsets, int number, const std::string& body)
{
    offsets.resize(std::max<std::size_t>(offsets.size(), static_cast<std::size_t>(number) + 1));
    offsets[static_cast<std::size_t>(number)] = document.size();
    document += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
}

// Samples of noise, which compress little.
std::string noise(std::size_t bytes, unsigned seed)
{
    std::mt19937 random(seed);
    std::string out(bytes, '\0');
    for (char& c : out)
        c = static_cast<char>(random() & 0xff);
    return out;
}

struct Document {
    std::string bytes;
    // Where the second page's image data starts, and its length.
    std::size_t secondImage = 0;
    std::size_t imageBytes = 0;
    // Where the second page's object starts.
    std::size_t secondPage = 0;
    std::size_t crossReference = 0;
};

// Two pages, each drawing an image of its own, with a plain cross-reference table.
Document twoPageDocument()
{
    constexpr int side = 64;
    Document document;
    document.imageBytes = side * side * 3;
    std::string& bytes = document.bytes;
    std::vector<std::size_t> offsets;
    bytes = "%PDF-1.4\n";
    appendObject(bytes, offsets, 1, "<< /Type /Catalog /Pages 2 0 R >>");
    appendObject(bytes, offsets, 2, "<< /Type /Pages /Kids [3 0 R 6 0 R] /Count 2 >>");
    const std::string contents = "q 100 0 0 100 0 0 cm /Im1 Do Q";
    for (int page = 0; page < 2; ++page) {
        const int first = 3 + 3 * page;
        if (page == 1)
            document.secondPage = bytes.size();
        appendObject(bytes, offsets, first,
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources << /XObject << /Im1 "
                + std::to_string(first + 2) + " 0 R >> >> /Contents " + std::to_string(first + 1) + " 0 R >>");
        appendObject(bytes, offsets, first + 1,
            "<< /Length " + std::to_string(contents.size()) + " >>\nstream\n" + contents + "\nendstream");
        const std::string head = "<< /Type /XObject /Subtype /Image /Width " + std::to_string(side) + " /Height "
            + std::to_string(side) + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Length "
            + std::to_string(document.imageBytes) + " >>\nstream\n";
        if (page == 1)
            document.secondImage = bytes.size() + std::to_string(first + 2).size() + 7 + head.size();
        appendObject(bytes, offsets, first + 2,
            head + noise(document.imageBytes, static_cast<unsigned>(page + 1)) + "\nendstream");
    }
    document.crossReference = bytes.size();
    bytes += "xref\n0 " + std::to_string(offsets.size()) + "\n0000000000 65535 f \n";
    for (std::size_t i = 1; i < offsets.size(); ++i) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offsets[i]);
        bytes += entry;
    }
    bytes += "trailer\n<< /Size " + std::to_string(offsets.size()) + " /Root 1 0 R >>\nstartxref\n"
        + std::to_string(document.crossReference) + "\n%%EOF\n";
    return document;
}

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

} // namespace

// A PDF whose reads fail partway, as on a failing disk: the compression
// fails with the system's error and writes nothing, where qpdf would mend
// the document from what it read before the failure. The reads of the file
// the test names fail with EIO over a block of bytes (ReadFaults).
#include "lumora/docshrink/ApplicationContext.h"

#include "FileSizeLimit.h"
#include "LogCapture.h"
#include "ReadFaults.h"
#include "TempDir.h"
#include "TwoPagePdf.h"

#include <boost/filesystem/operations.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace fs = boost::filesystem;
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

} // namespace

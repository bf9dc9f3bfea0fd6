// A PDF written over in place while it is compressed: qpdf reads the parts
// of the file as it needs them, so the document it would write mixes the
// file as it was opened with what was written since. The compression fails
// and writes nothing. The test rewrites the file as a read of it reaches a
// byte (ReadFaults).
#include "lumora/docshrink/ApplicationContext.h"

#include "FileSizeLimit.h"
#include "LogCapture.h"
#include "ReadFaults.h"
#include "TempDir.h"
#include "TwoPagePdf.h"

#include <boost/filesystem/operations.hpp>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace fs = boost::filesystem;
using lumora::test::Document;
using lumora::test::twoPageDocument;

namespace {

constexpr int side = 128;

struct Case {
    const char* name;
    // What the file holds once written over.
    std::string (*replacement)();
};

std::string contentsOf(const fs::path& path)
{
    std::ifstream in(path.string(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The input as a file written a while ago: its times tell a write now from
// the one that made it.
void writeOldFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path.string(), std::ios::binary) << bytes;
    const timespec times[2] = {{1600000000, 0}, {1600000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

class RewrittenPdf : public ::testing::TestWithParam<Case> {
protected:
    void TearDown() override { lumora::test::ReadFaults::clear(); }
};

TEST_P(RewrittenPdf, InputWrittenWhileItIsReadFailsAndWritesNothing)
{
    const Document document = twoPageDocument(side, 1);
    const std::string replacement = GetParam().replacement();
    ASSERT_NE(replacement, document.bytes);
    lumora::test::TempDir dir;
    const fs::path input = dir / "in.pdf";
    writeOldFile(input, document.bytes);
    const auto context = lumora::docshrink::ApplicationContext::create();

    // Left alone, the same file compresses.
    const auto whole = context->compress(75, std::string(input.string()), std::string((dir / "whole.pdf").string()));
    ASSERT_EQ(whole.first.value(), 0) << whole.first.message();
    ASSERT_TRUE(fs::remove(dir / "whole.pdf"));

    // Written over once the document is parsed, as its second image is decoded.
    lumora::test::ReadFaults::rewriteOnRead(
        input.string(), static_cast<off64_t>(document.secondImage + document.imageBytes / 2), replacement);
    lumora::test::LogCapture capture;
    const auto mixed = context->compress(75, std::string(input.string()), std::string((dir / "out.pdf").string()));
    ASSERT_EQ(contentsOf(input), replacement) << "the input was not written over";
    EXPECT_EQ(mixed.first.value(), 3) << mixed.first.message();
    EXPECT_EQ(capture.count("the input was written while it was read, not compressed: " + input.string()), 1u);
    // Neither the result nor a temporary file is left.
    EXPECT_EQ(lumora::test::entriesOf(dir.path()), (std::set<std::string>{"in.pdf"}));
}

INSTANTIATE_TEST_SUITE_P(Docshrink, RewrittenPdf,
    ::testing::Values(
        // Same layout, other samples: only the file's times tell.
        Case{"SameSizeOtherImages", [] { return twoPageDocument(side, 7).bytes; }},
        Case{"LargerDocument", [] { return twoPageDocument(side + 32, 7).bytes; }},
        Case{"SmallerDocument", [] { return twoPageDocument(side - 32, 7).bytes; }}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace

#include "FailureInfo.h"
#include "TempDir.h"

#include "lumora/Errors.h"
#include "lumora/FileStream.h"

#include <boost/exception/errinfo_api_function.hpp>
#include <boost/exception/errinfo_errno.hpp>
#include <boost/exception/errinfo_file_name.hpp>
#include <boost/exception/errinfo_type_info_name.hpp>
#include <boost/filesystem.hpp>
#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

using namespace lumora::test;
using lumora::FileStream;
using lumora::FileStreamLazy;
namespace fs = boost::filesystem;

std::string readAll(const fs::path& path)
{
    std::ifstream in(path.string(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeAll(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path.string(), std::ios::binary);
    out << bytes;
}

std::uint64_t put(lumora::OutputStream& stream, const std::string& bytes)
{
    return stream.write(bytes.size(), bytes.data());
}

bool isInvalidOperation(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const lumora::errors::invalid_operation&) {
        return true;
    } catch (...) {
    }
    return false;
}

TEST(FileStreamLazy, CreatesFoldersAndFileOnlyAtTheFirstWrite)
{
    TempDir dir;
    const auto path = dir / "a" / "b" / "file.bin";
    auto stream = FileStreamLazy::create(path.string(), 0);
    EXPECT_FALSE(fs::exists(dir / "a"));

    EXPECT_EQ(put(*stream, "hello"), 5u);
    EXPECT_EQ(put(*stream, " world"), 6u);
    stream->flush();
    EXPECT_EQ(readAll(path), "hello world");
}

struct OffsetCase {
    const char* name;
    const char* existing; // null: no file
    std::uint64_t offset;
    std::string expected;
};

void PrintTo(const OffsetCase& row, std::ostream* out)
{
    *out << row.name;
}

class FileStreamOffset : public ::testing::TestWithParam<std::tuple<OffsetCase, bool>> {};

// An existing file: offset 0 truncates, a shorter offset cuts, a longer one
// zero-extends; the first write lands at the offset.
TEST_P(FileStreamOffset, FirstWriteLandsAtTheOffset)
{
    const auto& [row, lazy] = GetParam();
    TempDir dir;
    const auto path = dir / "file.bin";
    if (row.existing)
        writeAll(path, row.existing);

    boost::shared_ptr<lumora::OutputStream> stream;
    if (lazy) {
        stream = FileStreamLazy::create(path.string(), row.offset);
        if (row.existing) {
            EXPECT_EQ(readAll(path), row.existing) << "touched before the first write";
        }
    } else {
        stream = boost::make_shared<FileStream>(path.string(), row.offset);
    }
    EXPECT_EQ(put(*stream, "XY"), 2u);
    put(*stream, "Z");
    stream->close();
    EXPECT_EQ(readAll(path), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FileStreamOffset,
    ::testing::Combine(::testing::Values(OffsetCase{"truncates", "0123456789", 0, "XYZ"},
                           OffsetCase{"creates", nullptr, 0, "XYZ"},
                           OffsetCase{"cuts", "0123456789", 4, "0123XYZ"},
                           OffsetCase{"keepsExactLength", "0123", 4, "0123XYZ"},
                           OffsetCase{"zeroExtends", "01", 5, std::string("01\0\0\0XYZ", 8)}),
        ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Lazy" : "Direct");
    });

TEST(FileStreamLazy, OffsetWithoutFileThrowsAtEveryWriteAndCreatesNothing)
{
    TempDir dir;
    const auto path = dir / "missing.bin";
    auto stream = FileStreamLazy::create(path.string(), 10);

    const auto failure = failureOf([&] { put(*stream, "abc"); });
    ASSERT_TRUE(isInvalidOperation(failure)) << messageOf(failure);
    EXPECT_EQ(messageOf(failure), "invalid operation");
    EXPECT_EQ(std::string(*errorInfo<boost::errinfo_api_function>(failure)), "boost::filesystem::resize_file");
    EXPECT_EQ(*errorInfo<boost::errinfo_file_name>(failure), path.string());
    EXPECT_FALSE(fs::exists(path));

    // Nothing was kept: the next write tries again.
    EXPECT_TRUE(isInvalidOperation(failureOf([&] { put(*stream, "abc"); })));
    writeAll(path, "0123456789AB");
    EXPECT_EQ(put(*stream, "abc"), 3u);
    stream->close();
    EXPECT_EQ(readAll(path), "0123456789abc");
}

TEST(FileStream, OpenFailureCarriesApiErrnoAndText)
{
    TempDir dir;
    writeAll(dir / "plain", "x");
    const auto path = (dir / "plain" / "child.bin").string();

    const auto failure = failureOf([&] { FileStream stream(path, 0); });
    ASSERT_TRUE(isInvalidOperation(failure)) << messageOf(failure);
    EXPECT_EQ(std::string(*errorInfo<boost::errinfo_api_function>(failure)), "dt_fopen");
    EXPECT_EQ(*errorInfo<boost::errinfo_file_name>(failure), path);
    EXPECT_EQ(*errorInfo<boost::errinfo_errno>(failure), ENOTDIR);
    EXPECT_EQ(*errorInfo<boost::errinfo_type_info_name>(failure), std::strerror(ENOTDIR));
}

TEST(FileStreamLazy, DestroyedUnwrittenLeavesTheDiskUntouched)
{
    TempDir dir;
    const auto existing = dir / "existing.bin";
    writeAll(existing, "keep me");
    const auto missing = dir / "sub" / "missing.bin";
    {
        auto a = FileStreamLazy::create(existing.string(), 0);
        auto b = FileStreamLazy::create(existing.string(), 2);
        auto c = FileStreamLazy::create(missing.string(), 0);
        // flush and close before a write do nothing either.
        for (const auto& stream : {a, b, c}) {
            stream->flush();
            stream->close();
        }
    }
    EXPECT_EQ(readAll(existing), "keep me");
    EXPECT_FALSE(fs::exists(dir / "sub"));
}

TEST(FileStream, WriteAfterCloseWritesNothing)
{
    TempDir dir;
    const auto path = dir / "file.bin";
    auto lazy = FileStreamLazy::create(path.string(), 0);
    put(*lazy, "abc");
    lazy->close();
    EXPECT_EQ(put(*lazy, "def"), 0u);
    lazy->flush();
    EXPECT_EQ(readAll(path), "abc");
}

// A full disk shows at the write, however small, not later.
TEST(FileStream, FullDiskThrowsAtTheWrite)
{
    for (const bool lazy : {false, true}) {
        SCOPED_TRACE(lazy ? "lazy" : "direct");
        boost::shared_ptr<lumora::OutputStream> stream;
        if (lazy)
            stream = FileStreamLazy::create("/dev/full", 0);
        else
            stream = boost::make_shared<FileStream>("/dev/full", 0);
        const auto failure = failureOf([&] { put(*stream, "abc"); });
        ASSERT_TRUE(isInvalidOperation(failure)) << messageOf(failure);
        EXPECT_EQ(std::string(*errorInfo<boost::errinfo_api_function>(failure)), "fwrite");
        EXPECT_EQ(*errorInfo<boost::errinfo_file_name>(failure), "/dev/full");
        EXPECT_EQ(*errorInfo<boost::errinfo_errno>(failure), ENOSPC);
        EXPECT_EQ(*errorInfo<boost::errinfo_type_info_name>(failure), std::strerror(ENOSPC));
    }
}

} // namespace

/*
 * Has MinidumpWriter dump the calling thread, then checks the file with MinidumpReader and, where
 * it is installed, with lldb. A second case checks that a failed write is reported.
 */
#include "CrashTestSupport.h"
#include "MinidumpReader.h"

#include "platform/crash/MinidumpWriter.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

using namespace lumora::test;

namespace {

// Writes a dump of this very function's context into path.
__attribute__((noinline)) bool dumpFromInsideCaptureHere(const std::string& path)
{
    Platform::Crash::MinidumpWriter writer;
    // The context is taken and written in the same call, so this frame is still live when the
    // stack is dumped; noinline gives the function a frame of its own for lldb to name.
    ucontext_t context;
    if (getcontext(&context) != 0)
        return false;
    // O_EXCL makes an existing file a failure, so an old dump cannot be mistaken for this one.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written = writer.write(fd, context, 0, nullptr);
    close(fd);
    return written;
}

TEST(MinidumpWriter, ContextOfALiveFunctionShowsThatFunctionInLldb)
{
    TempDir dir;
    const std::string dump = (dir / "live.dmp").string();
    ASSERT_TRUE(dumpFromInsideCaptureHere(dump));

    MinidumpReader reader;
    ASSERT_TRUE(reader.load(dump)) << reader.error();
    const auto exception = reader.exception();
    ASSERT_TRUE(exception);
    EXPECT_EQ(exception->code, Platform::Crash::MinidumpWriter::dumpRequested);
    EXPECT_EQ(exception->threadId, static_cast<std::uint32_t>(syscall(SYS_gettid)));
    const auto threads = reader.threads();
    ASSERT_EQ(threads.size(), 1u);
    const auto ranges = reader.memoryRanges();
    ASSERT_EQ(ranges.size(), 1u);
    // The dumped stack must contain the stack pointer, with the end of the range excluded.
    EXPECT_LE(ranges[0].start, threads[0].rsp);
    EXPECT_GT(ranges[0].start + ranges[0].size, threads[0].rsp);

    // Comes after the reader's checks, so those run even where lldb is missing.
    if (findProgram("lldb").empty())
        GTEST_SKIP() << "lldb is not installed (scripts/install-deps.sh installs it)";
    const std::string backtrace = lldbOnDump(dump, "thread backtrace", dir);
    EXPECT_NE(backtrace.find("dumpFromInsideCaptureHere"), std::string::npos) << backtrace;
}

TEST(MinidumpWriter, UnwritableFileIsAFailure)
{
    TempDir dir;
    const std::string path = (dir / "read-only.dmp").string();
    // The descriptor is valid but open for reading only, so it is the write that fails, not the
    // open.
    const int fd = open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    Platform::Crash::MinidumpWriter writer;
    ucontext_t context;
    ASSERT_EQ(getcontext(&context), 0);
    EXPECT_FALSE(writer.write(fd, context, 0, nullptr));
    close(fd);
}

} // namespace

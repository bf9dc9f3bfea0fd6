#include "lumora/FileStamp.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using lumora::FileStamp;

namespace {

// A descriptor of a small file, closed with the test.
class OpenFile {
public:
    explicit OpenFile(const std::string& path)
    {
        std::ofstream(path, std::ios::binary) << "first";
        fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    }
    ~OpenFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }

private:
    int fd_ = -1;
};

} // namespace

// Every change a writer makes shows: the size, the modification time, or
// only the change time (a write that set the times back).
TEST(FileStamp, AWriteBetweenTwoStampsShows)
{
    lumora::test::TempDir dir;
    const struct {
        const char* name;
        std::function<bool(int)> write;
        bool same;
    } cases[] = {
        {"nothing", [](int) { return true; }, true},
        {"longer", [](int fd) { return ::pwrite(fd, "second", 6, 0) == 6; }, false},
        {"other modification time",
            [](int fd) {
                const timespec times[2] = {{0, UTIME_OMIT}, {1000, 0}};
                return ::futimens(fd, times) == 0;
            },
            false},
        {"times set back after a write of the same size",
            [](int fd) {
                struct stat before {};
                if (::fstat(fd, &before) != 0 || ::pwrite(fd, "FIRST", 5, 0) != 5)
                    return false;
                const timespec times[2] = {before.st_atim, before.st_mtim};
                return ::futimens(fd, times) == 0;
            },
            false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const OpenFile file((dir / c.name).string());
        ASSERT_GE(file.fd(), 0);
        const FileStamp before = FileStamp::of(file.fd());
        ASSERT_TRUE(before.taken);
        ASSERT_TRUE(c.write(file.fd()));
        EXPECT_EQ(before.sameAs(FileStamp::of(file.fd())), c.same);
    }
}

// A stamp that could not be taken tells nothing of the file: it matches no
// stamp, not even another that could not be taken.
TEST(FileStamp, AStampThatCouldNotBeTakenMatchesNone)
{
    lumora::test::TempDir dir;
    const OpenFile file((dir / "picture.jpg").string());
    ASSERT_GE(file.fd(), 0);
    const FileStamp taken = FileStamp::of(file.fd());
    ASSERT_TRUE(taken.taken);
    const FileStamp missing = FileStamp::of(-1);
    EXPECT_FALSE(missing.taken);
    EXPECT_FALSE(missing.sameAs(FileStamp::of(-1)));
    EXPECT_FALSE(missing.sameAs(missing));
    EXPECT_FALSE(missing.sameAs(taken));
    EXPECT_FALSE(taken.sameAs(missing));
    EXPECT_TRUE(taken.sameAs(FileStamp::of(file.fd())));
}

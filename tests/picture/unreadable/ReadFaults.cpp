// The picture decoder's reads of one file fail with EIO from a given byte
// on, as on a failing disk: the file LUMORA_UNREADABLE_FILE names, from the
// byte LUMORA_UNREADABLE_FROM. Linked into a build of the decoder program,
// whose read and pread (and Qt's) come here, and its fread, whose stream
// then tells the error as after a read that failed.
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

struct Unreadable {
    bool set = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t from = 0;
};

const Unreadable& unreadable()
{
    static const Unreadable file = [] {
        Unreadable found;
        const char* path = std::getenv("LUMORA_UNREADABLE_FILE");
        const char* from = std::getenv("LUMORA_UNREADABLE_FROM");
        struct stat status {};
        if (!path || !from || ::stat(path, &status) != 0)
            return found;
        found.set = true;
        found.device = status.st_dev;
        found.inode = status.st_ino;
        found.from = static_cast<off_t>(std::strtoll(from, nullptr, 10));
        return found;
    }();
    return file;
}

// The bytes of a read at offset that may be read; -1 when none may.
ssize_t readable(int fd, off_t offset, size_t count)
{
    const Unreadable& file = unreadable();
    struct stat status {};
    if (!file.set || ::fstat(fd, &status) != 0 || status.st_dev != file.device || status.st_ino != file.inode)
        return static_cast<ssize_t>(count);
    if (offset >= file.from)
        return -1;
    return static_cast<ssize_t>(std::min<off_t>(static_cast<off_t>(count), file.from - offset));
}

} // namespace

extern "C" {

ssize_t read(int fd, void* data, size_t count)
{
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    const ssize_t allowed = at < 0 ? static_cast<ssize_t>(count) : readable(fd, at, count);
    if (allowed < 0) {
        errno = EIO;
        return -1;
    }
    return ::syscall(SYS_read, fd, data, static_cast<size_t>(allowed));
}

ssize_t pread64(int fd, void* data, size_t count, off_t offset)
{
    const ssize_t allowed = readable(fd, offset, count);
    if (allowed < 0) {
        errno = EIO;
        return -1;
    }
    return ::syscall(SYS_pread64, fd, data, static_cast<size_t>(allowed), offset);
}

ssize_t pread(int fd, void* data, size_t count, off_t offset)
{
    return pread64(fd, data, count, offset);
}

// The C library reads a stream's buffer by its own read, which does not
// come here.
size_t fread(void* data, size_t size, size_t count, FILE* file)
{
    using Read = size_t (*)(void*, size_t, size_t, FILE*);
    static const auto real = reinterpret_cast<Read>(::dlsym(RTLD_NEXT, "fread"));
    const int fd = ::fileno(file);
    const off_t at = fd < 0 ? -1 : ::ftello(file);
    struct stat status {};
    if (at < 0 || size == 0 || count == 0 || ::fstat(fd, &status) != 0 || at >= status.st_size)
        return real(data, size, count, file);
    // The bytes there are, the end of the file being no failure.
    const auto there = static_cast<size_t>(std::min<off_t>(static_cast<off_t>(size * count), status.st_size - at));
    const ssize_t allowed = readable(fd, at, there);
    if (allowed >= 0 && static_cast<size_t>(allowed) == there)
        return real(data, size, count, file);
    const size_t whole = allowed < 0 ? 0 : static_cast<size_t>(allowed) / size;
    const size_t got = whole == 0 ? 0 : real(data, size, whole, file);
    if (got == whole) {
        file->_flags |= _IO_ERR_SEEN;
        errno = EIO;
    }
    return got;
}

} // extern "C"

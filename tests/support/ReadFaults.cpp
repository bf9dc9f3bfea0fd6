#include "ReadFaults.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <string>

namespace lumora::test {

namespace {

struct Fault {
    bool set = false;
    dev_t device = 0;
    ino_t inode = 0;
    off64_t from = 0;
    off64_t to = 0;
    off64_t rewriteAt = -1; // none
};

std::mutex faultMutex;
// The rewrite still to be made, once.
std::string rewritePath;
std::string rewriteBytes;
bool rewritePending = false;
Fault fault;
// Of positioned reads, with the errno they fail with.
Fault positionedFault;
int positionedError = EIO;
Fault systemFault; // for read(2)
Fault systemFaultOnce; // for read(2), ended by the read that fails

Fault currentFault()
{
    std::lock_guard<std::mutex> lock(faultMutex);
    return fault;
}

// The errno a positioned read of count bytes at offset from fd fails with, or 0.
int positionedReadError(int fd, size_t count, off64_t offset)
{
    Fault now;
    int error = 0;
    {
        std::lock_guard<std::mutex> lock(faultMutex);
        now = positionedFault;
        error = positionedError;
    }
    struct stat status {};
    if (!now.set || count == 0 || ::fstat(fd, &status) != 0 || status.st_dev != now.device
        || status.st_ino != now.inode)
        return 0;
    const off64_t end = offset + static_cast<off64_t>(count);
    return offset < now.to && end > now.from ? error : 0;
}

Fault currentSystemFault()
{
    std::lock_guard<std::mutex> lock(faultMutex);
    return systemFault;
}

// Whether the once-only fault fails the read(2) of fd now, ending it if so;
// a read that starts before its byte is cut to end there (*size).
bool failsOnce(int fd, size_t* size)
{
    std::lock_guard<std::mutex> lock(faultMutex);
    if (!systemFaultOnce.set)
        return false;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || status.st_dev != systemFaultOnce.device || status.st_ino != systemFaultOnce.inode)
        return false;
    const off64_t at = ::lseek64(fd, 0, SEEK_CUR);
    if (at < 0)
        return false;
    if (at >= systemFaultOnce.from) {
        systemFaultOnce = Fault();
        return true;
    }
    *size = static_cast<size_t>(std::min<off64_t>(static_cast<off64_t>(*size), systemFaultOnce.from - at));
    return false;
}

Fault faultAt(const std::string& path, off64_t from, off64_t to)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return Fault();
    return Fault{true, status.st_dev, status.st_ino, from, to};
}

struct Stream {
    int fd;
    off64_t at;
    off64_t from;
    off64_t to;
    off64_t rewriteAt;
};

// Writes the file over through a descriptor of its own, as another program would.
void rewriteOnce()
{
    std::lock_guard<std::mutex> lock(faultMutex);
    if (!rewritePending)
        return;
    rewritePending = false;
    const int fd = ::open(rewritePath.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return;
    std::size_t done = 0;
    while (done < rewriteBytes.size()) {
        const ssize_t wrote = ::write(fd, rewriteBytes.data() + done, rewriteBytes.size() - done);
        if (wrote <= 0)
            break;
        done += static_cast<std::size_t>(wrote);
    }
    ::close(fd);
}

ssize_t readStream(void* cookie, char* buffer, size_t size)
{
    auto* stream = static_cast<Stream*>(cookie);
    if (stream->rewriteAt >= 0 && stream->at + static_cast<off64_t>(size) > stream->rewriteAt)
        rewriteOnce();
    struct stat status {};
    if (::fstat(stream->fd, &status) != 0)
        return -1;
    if (stream->at >= status.st_size)
        return 0;
    if (stream->at >= stream->from && stream->at < stream->to) {
        errno = EIO;
        return -1;
    }
    const auto allowed = stream->at < stream->from
        ? static_cast<size_t>(std::min<off64_t>(static_cast<off64_t>(size), stream->from - stream->at))
        : size;
    const ssize_t read = ::pread(stream->fd, buffer, allowed, stream->at);
    if (read > 0)
        stream->at += read;
    return read;
}

int seekStream(void* cookie, off64_t* offset, int whence)
{
    auto* stream = static_cast<Stream*>(cookie);
    struct stat status {};
    if (whence == SEEK_END && ::fstat(stream->fd, &status) != 0)
        return -1;
    const off64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? stream->at : status.st_size;
    if (base + *offset < 0) {
        errno = EINVAL;
        return -1;
    }
    stream->at = base + *offset;
    *offset = stream->at;
    return 0;
}

int closeStream(void* cookie)
{
    auto* stream = static_cast<Stream*>(cookie);
    const int closed = ::close(stream->fd);
    delete stream;
    return closed;
}

} // namespace

void ReadFaults::failBlock(const std::string& path, off64_t from, off64_t to)
{
    const Fault made = faultAt(path, from, to);
    std::lock_guard<std::mutex> lock(faultMutex);
    if (made.set)
        fault = made;
}

void ReadFaults::failSystemReads(const std::string& path, off64_t from, off64_t to)
{
    const Fault made = faultAt(path, from, to);
    std::lock_guard<std::mutex> lock(faultMutex);
    if (made.set)
        systemFault = made;
}

void ReadFaults::failSystemReadOnce(const std::string& path, off64_t at)
{
    const Fault made = faultAt(path, at, at);
    std::lock_guard<std::mutex> lock(faultMutex);
    if (made.set)
        systemFaultOnce = made;
}

void ReadFaults::failPositionedReads(const std::string& path, off64_t from, off64_t to, int error)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return;
    std::lock_guard<std::mutex> lock(faultMutex);
    positionedFault = Fault{true, status.st_dev, status.st_ino, from, to};
    positionedError = error;
}

void ReadFaults::rewriteOnRead(const std::string& path, off64_t at, const std::string& bytes)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return;
    std::lock_guard<std::mutex> lock(faultMutex);
    fault = Fault{true, status.st_dev, status.st_ino, 0, 0, at};
    rewritePath = path;
    rewriteBytes = bytes;
    rewritePending = true;
}

void ReadFaults::clear()
{
    std::lock_guard<std::mutex> lock(faultMutex);
    fault = Fault();
    positionedFault = Fault();
    positionedError = EIO;
    systemFault = Fault();
    systemFaultOnce = Fault();
    rewritePending = false;
}

} // namespace lumora::test

extern "C" FILE* fdopen(int fd, const char* mode)
{
    using Open = FILE* (*)(int, const char*);
    static const auto real = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "fdopen"));
    const lumora::test::Fault now = lumora::test::currentFault();
    struct stat status {};
    if (!now.set || ::fstat(fd, &status) != 0 || status.st_dev != now.device || status.st_ino != now.inode)
        return real(fd, mode);
    const cookie_io_functions_t functions{
        &lumora::test::readStream, nullptr, &lumora::test::seekStream, &lumora::test::closeStream};
    auto* stream = new lumora::test::Stream{fd, 0, now.from, now.to, now.rewriteAt};
    FILE* file = ::fopencookie(stream, mode, functions);
    if (!file)
        delete stream;
    return file;
}

extern "C" ssize_t pread64(int fd, void* buffer, size_t count, off64_t offset)
{
    using Read = ssize_t (*)(int, void*, size_t, off64_t);
    static const auto real = reinterpret_cast<Read>(::dlsym(RTLD_NEXT, "pread64"));
    if (const int error = lumora::test::positionedReadError(fd, count, offset)) {
        errno = error;
        return -1;
    }
    return real(fd, buffer, count, offset);
}

extern "C" ssize_t read(int fd, void* buffer, size_t size)
{
    using Read = ssize_t (*)(int, void*, size_t);
    static const auto real = reinterpret_cast<Read>(::dlsym(RTLD_NEXT, "read"));
    if (lumora::test::failsOnce(fd, &size)) {
        errno = EIO;
        return -1;
    }
    const lumora::test::Fault now = lumora::test::currentSystemFault();
    struct stat status {};
    if (!now.set || ::fstat(fd, &status) != 0 || status.st_dev != now.device || status.st_ino != now.inode)
        return real(fd, buffer, size);
    const off64_t at = ::lseek64(fd, 0, SEEK_CUR);
    if (at >= now.from && at < now.to) {
        errno = EIO;
        return -1;
    }
    if (at >= 0 && at < now.from)
        size = static_cast<size_t>(std::min<off64_t>(static_cast<off64_t>(size), now.from - at));
    return real(fd, buffer, size);
}

/*
 * Reads a file whole into a string and sorts the result into absent, read or failed. The type
 * check looks at the opened descriptor, not the path, so it judges the very file that is read. An
 * empty why means no failure so far: it keeps the loop going and decides the outcome, so callers
 * must pass it in empty.
 */
#include "platform/crash/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Platform::Crash {

WholeFile::Outcome WholeFile::read(
    const std::string& path, std::string& text, std::string& why, std::size_t maxBytes, Links links)
{
    text.clear();
    // Opening does not wait for the writer of a FIFO put in the file's place.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (links == Links::Refuse ? O_NOFOLLOW : 0));
    if (fd < 0) {
        int error = errno;
        if (error == ENOENT) {
            // A link followed to nothing gives ENOENT too, yet is there.
            struct stat entry {};
            if (::lstat(path.c_str(), &entry) == 0) {
                why = "a link to nothing";
                return Outcome::Failed;
            }
            // lstat's own error counts from here: only its ENOENT means absent, while one such as
            // EACCES is a failure.
            error = errno;
            if (error == ENOENT)
                return Outcome::Absent;
        }
        why = std::strerror(error);
        return Outcome::Failed;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        why = std::strerror(errno);
    else if (!S_ISREG(info.st_mode))
        why = "not a regular file";
    char chunk[65536];
    while (why.empty()) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            why = std::strerror(errno);
        if (n <= 0)
            break;
        text.append(chunk, static_cast<std::size_t>(n));
        // Checked after the append: with maxBytes 10, a file of 10 bytes passes and one of 11
        // fails.
        if (text.size() > maxBytes)
            why = "larger than " + std::to_string(maxBytes) + " bytes";
    }
    ::close(fd);
    return why.empty() ? Outcome::Read : Outcome::Failed;
}

} // namespace Platform::Crash

/*
 * Reads a descriptor in chunks to its end, then checks the total against the size fstat gave
 * before the first read.
 */
#include "platform/WholeFileBytes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Platform {

std::optional<QByteArray> WholeFileBytes::read(int fd, QString* why)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return std::nullopt;
    }
    QByteArray bytes;
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got == 0)
            break;
        // A read cut short by a signal (EINTR) brought no data and is simply repeated.
        if (got > 0) {
            bytes.append(chunk, int(got));
        } else if (errno != EINTR) {
            *why = QString::fromLocal8Bit(std::strerror(errno));
            return std::nullopt;
        }
    }
    // Pipes and devices have no size to compare; a regular file that grew or shrank meanwhile
    // fails.
    if (S_ISREG(info.st_mode) && qint64(bytes.size()) != qint64(info.st_size)) {
        *why = QStringLiteral("%1 of its %2 bytes were read").arg(bytes.size()).arg(qint64(info.st_size));
        return std::nullopt;
    }
    return bytes;
}

} // namespace Platform

#include "platform/ProcessCommandLine.h"

#include <QByteArray>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace Platform {
namespace {

QByteArray readAll(const char* path)
{
    QByteArray content;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return content;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0)
            content.append(buffer, static_cast<int>(got));
        else if (got == 0 || errno != EINTR)
            break;
    }
    ::close(fd);
    return content;
}

} // namespace

QStringList processCommandLine(int reserve)
{
    QStringList arguments;
    if (reserve > 0)
        arguments.reserve(reserve);
    // Every argument, the last one included, ends with a NUL byte; an empty
    // argument is an empty piece between two of them.
    const QByteArray content = readAll("/proc/self/cmdline");
    int start = 0;
    while (start < content.size()) {
        int end = content.indexOf('\0', start);
        if (end < 0)
            end = content.size();
        arguments << QString::fromUtf8(content.constData() + start, end - start);
        start = end + 1;
    }
    return arguments;
}

} // namespace Platform

/*
 * Finds the version text embedded in a program file by scanning its bytes in chunks. read() keeps
 * a sliding window over the data, passes each marker start it finds to markerAt() and collects the
 * accepted texts in a set. The number of distinct texts, and whether a single one parses, then
 * decides the state.
 */
#include "softwareupdate/ProgramVersion.h"

#include "base/Version.h"
#include "platform/OwnedFd.h"

#include <QByteArray>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SoftwareUpdate {

namespace {

const int maxVersionSize = 64;

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The version text of a marker that starts at the position, when the window
// holds one there.
bool markerAt(const QByteArray& window, int position, QByteArray* version)
{
    const int from = position + int(std::strlen(LUMORA_PROGRAM_VERSION_START));
    int end = from;
    // The scan may run one character past the limit, so that 65 characters are told from 64 and
    // rejected below.
    while (end < window.size() && end - from <= maxVersionSize && window[end] > ' ' && window[end] < 0x7f
        && window[end] != '@')
        ++end;
    // Both closing bytes must lie inside the window; for "1.4@\n" end stops at the "@", three
    // characters after from.
    if (end == from || end - from > maxVersionSize || end + 1 >= window.size() || window[end] != '@'
        || window[end + 1] != '\n')
        return false;
    *version = window.mid(from, end - from);
    return true;
}

} // namespace

ProgramVersion::Result ProgramVersion::read(const QString& programFile)
{
    // Starts as Unknown, so an early return that sets only the reason reports Unknown.
    Result result;
    const QByteArray path = QFile::encodeName(programFile);
    struct stat status {};
    // Only a missing entry is Absent. A link whose target is gone passes lstat, then fails to open
    // and ends as Unknown.
    if (::lstat(path.constData(), &status) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
        result.state = Result::Absent;
        result.reason = QStringLiteral("there is no %1").arg(programFile);
        return result;
    }
    // The program as it would be started: a link is followed.
    const Platform::OwnedFd file(::open(path.constData(), O_RDONLY | O_CLOEXEC));
    if (!file || ::fstat(file.get(), &status) != 0) {
        result.reason = QStringLiteral("%1 cannot be read (%2)").arg(programFile, errnoText(errno));
        return result;
    }
    if (!S_ISREG(status.st_mode)) {
        result.reason = QStringLiteral("%1 is not a file").arg(programFile);
        return result;
    }
    const QByteArray start(LUMORA_PROGRAM_VERSION_START);
    // The longest possible marker: 25 bytes of start, 64 of version and 2 of ending make 91.
    const int markerSize = start.size() + maxVersionSize + 2;
    // A set, so the same marker occurring several times still counts as one version.
    QSet<QByteArray> versions;
    QByteArray window;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            result.reason = QStringLiteral("%1 cannot be read (%2)").arg(programFile, errnoText(errno));
            return result;
        }
        window.append(buffer, int(count));
        // A start too near the end of what is read so far waits for the rest.
        int position = window.indexOf(start);
        for (; position >= 0; position = window.indexOf(start, position + 1)) {
            // At the end of the file (count is 0) nothing more can arrive, so the starts held back
            // are judged with the bytes there are.
            if (count > 0 && position + markerSize > window.size())
                break;
            QByteArray version;
            if (markerAt(window, position, &version))
                versions.insert(version);
        }
        if (count == 0)
            break;
        // Keeps the window small without losing a marker split between reads: either from the
        // waiting start on, or the last 24 bytes, one fewer than a whole start. A window of 65536
        // bytes with no start waiting drops 65512.
        window.remove(0, position >= 0 ? position : std::max(0, window.size() - start.size() + 1));
    }
    if (versions.isEmpty()) {
        result.state = Result::Absent;
        result.reason = QStringLiteral("%1 carries no version").arg(programFile);
        return result;
    }
    if (versions.size() > 1) {
        result.reason = QStringLiteral("%1 carries more than one version").arg(programFile);
        return result;
    }
    const QString version = QString::fromLatin1(*versions.begin());
    // A bare number such as "7" has no dot and ends as Unknown.
    if (!Base::Version::isReadable(version) || !version.contains(QLatin1Char('.'))) {
        result.reason = QStringLiteral("Failed to extract the version from ") + version;
        return result;
    }
    result.state = Result::Found;
    result.version = version;
    return result;
}

} // namespace SoftwareUpdate

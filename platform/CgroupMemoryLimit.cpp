/*
 * Finds the least memory limit that control groups put on this process, from text files under a
 * root folder. The process's group line picks a hierarchy, the mount table turns the group's path
 * into a folder, and a walk reads the limits from that folder up to the mount point. One Limit
 * passes through the helpers: numbers can only lower it, and the first thing that cannot be read
 * leaves a problem text and ends the walk. With a problem set, the number may come from part of
 * the walk.
 */
#include "platform/CgroupMemoryLimit.h"

#include "platform/OwnedFd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

namespace Platform {
namespace {

// Keeps a missing file apart from an unreadable one: a missing limit file sets no limit, while a
// failure leaves the limit unknown. The error is empty for Absent, so read() supplies its own
// words.
struct FileText {
    enum State { Read, Absent, Failed };
    State state = Failed;
    QByteArray text;
    QString error;
};

FileText readWhole(const QString& path)
{
    const OwnedFd fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (!fd) {
        if (errno == ENOENT || errno == ENOTDIR)
            return {FileText::Absent, {}, {}};
        return {FileText::Failed, {}, qt_error_string(errno)};
    }
    FileText file{FileText::Read, {}, {}};
    char buffer[4096];
    // Reads to the end of the file instead of asking for its size, which proc files report as 0. A
    // read broken off by a signal is tried again; another error drops the text gathered so far, so
    // half a file is never parsed.
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got == 0)
            return file;
        if (got > 0)
            file.text.append(buffer, static_cast<int>(got));
        else if (errno != EINTR)
            return {FileText::Failed, {}, qt_error_string(errno)};
    }
}

// "max" (no limit) or a count of bytes.
std::optional<uint64_t> parseLimit(const QByteArray& text)
{
    const QByteArray value = text.trimmed();
    if (value == "max")
        return UINT64_MAX;
    // A sign or a unit gives nothing. The empty text needs its own test, because all_of is true
    // for it.
    if (value.isEmpty() || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    bool ok = false;
    const qulonglong bytes = value.toULongLong(&ok, 10);
    // ok is false for a number past 64 bits: 18446744073709551616 gives nothing, not a small
    // wrapped limit.
    return ok ? std::optional<uint64_t>(bytes) : std::nullopt;
}

// mountinfo writes a blank, a tab, a line end and a backslash as \ooo.
QByteArray unescapeMountField(const QByteArray& field)
{
    QByteArray plain;
    for (int i = 0; i < field.size(); ++i) {
        const auto isOctal = [&field](int at) { return at < field.size() && field[at] >= '0' && field[at] <= '7'; };
        if (field[i] == '\\' && isOctal(i + 1) && isOctal(i + 2) && isOctal(i + 3)) {
            // Three octal digits make one byte: \040 is 0, 4 << 3 and 0, which is 32, a blank.
            plain.append(char(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0')));
            i += 3;
        } else {
            plain.append(field[i]);
        }
    }
    return plain;
}

struct Mount {
    QByteArray root;
    QByteArray point;
    QByteArray type;
    QList<QByteArray> options;
};

QList<Mount> parseMounts(const QByteArray& text)
{
    QList<Mount> mounts;
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // Six fixed fields come first, then a varying number of optional ones, then "-", the type,
        // the source and the super options. Starting at 6 keeps a "-" in a fixed field from
        // matching; the type is then at separator + 1 and the options at separator + 3.
        const int separator = fields.indexOf("-", 6);
        if (fields.size() < 6 || separator < 0 || fields.size() < separator + 4)
            continue;
        mounts.append({unescapeMountField(fields[3]), unescapeMountField(fields[4]), fields[separator + 1],
            fields[separator + 3].split(',')});
    }
    return mounts;
}

// The group's path below the mount's root, "" for the root itself.
std::optional<QByteArray> pathBelow(const QByteArray& root, const QByteArray& group)
{
    if (root == "/")
        return group;
    if (group == root)
        return QByteArray();
    // The added slash keeps siblings apart: for the root /a, the group /a/b gives "/b" while /ab
    // gives nothing.
    if (group.startsWith(root + '/'))
        return group.mid(root.size());
    return std::nullopt;
}

struct Limit {
    uint64_t bytes = UINT64_MAX;
    QString problem;
};

// Takes the file's limit into the least; false when it has none to give.
bool readLimitFile(const QString& path, Limit& limit)
{
    const FileText file = readWhole(path);
    // An absent file sets no limit and lets the walk go on: the root group of cgroup v2, for one,
    // has no memory.max.
    if (file.state == FileText::Absent)
        return true;
    if (file.state == FileText::Failed) {
        limit.problem = QStringLiteral("%1 cannot be read: %2").arg(path, file.error);
        return false;
    }
    const auto bytes = parseLimit(file.text);
    if (!bytes) {
        limit.problem = QStringLiteral("%1 holds no limit: \"%2\"")
                            .arg(path, QString::fromUtf8(file.text.trimmed().left(40)));
        return false;
    }
    limit.bytes = std::min(limit.bytes, *bytes);
    return true;
}

// The limits of the group and of the groups above it: the kernel holds a
// group to all of them.
void readHierarchy(const QString& rootFolder, const QByteArray& group, const QList<Mount>& mounts, bool unified,
    Limit& limit)
{
    const QString name = unified ? QStringLiteral("cgroup2 group") : QStringLiteral("memory cgroup");
    // The kernel shows a group outside the process's cgroup namespace with "..". Refusing it also
    // keeps the folder at or below top, which the walk's length test relies on.
    if (group.split('/').contains("..")) {
        limit.problem = QStringLiteral("the %1 %2 lies outside the groups in view").arg(name, QString::fromUtf8(group));
        return;
    }
    // A later mount of the hierarchy hides an earlier one.
    const Mount* found = nullptr;
    QByteArray below;
    for (const Mount& mount : mounts) {
        const bool matches
            = unified ? mount.type == "cgroup2" : mount.type == "cgroup" && mount.options.contains("memory");
        if (const auto path = matches ? pathBelow(mount.root, group) : std::nullopt) {
            found = &mount;
            below = *path;
        }
    }
    if (!found) {
        limit.problem = QStringLiteral("no mount shows the %1 %2").arg(name, QString::fromUtf8(group));
        return;
    }
    const QString top = QDir::cleanPath(rootFolder + QLatin1Char('/') + QFile::decodeName(found->point));
    QString folder = QDir::cleanPath(top + QLatin1Char('/') + QFile::decodeName(below));
    // Only a folder that is not there is missing: one that cannot be looked
    // up may hold limits.
    struct stat status {};
    // status starts zeroed, so after ENOENT or ENOTDIR the S_ISDIR test below fails and reports
    // the folder as missing.
    const int lookup = ::stat(QFile::encodeName(folder).constData(), &status) == 0 ? 0 : errno;
    if (lookup != 0 && lookup != ENOENT && lookup != ENOTDIR) {
        limit.problem = QStringLiteral("the %1's folder %2 cannot be looked up: %3")
                            .arg(name, folder, qt_error_string(lookup));
        return;
    }
    if (!S_ISDIR(status.st_mode)) {
        limit.problem = QStringLiteral("the %1's folder %2 is missing").arg(name, folder);
        return;
    }
    const QStringList files = unified ? QStringList{QStringLiteral("memory.max"), QStringLiteral("memory.high")}
                                      : QStringList{QStringLiteral("memory.limit_in_bytes")};
    for (;;) {
        for (const QString& file : files) {
            if (!readLimitFile(folder + QLatin1Char('/') + file, limit))
                return;
        }
        // Tested after reading, so the mount point's own files count too. With top /sys/fs/cgroup
        // and the group /a/b, the walk reads b, then a, then top, and ends.
        if (folder.size() <= top.size())
            return;
        folder = QDir::cleanPath(folder + QLatin1String("/.."));
    }
}

// The memory controller's hierarchy: the v1 one that has it, or else v2 (a
// controller is in one hierarchy only).
void readGroups(const QString& rootFolder, const QByteArray& cgroupText, const QByteArray& mountText, Limit& limit)
{
    // The v2 line is kept and not followed at once, since a v1 line with the memory controller may
    // come later and wins. With neither, limit stays untouched: no limit and no problem.
    std::optional<QByteArray> unified;
    for (const QByteArray& line : cgroupText.split('\n')) {
        const int first = line.indexOf(':');
        const int second = first < 0 ? -1 : line.indexOf(':', first + 1);
        if (second < 0)
            continue;
        const QByteArray controllers = line.mid(first + 1, second - first - 1);
        const QByteArray path = line.mid(second + 1);
        if (controllers.split(',').contains("memory")) {
            readHierarchy(rootFolder, path, parseMounts(mountText), false, limit);
            return;
        }
        if (line.left(first) == "0" && controllers.isEmpty())
            unified = path;
    }
    if (unified)
        readHierarchy(rootFolder, *unified, parseMounts(mountText), true, limit);
}

} // namespace

CgroupMemoryLimit CgroupMemoryLimit::read(const QString& rootFolder)
{
    CgroupMemoryLimit result;
    const QString self = QDir::cleanPath(rootFolder + QLatin1String("/proc/self"));
    const FileText groups = readWhole(self + QLatin1String("/cgroup"));
    // Without /proc/self the missing file says nothing about control groups, so that case falls
    // through and becomes a problem.
    if (groups.state == FileText::Absent && QFileInfo(self).isDir())
        return result; // a kernel without control groups
    if (groups.state != FileText::Read) {
        result.problem_ = QStringLiteral("%1/cgroup cannot be read: %2")
                              .arg(self, groups.error.isEmpty() ? QStringLiteral("no such file") : groups.error);
        return result;
    }
    const FileText mounts = readWhole(self + QLatin1String("/mountinfo"));
    if (mounts.state != FileText::Read) {
        result.problem_ = QStringLiteral("%1/mountinfo cannot be read: %2")
                              .arg(self, mounts.error.isEmpty() ? QStringLiteral("no such file") : mounts.error);
        return result;
    }
    Limit limit;
    readGroups(rootFolder, groups.text, mounts.text, limit);
    result.bytes_ = limit.bytes;
    result.problem_ = limit.problem;
    return result;
}

} // namespace Platform

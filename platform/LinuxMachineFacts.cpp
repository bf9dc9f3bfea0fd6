/*
 * Collects machine facts from small text files and statvfs, reading them afresh at each call and
 * keeping only the paths in between. A source that cannot be read gives an empty result or is
 * passed over, never an error. Adapter files go through readSmallFile and parseAddress before the
 * addresses are sorted by interface index.
 */
#include "platform/LinuxMachineFacts.h"

#include <QDir>
#include <QFile>

#include <sys/statvfs.h>

#include <algorithm>
#include <climits>
#include <utility>

namespace Platform {
namespace {

constexpr int loopbackType = 772; // ARPHRD_LOOPBACK

// Gives the same empty result for a missing file as for a blank one; trimming drops the newline at
// the end.
QByteArray readSmallFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(4096).trimmed();
}

// "02:fc:00:00:00:01" to its bytes; empty when malformed or all zero.
QByteArray parseAddress(const QByteArray& text)
{
    QByteArray bytes;
    bool anySet = false;
    for (const QByteArray& part : text.split(':')) {
        bool ok = false;
        const uint value = part.toUInt(&ok, 16);
        // Two characters at most reach 0xff, so the cast to char below loses nothing. Empty text
        // splits into one empty part and fails here too.
        if (!ok || part.size() != 2)
            return {};
        bytes.append(char(value));
        anySet = anySet || value != 0;
    }
    return anySet ? bytes : QByteArray();
}

} // namespace

LinuxMachineFacts::LinuxMachineFacts()
    : LinuxMachineFacts({QStringLiteral("/etc/machine-id"), QStringLiteral("/var/lib/dbus/machine-id")},
          QStringLiteral("/"), QStringLiteral("/sys/class/net"))
{
}

LinuxMachineFacts::LinuxMachineFacts(QStringList machineIdFiles, QString rootFolder, QString networkFolder)
    : machineIdFiles_(std::move(machineIdFiles))
    , rootFolder_(std::move(rootFolder))
    , networkFolder_(std::move(networkFolder))
{
}

QByteArray LinuxMachineFacts::machineId() const
{
    // The order of the list is the priority: a later file counts only when those before it are
    // missing or blank.
    for (const QString& path : machineIdFiles_) {
        const QByteArray id = readSmallFile(path);
        if (!id.isEmpty())
            return id;
    }
    return {};
}

std::optional<quint64> LinuxMachineFacts::rootFileSystemId() const
{
    struct statvfs info {};
    if (::statvfs(QFile::encodeName(rootFolder_).constData(), &info) != 0)
        return std::nullopt;
    return quint64(info.f_fsid);
}

QList<QByteArray> LinuxMachineFacts::networkAddresses() const
{
    QList<std::pair<int, QByteArray>> adapters;
    const QDir folder(networkFolder_);
    for (const QString& name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
        const QString base = folder.filePath(name) + QLatin1Char('/');
        // An unreadable type converts to 0, so that adapter is kept.
        if (readSmallFile(base + QLatin1String("type")).toInt() == loopbackType)
            continue;
        const QByteArray address = parseAddress(readSmallFile(base + QLatin1String("address")));
        if (address.isEmpty())
            continue;
        bool ok = false;
        const int index = readSmallFile(base + QLatin1String("ifindex")).toInt(&ok);
        // Adapters without a readable index go last, and the stable sort leaves them in listing
        // order.
        adapters.append({ok ? index : INT_MAX, address});
    }
    std::stable_sort(adapters.begin(), adapters.end(),
        [](const auto& a, const auto& b) { return a.first < b.first; });

    QList<QByteArray> addresses;
    for (const auto& adapter : adapters)
        addresses.append(adapter.second);
    return addresses;
}

} // namespace Platform

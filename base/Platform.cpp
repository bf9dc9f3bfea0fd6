/*
 * Answers questions about the system for a Linux build: the tests for operating systems are
 * constants, while distribution, processor and kernel come from QSysInfo. Processor names pass
 * through Architecture values to the short texts used in platform strings. The software, volume
 * and network identifiers are derived from machine facts through MachineIdHash, so callers get
 * hashed values rather than the raw ones. No results are kept between calls.
 */
#include "base/Platform.h"

#include "platform/MachineFacts.h"
#include "platform/MachineIdHash.h"
#include "platform/PlatformServices.h"

#include <QRegularExpression>
#include <QSysInfo>

#include <array>
#include <utility>

namespace Base {
namespace {

// Read in both directions, by architectureText and architectureFromText, so each value and each
// text must appear once.
const std::array<std::pair<Platform::Architecture, const char*>, 4> architectureTexts = {{
    {Platform::X86, "32"},
    {Platform::X64, "64"},
    {Platform::Armv7, "armv7"},
    {Platform::Armv8, "armv8"},
}};

// A name's position is its code, so reordering changes the codes, and an addition at the end moves
// the code for an unknown name.
const std::array<const char*, 5> osKindNames = {"Windows", "Mac OS", "Linux", "iOS", "Android"};

QString productType()
{
    return QSysInfo::productType();
}

} // namespace

Platform::Platform(QObject* parent) : QObject(parent) {}

bool Platform::isWindows() { return false; }
bool Platform::isMac() { return false; }
bool Platform::isIOs() { return false; }
bool Platform::isLinux() { return true; }
// The comparison is exact, so a derived distribution that reports its own name does not count as
// Ubuntu.
bool Platform::isUbuntu() { return productType() == QLatin1String("ubuntu"); }
bool Platform::isDebian() { return productType() == QLatin1String("debian"); }
bool Platform::isFedora() { return productType() == QLatin1String("fedora"); }
bool Platform::isAndroid() { return false; }

Platform::WindowsVersion Platform::windowsVersion()
{
    return UnknownWindowsVersion;
}

Platform::MacVersion Platform::macVersion()
{
    return UnknownMacVersion;
}

Platform::Architecture Platform::buildArchitecture()
{
    return architectureFromCpu(QSysInfo::buildCpuArchitecture());
}

Platform::Architecture Platform::runArchitecture()
{
    return architectureFromCpu(QSysInfo::currentCpuArchitecture());
}

QString Platform::os()
{
    return QStringLiteral("linux");
}

QString Platform::buildPlatform()
{
    // An x86_64 build gives X64, then "64", hence "linux-64".
    return os() + QLatin1Char('-') + architectureText(buildArchitecture());
}

QString Platform::runPlatform()
{
    return os() + QLatin1Char('-') + architectureText(runArchitecture());
}

QString Platform::version()
{
    return versionFromKernelRelease(QSysInfo::kernelVersion());
}

QString Platform::softwareID()
{
    // The leading :: is needed, as plain Platform means this class here.
    const QByteArray id = ::Platform::PlatformServices::machineFacts().machineId();
    if (id.isEmpty())
        return {};
    return ::Platform::MachineIdHash::guidText(::Platform::MachineIdHash::keyedHash("softwareID", id));
}

QString Platform::hardwareID()
{
    return {};
}

QString Platform::volumeID()
{
    const std::optional<quint64> id = ::Platform::PlatformServices::machineFacts().rootFileSystemId();
    // Without an id the answer is "0", not an empty text as in softwareID and macID.
    if (!id)
        return QStringLiteral("0");
    // Shifting puts the lowest byte first whatever the machine's byte order, so the hash input
    // does not depend on it: 0x0102 becomes 02 01 and six zero bytes.
    QByteArray fact;
    for (int i = 0; i < 8; ++i)
        fact.append(char((*id >> (8 * i)) & 0xff));
    const QByteArray hash = ::Platform::MachineIdHash::keyedHash("volumeID", fact);
    // The quint8 casts stop a negative char from spreading its sign into the higher bytes. Hash
    // bytes 78 56 34 12 give 0x12345678.
    const quint32 serial = quint32(quint8(hash[0])) | (quint32(quint8(hash[1])) << 8) | (quint32(quint8(hash[2])) << 16)
        | (quint32(quint8(hash[3])) << 24);
    return QString::number(::Platform::MachineIdHash::foldSerial(serial));
}

QString Platform::macID()
{
    const QList<QByteArray> addresses = ::Platform::PlatformServices::machineFacts().networkAddresses();
    if (addresses.isEmpty())
        return {};
    // A missing address counts as 0, so a machine with one address gets a text ending in "-0".
    auto checksum = [&](int index) -> quint16 {
        if (index >= addresses.size())
            return 0;
        // Six bytes of the keyed hash stand in for the address itself.
        return ::Platform::MachineIdHash::addressChecksum(::Platform::MachineIdHash::keyedHash("macID", addresses[index]).left(6));
    };
    return QStringLiteral("%1-%2").arg(checksum(0)).arg(checksum(1));
}

bool Platform::isDebug()
{
    return false;
}

QString Platform::architectureText(Architecture architecture)
{
    for (const auto& entry : architectureTexts) {
        if (entry.first == architecture)
            return QString::fromLatin1(entry.second);
    }
    return QStringLiteral("unknown");
}

Platform::Architecture Platform::architectureFromText(const QString& text)
{
    for (const auto& entry : architectureTexts) {
        if (text == QLatin1String(entry.second))
            return entry.first;
    }
    return UnknownArchitecture;
}

int Platform::osKindCode(const QString& name)
{
    for (std::size_t i = 0; i < osKindNames.size(); ++i) {
        if (name == QLatin1String(osKindNames[i]))
            return int(i);
    }
    return int(osKindNames.size());
}

QString Platform::osKindName(int code)
{
    if (code < 0 || std::size_t(code) >= osKindNames.size())
        return {};
    return QString::fromLatin1(osKindNames[std::size_t(code)]);
}

Platform::Architecture Platform::architectureFromCpu(const QString& cpuArchitecture)
{
    if (cpuArchitecture == QLatin1String("x86_64"))
        return X64;
    if (cpuArchitecture == QLatin1String("i386"))
        return X86;
    if (cpuArchitecture == QLatin1String("arm64"))
        return Armv8;
    if (cpuArchitecture == QLatin1String("arm"))
        return Armv7;
    return UnknownArchitecture;
}

QString Platform::versionFromKernelRelease(const QString& release)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    const QRegularExpressionMatch match = pattern.match(release.trimmed());
    // An absent group is captured as an empty text, which toUInt() turns into 0: "5.10-rc1" gives
    // "5.10.0".
    auto part = [&](int group) { return QString::number(match.captured(group).toUInt()); };
    if (!match.hasMatch())
        return QStringLiteral("0.0.0");
    return QStringLiteral("%1.%2.%3").arg(part(1), part(2), part(3));
}

} // namespace Base

/*
 * Turns a version text into four integers and works on those, both to compare and to shorten;
 * isReadable instead tests the characters themselves, being stricter than the reader.
 */
#include "base/Version.h"

#include <QStringList>

#include <array>
#include <sstream>
#include <string>

namespace Base {
namespace {

using Parts = std::array<int, 4>;

// Reads a number, skips exactly one character, reads the next number, and so
// on; the first failed read leaves that part and all later ones at 0.
Parts readVersion(const QString& text)
{
    Parts parts{0, 0, 0, 0};
    std::istringstream stream(text.toUtf8().toStdString());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            stream.get();
        int value = 0;
        // A number too large for int fails too, so its part stays 0 rather than being clamped.
        if (!(stream >> value))
            break;
        parts[i] = value;
    }
    return parts;
}

} // namespace

Version::Version(QObject* parent) : QObject(parent) {}

bool Version::isLess(const QString& version1, const QString& version2)
{
    // Arrays compare part by part as numbers: 1.9 is less than 1.10, since 9 < 10.
    return readVersion(version1) < readVersion(version2);
}

bool Version::isReadable(const QString& version)
{
    const QStringList parts = version.split(QLatin1Char('.'));
    if (parts.size() > static_cast<int>(Parts().size()))
        return false;
    for (const QString& part : parts) {
        // Covers the empty text too, which splits into one empty part.
        if (part.isEmpty())
            return false;
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        }
        bool fits = false;
        part.toInt(&fits);
        if (!fits)
            return false;
    }
    return true;
}

QString Version::minimize(const QString& version)
{
    const Parts parts = readVersion(version);
    if (parts[2] != 0)
        return QStringLiteral("%1.%2.%3").arg(parts[0]).arg(parts[1]).arg(parts[2]);
    return QStringLiteral("%1.%2").arg(parts[0]).arg(parts[1]);
}

} // namespace Base

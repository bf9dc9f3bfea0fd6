#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace Platform {

// The whole of an open file, read with the system's calls. QFile::readAll
// returns what it read before a read that fails partway with no error set,
// so a cut file would pass for the whole of it.
class WholeFileBytes {
public:
    // The bytes of fd, open at its start. None, with why, when a read fails
    // or, for a regular file, when the bytes read are not as many as its size.
    static std::optional<QByteArray> read(int fd, QString* why);
};

} // namespace Platform

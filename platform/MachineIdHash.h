#pragma once

#include <QByteArray>
#include <QString>

namespace Platform {

// Machine identifiers are sent as keyed hashes (HMAC-SHA256 under a key of
// this program and the identifier's purpose), never as the raw facts.
class MachineIdHash {
public:
    static QByteArray keyedHash(const QByteArray& purpose, const QByteArray& fact);
    // The first 16 bytes as "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx".
    static QString guidText(const QByteArray& hash);
    // The high 16 bits added to the low 16 bits, keeping the low 16 bits.
    static quint16 foldSerial(quint32 serial);
    // The bytes read as little-endian 16-bit words and added modulo 65536.
    static quint16 addressChecksum(const QByteArray& address);
};

} // namespace Platform

/*
 * Turns raw facts into keyed hashes, GUID-shaped text and 16-bit sums, with no state between
 * calls.
 */
#include "platform/MachineIdHash.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

namespace Platform {

QByteArray MachineIdHash::keyedHash(const QByteArray& purpose, const QByteArray& fact)
{
    // The purpose is part of the HMAC key, so one fact gives different hashes for different
    // purposes.
    return QMessageAuthenticationCode::hash(fact, QByteArrayLiteral("lumora machine identifier/") + purpose,
        QCryptographicHash::Sha256);
}

QString MachineIdHash::guidText(const QByteArray& hash)
{
    const QString hex = QString::fromLatin1(hash.left(16).toHex());
    if (hex.size() != 32)
        return {};
    return hex.mid(0, 8) + QLatin1Char('-') + hex.mid(8, 4) + QLatin1Char('-') + hex.mid(12, 4) + QLatin1Char('-')
        + hex.mid(16, 4) + QLatin1Char('-') + hex.mid(20, 12);
}

// 0x1234abcd gives 0x1234 + 0xabcd = 0xbe01; a carry past 16 bits is dropped.
quint16 MachineIdHash::foldSerial(quint32 serial)
{
    return quint16((serial >> 16) + (serial & 0xffff));
}

// Odd positions count as high bytes: 02:fc:00:00:00:01 gives 0x02 + 0xfc00 + 0x0100 = 0xfd02.
quint16 MachineIdHash::addressChecksum(const QByteArray& address)
{
    quint32 sum = 0;
    for (int i = 0; i < address.size(); ++i) {
        const quint32 byte = quint8(address[i]);
        sum += (i % 2 == 0) ? byte : byte * 256;
    }
    return quint16(sum);
}

} // namespace Platform

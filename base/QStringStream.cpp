/*
 * Writes a QString's UTF-8 bytes unformatted, so field width is ignored.
 */
#include "base/QStringStream.h"

std::ostream& operator<<(std::ostream& stream, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return stream.write(utf8.constData(), utf8.size());
}

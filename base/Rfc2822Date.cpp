#include "base/Rfc2822Date.h"

#include <QRegularExpression>

namespace Base {

namespace {

// The numeric offset of a zone name (RFC 2822, 4.3): an unknown one carries
// no offset that can be trusted, so it reads as -0000.
QString zoneOffset(const QString& zone)
{
    static const struct {
        const char* name;
        const char* offset;
    } names[] = {
        {"UT", "+0000"}, {"UTC", "+0000"}, {"GMT", "+0000"}, {"EST", "-0500"}, {"EDT", "-0400"}, {"CST", "-0600"},
        {"CDT", "-0500"}, {"MST", "-0700"}, {"MDT", "-0600"}, {"PST", "-0800"}, {"PDT", "-0700"},
    };
    for (const auto& entry : names) {
        if (zone.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return QLatin1String(entry.offset);
    }
    return QStringLiteral("-0000");
}

} // namespace

QDateTime Rfc2822Date::parse(const QString& text)
{
    static const QRegularExpression lastWord(QStringLiteral("\\s([A-Za-z]+)\\s*$"));
    // A word after a numeric offset only names that offset.
    static const QRegularExpression offsetThenWord(QStringLiteral("\\s[+-]\\d{4}\\s+[A-Za-z]+\\s*$"));
    const QRegularExpressionMatch zone = lastWord.match(text);
    if (!zone.hasMatch() || offsetThenWord.match(text).hasMatch())
        return QDateTime::fromString(text, Qt::RFC2822Date);
    return QDateTime::fromString(text.left(zone.capturedStart(1)) + zoneOffset(zone.captured(1)), Qt::RFC2822Date);
}

} // namespace Base

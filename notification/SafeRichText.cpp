#include "notification/SafeRichText.h"

#include <QRegularExpression>

namespace Notification {

QString safeRichText(const QString& text)
{
    static const QRegularExpression allowedTag(QStringLiteral("&lt;(/?(?:b|i|u|em|strong|p)|br|br/|br /)&gt;"),
        QRegularExpression::CaseInsensitiveOption);
    QString result = text.toHtmlEscaped();
    result.replace(allowedTag, QStringLiteral("<\\1>"));
    return result;
}

} // namespace Notification

/*
 * Checks texts against URL rules, the final verdict coming from the lumora SDK, and turns local
 * paths into file: URLs.
 */
#include "base/Url.h"

#include "lumora/Uri.h"

#include <QFileInfo>
#include <QUrl>

namespace Base {

Url::Url(QObject* parent) : QObject(parent) {}

bool Url::isValid(const QString& url)
{
    const QByteArray utf8 = url.toUtf8();
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        // UTF-8 encodes characters past ASCII in bytes of 0x80 and up, which this test refuses.
        if (byte < 0x20 || byte > 0x7f)
            return false;
    }
    return lumora::uri::isValid(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

bool Url::isWebAddress(const QUrl& url)
{
    // The address as the desktop receives it, under the SDK's rule.
    return url.isValid() && lumora::uri::isWebAddress(url.toString(QUrl::FullyEncoded).toStdString());
}

QString Url::fromPathOrUrl(const QString& text)
{
    if (text.isEmpty() || !QUrl(text).scheme().isEmpty())
        return text;
    return QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath()).toString(QUrl::FullyEncoded);
}

} // namespace Base

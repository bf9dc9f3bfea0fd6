#include "base/Url.h"

#include "lumora/Uri.h"

namespace Base {

Url::Url(QObject* parent) : QObject(parent) {}

bool Url::isValid(const QString& url)
{
    const QByteArray utf8 = url.toUtf8();
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7f)
            return false;
    }
    return lumora::uri::isValid(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

} // namespace Base

#include "picture/ExtensionType.h"

#include <QObject>

#include <array>
#include <utility>

namespace ViewModel {

int extensionTypeFromName(const QString& name)
{
    static const std::array<std::pair<const char*, int>, 7> names{{
        {"PNG", Png},
        {"JPG", Jpeg},
        {"JPEG", Jpeg},
        {"WebP", Webp},
        {"PDF", Pdf},
        {"HEIC", Heic},
        {"HEIF", Heic},
    }};
    for (const auto& [text, type] : names) {
        if (name.compare(QLatin1String(text), Qt::CaseInsensitive) == 0)
            return type;
    }
    if (name.compare(QObject::tr("Same as Input"), Qt::CaseInsensitive) == 0)
        return SameAsInput;
    return Unknown;
}

int imageFormatFor(int type, const QString& inputName)
{
    if (type == SameAsInput)
        type = extensionTypeFromName(inputName);
    switch (type) {
    case Png:
        return 1;
    case Jpeg:
        return 0;
    case Webp:
        return 2;
    case Heic:
        return 3;
    default:
        return 4;
    }
}

} // namespace ViewModel

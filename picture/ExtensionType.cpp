/*
 * Maps file suffixes and format names to ExtensionType, and types to the engine's own format
 * numbers, which differ from them.
 */
#include "picture/ExtensionType.h"

#include <QObject>

#include <array>
#include <utility>

namespace ViewModel {

int extensionTypeFromSuffix(const QString& suffix)
{
    // The whole text must match, without a dot: "jpg" gives Jpeg, ".jpg" Unknown.
    static const std::array<std::pair<const char*, int>, 7> suffixes{{
        {"PNG", Png},
        {"JPG", Jpeg},
        {"JPEG", Jpeg},
        {"WebP", Webp},
        {"PDF", Pdf},
        {"HEIC", Heic},
        {"HEIF", Heic},
    }};
    for (const auto& [text, type] : suffixes) {
        if (suffix.compare(QLatin1String(text), Qt::CaseInsensitive) == 0)
            return type;
    }
    return Unknown;
}

int extensionTypeFromName(const QString& name)
{
    const int type = extensionTypeFromSuffix(name);
    if (type == Unknown && name.compare(QObject::tr("Same as Input"), Qt::CaseInsensitive) == 0)
        return SameAsInput;
    return type;
}

int imageFormatFor(int type, const QString& inputSuffix)
{
    // Resolved before the switch: SameAsInput with "heif" becomes Heic and returns 3, while "pdf"
    // or an unknown suffix ends at 4.
    if (type == SameAsInput)
        type = extensionTypeFromSuffix(inputSuffix);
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

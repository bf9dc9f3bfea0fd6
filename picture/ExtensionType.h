#pragma once

#include <QString>

namespace ViewModel {

// The numbering of input and output types.
enum ExtensionType : int {
    SameAsInput = 0,
    Png = 1,
    Jpeg = 2,
    Webp = 3,
    Heic = 4,
    Pdf = 5,
    Unknown = 6,
};

// The type of a format name or file suffix, compared case-insensitively;
// the translated "Same as Input" gives SameAsInput, anything else Unknown.
int extensionTypeFromName(const QString& name);

// The engine's image format (0 JPEG, 1 PNG, 2 WebP, 3 HEIF) for a type;
// SameAsInput takes the type of inputName. 4: no image format.
int imageFormatFor(int type, const QString& inputName);

} // namespace ViewModel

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

// The type of a file suffix or reader format name, compared
// case-insensitively; anything else, the output menu's labels among them,
// is Unknown. The menu's entries are types by their index.
int extensionTypeFromSuffix(const QString& suffix);
// A format name of the output menu, or the translated "Same as Input"
// (SameAsInput); never given a file's suffix.
int extensionTypeFromName(const QString& name);

// The engine's image format (0 JPEG, 1 PNG, 2 WebP, 3 HEIF) for a type;
// SameAsInput takes the type of inputSuffix. 4: no image format.
int imageFormatFor(int type, const QString& inputSuffix);

} // namespace ViewModel

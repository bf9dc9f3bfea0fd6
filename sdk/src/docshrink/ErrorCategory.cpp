/*
 * Carries integer results as std::error_code: makeErrorCode pairs a value with the one shared
 * category, whose message() supplies the text.
 */
#include "lumora/docshrink/ErrorCategory.h"

namespace lumora::docshrink {

const char* ErrorCategory::name() const noexcept
{
    return "docshrink_error";
}

std::string ErrorCategory::message(int value) const
{
    switch (value) {
    case 0: return "Success";
    case 1: return "Can't copy PDF";
    case 2: return "Can't start PDFWriter";
    case 3: return "Can't create copying context";
    case 4: return "Can't create parser PDF";
    case 5: return "Unexpected error";
    default: return "Unsuported error";
    }
}

const ErrorCategory& errorCategory()
{
    // Categories compare by address, so codes match only if they share this instance.
    static const ErrorCategory category;
    return category;
}

std::error_code makeErrorCode(int value)
{
    // Values aren't range-checked: 0 tests false as success, while 6 tests true and gets the
    // default text.
    return std::error_code(value, errorCategory());
}

} // namespace lumora::docshrink

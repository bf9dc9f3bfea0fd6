/*
 * Gives the module's integer error values a std::error_code category with a text for each known
 * value; unknown values get a general text.
 */
#include "lumora/pixshrink/ErrorCategory.h"

namespace lumora::pixshrink {

const char* ErrorCategory::name() const noexcept
{
    return "pixshrink_error";
}

std::string ErrorCategory::message(int value) const
{
    switch (value) {
    case 0: return "Success";
    case 1: return "Unexpected error";
    case 2: return "Unreachable desired weight";
    default: return "Unsuported error";
    }
}

const ErrorCategory& errorCategory()
{
    // Error codes compare categories by address, so all of them must share this one instance.
    static const ErrorCategory category;
    return category;
}

std::error_code makeErrorCode(int value)
{
    return std::error_code(value, errorCategory());
}

} // namespace lumora::pixshrink

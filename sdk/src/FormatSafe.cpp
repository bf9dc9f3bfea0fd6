/*
 * Builds the narrow or wide message that reports a failed format pattern, joining fixed pieces
 * around the pattern and the diagnostics of the exception being handled.
 */
#include "lumora/FormatSafe.h"

#include <boost/locale/encoding_utf.hpp>

namespace lumora {

const std::string& formatErrorPrefix()
{
    static const std::string text = "Can't apply format: pattern: '";
    return text;
}

const std::string& formatErrorSeparator()
{
    static const std::string text = "', error: ";
    return text;
}

const std::wstring& formatErrorPrefixW()
{
    static const std::wstring text = L"Can't apply format: pattern: '";
    return text;
}

const std::wstring& formatErrorSeparatorW()
{
    static const std::wstring text = L"', error: ";
    return text;
}

namespace detail {

// Call it from inside a catch handler, since the diagnostics are read from the current exception.
// If joining the pieces throws, for example for lack of memory, the result is an empty string,
// because a throw out of a noexcept function would end the program.
std::string formatFailure(const std::string& pattern) noexcept
{
    try {
        return formatErrorPrefix() + pattern + formatErrorSeparator()
            + boost::current_exception_diagnostic_information(true);
    } catch (...) {
        return {};
    }
}

std::wstring formatFailure(const std::wstring& pattern) noexcept
{
    try {
        const std::string diagnostic = boost::current_exception_diagnostic_information(true);
        return formatErrorPrefixW() + pattern + formatErrorSeparatorW()
            + boost::locale::conv::utf_to_utf<wchar_t>(diagnostic);
    } catch (...) {
        return {};
    }
}

} // namespace detail
} // namespace lumora

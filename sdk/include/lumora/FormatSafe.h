#pragma once

#include <boost/exception/diagnostic_information.hpp>
#include <boost/format.hpp>

#include <string>
#include <utility>

namespace lumora {

// "Can't apply format: pattern: '" and "', error: "
const std::string& formatErrorPrefix();
const std::string& formatErrorSeparator();
const std::wstring& formatErrorPrefixW();
const std::wstring& formatErrorSeparatorW();

namespace detail {
std::string formatFailure(const std::string& pattern) noexcept;
std::wstring formatFailure(const std::wstring& pattern) noexcept;
} // namespace detail

// Fills a "%1%"-style pattern. Never throws: a pattern that does not fit its
// arguments gives a readable text that names the pattern and the error.
template <class... Args>
std::string formatSafe(const std::string& pattern, Args&&... args) noexcept
{
    try {
        boost::format f(pattern);
        (void)(f % ... % std::forward<Args>(args));
        return f.str();
    } catch (...) {
        return detail::formatFailure(pattern);
    }
}

template <class... Args>
std::wstring formatSafe(const std::wstring& pattern, Args&&... args) noexcept
{
    try {
        boost::wformat f(pattern);
        (void)(f % ... % std::forward<Args>(args));
        return f.str();
    } catch (...) {
        return detail::formatFailure(pattern);
    }
}

template <class... Args>
std::string formatSafe(const char* pattern, Args&&... args) noexcept
{
    return formatSafe(std::string(pattern ? pattern : ""), std::forward<Args>(args)...);
}

template <class... Args>
std::wstring formatSafe(const wchar_t* pattern, Args&&... args) noexcept
{
    return formatSafe(std::wstring(pattern ? pattern : L""), std::forward<Args>(args)...);
}

} // namespace lumora

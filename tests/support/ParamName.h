#pragma once

// Readable names for the cases of a parameterised suite, the same in every
// build: gtest's print of a value may hold raw bytes. Use as the name
// generator of INSTANTIATE_TEST_SUITE_P:
//     [](const auto& info) { return lumora::test::paramName(info.param.text, info.param.valid); }

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace lumora::test {

namespace detail {

inline void appendNamePart(std::string& name, std::string_view text)
{
    const std::size_t start = name.size();
    bool gap = false;
    for (const char c : text) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!kept) {
            gap = true;
            continue;
        }
        if (gap && name.size() > start)
            name += '_';
        gap = false;
        name += c;
    }
    if (name.size() == start)
        name += "empty";
}

inline void appendNamePart(std::string& name, const char* text)
{
    appendNamePart(name, text ? std::string_view(text) : std::string_view("null"));
}

inline void appendNamePart(std::string& name, const std::string& text)
{
    appendNamePart(name, std::string_view(text));
}

inline void appendNamePart(std::string& name, std::wstring_view text)
{
    std::string narrow;
    for (const wchar_t c : text)
        narrow += c > 0 && c < 128 ? static_cast<char>(c) : ' ';
    appendNamePart(name, std::string_view(narrow));
}

inline void appendNamePart(std::string& name, const wchar_t* text)
{
    appendNamePart(name, text ? std::wstring_view(text) : std::wstring_view(L"null"));
}

inline void appendNamePart(std::string& name, bool value)
{
    name += value ? "true" : "false";
}

template <class Number, std::enable_if_t<std::is_integral_v<Number> && !std::is_same_v<Number, bool>, int> = 0>
void appendNamePart(std::string& name, Number value)
{
    if (value < 0)
        name += "minus";
    const std::string digits = std::to_string(value);
    name += value < 0 ? digits.substr(1) : digits;
}

} // namespace detail

// The parts joined by '_': texts keep their ASCII letters and digits, each run
// of other characters between them becomes one '_' (an empty text "empty");
// numbers are written in decimal, a negative one after "minus"; bools are
// "true" or "false".
template <class... Parts>
std::string paramName(const Parts&... parts)
{
    std::string name;
    ((name += name.empty() ? "" : "_", detail::appendNamePart(name, parts)), ...);
    return name;
}

} // namespace lumora::test

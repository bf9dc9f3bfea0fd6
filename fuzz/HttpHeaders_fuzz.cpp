// Header values as servers send them: Set-Cookie and the cookie map built
// from them, Content-Range, Content-Length, numeric fields, token lists and repeated fields,
// Location helpers, and the URL encoding of query values.
#include "FuzzCheck.h"

#include "lumora/http/HttpHeaders.h"
#include "lumora/http/HttpUtils.h"
#include "lumora/http/UriException.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using namespace lumora::http;

bool isAscii(const std::string& text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// The input's lines as Set-Cookie fields.
HeaderList setCookieLines(const std::string& text)
{
    HeaderList headers;
    std::size_t begin = 0;
    while (begin <= text.size()) {
        auto end = text.find('\n', begin);
        if (end == std::string::npos)
            end = text.size();
        headers.emplace_back("Set-Cookie", text.substr(begin, end - begin));
        begin = end + 1;
    }
    return headers;
}

void checkSetCookie(const std::string& value)
{
    const auto [name, cookie] = ParseSetCookie(value);
    if (name.empty())
        return;
    FUZZ_CHECK(name.find('=') == std::string::npos);
    FUZZ_CHECK(value.find(name + "=") != std::string::npos);
    FUZZ_CHECK(cookie.find(';') == std::string::npos);
    FUZZ_CHECK(cookie.empty() || value.find(cookie + ";") != std::string::npos);
}

void checkCookieMap(const std::string& text)
{
    CookieMap cookies;
    ParseSetCookies(setCookieLines(text), cookies);
    const auto serialized = serializeCookies(cookies);
    for (const auto& [name, value] : cookies) {
        FUZZ_CHECK(!value.empty()); // an empty value removes the name
        FUZZ_CHECK(name.find('=') == std::string::npos);
        FUZZ_CHECK(serialized.find(name + "=" + value) != std::string::npos);
    }
    for (const auto& [name, value] : ParseCookieString(text)) {
        FUZZ_CHECK(name.find('=') == std::string::npos);
        FUZZ_CHECK(value.find(';') == std::string::npos);
    }
}

void checkContentRange(const std::string& value)
{
    const auto range = ParseContentRange({{"Content-Range", value}});
    const auto unsatisfied = ParseUnsatisfiedRange({{"Content-Range", value}});
    // The field is read whole: sent twice, it is no range of either form.
    FUZZ_CHECK(!ParseContentRange({{"Content-Range", value}, {"Content-Range", value}}).valid);
    FUZZ_CHECK(!ParseUnsatisfiedRange({{"Content-Range", value}, {"Content-Range", value}}));
    if (range.valid || unsatisfied) {
        FUZZ_CHECK(!(range.valid && unsatisfied));
        // The unit in any case and one space, then digits, "-", "/" and "*"
        // alone; whitespace only around the value.
        const auto begin = value.find_first_not_of(" \t");
        const auto end = value.find_last_not_of(" \t") + 1;
        FUZZ_CHECK(end - begin > 6);
        std::string unit = value.substr(begin, 6);
        for (auto& c : unit)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        FUZZ_CHECK(unit == "bytes ");
        FUZZ_CHECK(value.substr(begin + 6, end - begin - 6).find_first_not_of(
                       range.valid ? "0123456789-/" : "0123456789*/") == std::string::npos);
    }
    const auto length = ReadContentLength({{"Content-Length", value}});
    if (length) {
        FUZZ_CHECK(value.find_first_not_of("0123456789, \t") == std::string::npos);
        FUZZ_CHECK(ReadContentLength({{"Content-Length", value}, {"content-length", value}}) == length);
    }
    if (!range.valid)
        return;
    // Leading zeros come before the digits, so each number's text is there.
    FUZZ_CHECK(value.find(std::to_string(range.first) + "-") != std::string::npos);
    FUZZ_CHECK(value.find(std::to_string(range.last) + "/") != std::string::npos);
    FUZZ_CHECK(value.find(std::to_string(range.total)) != std::string::npos);
    const auto number = GetHeaderNumber({{"Content-Length", value}}, "content-length");
    FUZZ_CHECK(!number || value.find_first_not_of("+0123456789") == std::string::npos);
}

// A list is read whole or not at all: its tokens are runs of token bytes of
// the text, and the list sent as two fields reads as both lists.
void checkTokenList(const std::string& value)
{
    const auto tokens = ReadTokenList(value);
    const HeaderList twice{{"Content-Encoding", value}, {"content-encoding", value}};
    const auto joined = GetJoinedHeaderValues(twice, "CONTENT-ENCODING");
    const auto both = ReadTokenList(joined);
    FUZZ_CHECK(tokens.has_value() == both.has_value());
    if (!tokens)
        return;
    FUZZ_CHECK(both->size() == 2 * tokens->size());
    for (const auto token : *tokens) {
        FUZZ_CHECK(!token.empty());
        FUZZ_CHECK(token.find_first_of(" \t,;\"()") == std::string_view::npos);
        FUZZ_CHECK(token.data() >= value.data() && token.data() + token.size() <= value.data() + value.size());
    }
}

void checkUrlText(const std::string& value)
{
    FUZZ_CHECK(UrlDecode(UrlEncode(value)) == value);
    const auto escaped = EscapeNonAscii(value);
    FUZZ_CHECK(isAscii(escaped));
    std::size_t wide = 0;
    for (const char c : value)
        wide += static_cast<unsigned char>(c) >= 0x80;
    FUZZ_CHECK(escaped.size() == value.size() + 2 * wide);
    if (IsAbsoluteUrl(value))
        FUZZ_CHECK(value.compare(0, 7, "http://") == 0 || value.compare(0, 8, "https://") == 0);
    (void)ParseQuery(value);
    (void)GetLocation({{"Location", value}});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkSetCookie(text);
    checkCookieMap(text);
    checkContentRange(text);
    checkTokenList(text);
    checkUrlText(text);
    return 0;
}

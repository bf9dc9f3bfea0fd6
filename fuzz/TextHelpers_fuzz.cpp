// The text helpers that take feed and server text: HTML entities, hex and
// backslash escapes, URL rewrites, and the trimming and splitting helpers.
#include "FuzzCheck.h"

#include "lumora/Text.h"
#include "lumora/http/HttpUtils.h"
#include "lumora/http/TextHelpers.h"
#include "lumora/http/UriException.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace {

using namespace lumora::http;

// Every decoder replaces a reference by at most as many bytes as it took.
void checkDecoders(const std::string& text)
{
    for (auto decode : {&DecodeDecimalEntities, &DecodeNamedEntities, &DecodeHexEscapes, &UnescapeBackslashes})
        FUZZ_CHECK(decode(text).size() <= text.size());
    for (auto decode : {&DecodeHexEntities, &DecodeHtmlEntities}) {
        try {
            FUZZ_CHECK(decode(text).size() <= text.size());
        } catch (const std::out_of_range&) {
            // A hex value beyond 32 bits, as unescapeHexCodes documents.
        }
    }
    FUZZ_CHECK(lumora::unescapeUnicode(text).size() <= text.size());
}

void checkUrlRewrites(const std::string& text)
{
    const int kind = ClassifyHref(text);
    FUZZ_CHECK(kind >= 0 && kind <= 2);
    FUZZ_CHECK(kind != 0 || IsAbsoluteUrl(text));
    FUZZ_CHECK(ToMobileHost(text).size() <= text.size());
    FUZZ_CHECK(ToDesktopHost(text).size() <= text.size() + 2);
    FUZZ_CHECK(FixProtocolRelativeUrl(text).size() <= text.size() + 6);
    try {
        (void)ParentUrl(text);
    } catch (const UriException&) {
    }
}

// Pieces are taken from the text in order and are never longer than it.
void checkSplitting(const std::string& text)
{
    for (const int mode : {0, 1}) {
        std::size_t at = 0;
        for (const auto& piece : lumora::split(text, ",", mode)) {
            FUZZ_CHECK(mode == 1 || !piece.empty());
            const auto found = text.find(piece, at);
            FUZZ_CHECK(found != std::string::npos);
            at = found + piece.size();
        }
        // The text is trimmed before it is cut; the pieces are not.
        const auto pieces = lumora::splitTrimmed(text, std::string(";&"), mode);
        for (const auto& piece : pieces)
            FUZZ_CHECK(piece.size() <= text.size());
        FUZZ_CHECK(pieces.empty() || pieces.front().empty() || pieces.front().front() != ' ');
        FUZZ_CHECK(pieces.empty() || pieces.back().empty() || pieces.back().back() != ' ');
    }
    FUZZ_CHECK(lumora::shortenText(text, 16).size() <= 16 + 5);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkDecoders(text);
    checkUrlRewrites(text);
    checkSplitting(text);
    return 0;
}

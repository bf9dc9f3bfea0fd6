// The emoji splitter on any text: every piece is the text of an emoji of the
// table, and the pieces occur in the (well-formed part of the) input in order.
#include "FuzzCheck.h"

#include "emoji/Emoji.h"

#include <QString>

#include <boost/locale/encoding_utf.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// The table's text of an emoji may carry the variation selector U+FE0F where
// the input left it out; the order is compared without it.
std::string withoutVariationSelector(std::string text)
{
    static const std::string selector = "\xEF\xB8\x8F";
    for (auto at = text.find(selector); at != std::string::npos; at = text.find(selector, at))
        text.erase(at, selector.size());
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool initialized = (Emoji::Init(), true);
    (void)initialized;

    const std::string text(reinterpret_cast<const char*>(data), size);
    // The splitter drops malformed UTF-8 as utf_to_utf's default method
    // does (with the byte that broke a sequence); the pieces are in order in
    // what remains.
    const std::string bare = withoutVariationSelector(boost::locale::conv::utf_to_utf<char>(text));
    std::size_t at = 0;
    for (const auto& piece : Emoji::split(text)) {
        FUZZ_CHECK(!piece.empty());
        const auto barePiece = withoutVariationSelector(piece);
        const auto found = bare.find(barePiece, at);
        FUZZ_CHECK(found != std::string::npos);
        at = found + barePiece.size();

        const QString utf16 = QString::fromStdString(piece);
        int length = 0;
        const auto* entry = Emoji::find(utf16.constData(), utf16.constData() + utf16.size(), &length);
        FUZZ_CHECK(entry != nullptr);
        FUZZ_CHECK(length == utf16.size());
        FUZZ_CHECK(entry->text == utf16);
    }
    return 0;
}

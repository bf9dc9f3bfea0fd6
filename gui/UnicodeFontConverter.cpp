/*
 * Restyles letters by arithmetic on code points: a styled alphabet is a block of 52 consecutive
 * positions, A to Z then a to z, so a letter keeps its offset and the block's start changes. A
 * setter stores its attribute and gives convert a function that replaces it in each letter's own
 * font. convert passes the new text to setText, which calls recognise to read all three attributes
 * back from the letters. The work is done on UCS-4, because the letters in the styled blocks take
 * two UTF-16 units each in a QString.
 */
#include "gui/UnicodeFontConverter.h"

#include <QVector>

#include <array>
#include <optional>
#include <utility>

namespace Gui {
namespace {

using Family = UnicodeFontConverter::FontFamily;
using Style = UnicodeFontConverter::Style;
using Weight = UnicodeFontConverter::Weight;

constexpr char32_t plainStart = 0x41;
constexpr char32_t scriptStart = 0x1D49C;
constexpr char32_t italicStart = 0x1D434;
constexpr char32_t italicSmallH = 0x210E;
constexpr uint plainGap = 6; // the characters between Z and a

struct Block {
    char32_t start;
    Family family;
    Style style;
    Weight weight;
};

// In search order; the plain letters first.
constexpr std::array<Block, 10> blocks{{
    {plainStart, UnicodeFontConverter::Serif, UnicodeFontConverter::NormalStyle, UnicodeFontConverter::NormalWeight},
    {0x1D400, UnicodeFontConverter::Serif, UnicodeFontConverter::NormalStyle, UnicodeFontConverter::BoldWeight},
    {scriptStart, UnicodeFontConverter::Serif, UnicodeFontConverter::CursiveStyle, UnicodeFontConverter::NormalWeight},
    {0x1D4D0, UnicodeFontConverter::Serif, UnicodeFontConverter::CursiveStyle, UnicodeFontConverter::BoldWeight},
    {italicStart, UnicodeFontConverter::Serif, UnicodeFontConverter::ItalicStyle, UnicodeFontConverter::NormalWeight},
    {0x1D468, UnicodeFontConverter::Serif, UnicodeFontConverter::ItalicStyle, UnicodeFontConverter::BoldWeight},
    {0x1D5A0, UnicodeFontConverter::SansSerif, UnicodeFontConverter::NormalStyle, UnicodeFontConverter::NormalWeight},
    {0x1D5D4, UnicodeFontConverter::SansSerif, UnicodeFontConverter::NormalStyle, UnicodeFontConverter::BoldWeight},
    {0x1D608, UnicodeFontConverter::SansSerif, UnicodeFontConverter::ItalicStyle, UnicodeFontConverter::NormalWeight},
    {0x1D63C, UnicodeFontConverter::SansSerif, UnicodeFontConverter::ItalicStyle, UnicodeFontConverter::BoldWeight},
}};

// Reserved positions of the script and italic blocks and the letterlike
// characters that stand in for them.
constexpr std::array<std::pair<char32_t, char32_t>, 12> holes{{
    {0x1D49D, 0x212C}, {0x1D4A0, 0x2130}, {0x1D4A1, 0x2131}, {0x1D4A3, 0x210B},
    {0x1D4A4, 0x2110}, {0x1D4A7, 0x2112}, {0x1D4A8, 0x2133}, {0x1D4AD, 0x211B},
    {0x1D4BA, 0x212F}, {0x1D4BC, 0x210A}, {0x1D4C4, 0x2134}, {0x1D455, 0x210E},
}};

std::optional<char32_t> letterlikeFor(char32_t position)
{
    for (const auto& [hole, letterlike] : holes) {
        if (hole == position)
            return letterlike;
    }
    return std::nullopt;
}

// The inverse of letterlikeFor: U+212C, script B, gives back its reserved position 0x1D49D, from
// which an offset can be counted.
std::optional<char32_t> positionOf(char32_t letterlike)
{
    for (const auto& [hole, character] : holes) {
        if (character == letterlike)
            return hole;
    }
    return std::nullopt;
}

const Block* blockOf(char32_t code)
{
    // The plain letters are two ranges and not one run of 52, so block 0 is tested apart and the
    // loop starts at 1.
    if ((code >= 0x41 && code <= 0x5A) || (code >= 0x61 && code <= 0x7A))
        return &blocks[0];
    for (std::size_t i = 1; i < blocks.size(); ++i) {
        if (code >= blocks[i].start && code <= blocks[i].start + 51)
            return &blocks[i];
    }
    // Must come before the positionOf test: italic h shares the table with the script letters and
    // would be taken for one of them.
    if (code == italicSmallH)
        return &blocks[4];
    if (positionOf(code))
        return &blocks[2];
    return nullptr;
}

// The start of the block for a family, style and weight; none for values
// outside the enumerations.
std::optional<char32_t> targetStart(int family, int style, int weight)
{
    // Indexed by family, style and weight. Both families share the script blocks, so a sans-serif
    // letter made cursive loses its family: recognise then finds Serif, and leaving the cursive
    // style gives serif letters.
    static constexpr char32_t table[2][3][2] = {
        {{plainStart, 0x1D400}, {scriptStart, 0x1D4D0}, {italicStart, 0x1D468}},
        {{0x1D5A0, 0x1D5D4}, {scriptStart, 0x1D4D0}, {0x1D608, 0x1D63C}},
    };
    if (family < 0 || family > 1 || style < 0 || style > 2 || weight < 0 || weight > 1)
        return std::nullopt;
    return table[family][style][weight];
}

// The letter at the same offset of the target block; letters of no known
// block, and letters without a target, stay.
char32_t restyled(char32_t code, int family, int style, int weight)
{
    const Block* source = blockOf(code);
    if (!source)
        return code;
    const std::optional<char32_t> target = targetStart(family, style, weight);
    if (!target)
        return code;
    // A letterlike character first goes back to its reserved position: italic h, U+210E, gives
    // 0x1D455 - 0x1D434 = 33, and bold h is 0x1D400 + 33 = 0x1D421. Without this the unsigned
    // subtraction would wrap.
    uint offset = positionOf(code).value_or(code) - source->start;
    // Plain a is 0x61 - 0x41 = 32 and becomes 26, the offset of small a in the styled blocks.
    if (source->start == plainStart && offset > 25)
        offset -= plainGap;
    char32_t result = *target + offset;
    // Puts the gap back for plain small letters: offset 33 gives 0x41 + 33 + 6 = 0x68, h.
    if (*target == plainStart && offset > 25)
        result += plainGap;
    // Script e would land on the reserved 0x1D4BA and becomes U+212F.
    return letterlikeFor(result).value_or(result);
}

} // namespace

UnicodeFontConverter::UnicodeFontConverter(QObject* parent) : QObject(parent)
{
}

UnicodeFontConverter::FontFamily UnicodeFontConverter::fontFamily() const
{
    return m_fontFamily;
}

UnicodeFontConverter::Style UnicodeFontConverter::style() const
{
    return m_style;
}

UnicodeFontConverter::Weight UnicodeFontConverter::weight() const
{
    return m_weight;
}

QString UnicodeFontConverter::text() const
{
    return m_text;
}

bool UnicodeFontConverter::isSupported() const
{
    return m_supported;
}

void UnicodeFontConverter::setFontFamily(FontFamily family)
{
    if (family == m_fontFamily)
        return;
    m_fontFamily = family;
    // Emitted before the conversion, so directly called handlers still see the old text.
    emit fontFamilyChanged();
    convert([family](const Block& letter) { return Font{family, letter.style, letter.weight}; });
}

void UnicodeFontConverter::setStyle(Style style)
{
    if (style == m_style)
        return;
    m_style = style;
    emit styleChanged();
    convert([style](const Block& letter) { return Font{letter.family, style, letter.weight}; });
}

void UnicodeFontConverter::setWeight(Weight weight)
{
    if (weight == m_weight)
        return;
    m_weight = weight;
    emit weightChanged();
    // Family and style come from each letter and not from the members, so a text of mixed styles
    // keeps its mix.
    convert([weight](const Block& letter) { return Font{letter.family, letter.style, weight}; });
}

void UnicodeFontConverter::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged();

    // One letter of a known block is enough; an empty text, or one of digits alone, is not
    // supported.
    bool supported = false;
    for (const uint code : m_text.toUcs4()) {
        if (blockOf(code)) {
            supported = true;
            break;
        }
    }
    if (supported != m_supported) {
        m_supported = supported;
        emit isSupportedChanged();
    }
    recognise();
}

template <class Retarget>
void UnicodeFontConverter::convert(Retarget retarget)
{
    if (m_text.isEmpty())
        return;
    QVector<uint> codes = m_text.toUcs4();
    for (uint& code : codes) {
        const Block* letter = blockOf(code);
        if (!letter)
            continue;
        const Font font = retarget(*letter);
        code = restyled(code, font.family, font.style, font.weight);
    }
    // When no letter changed, setText returns at once and the attribute stays as the setter stored
    // it; otherwise recognise sets it from the new text.
    setText(QString::fromUcs4(codes.constData(), codes.size()));
    // Emitted even when no letter changed, but not for a text set directly through setText.
    emit textFontChanged();
}

// The first styled letter gives each attribute; an attribute in which a later
// letter differs is mixed and falls back to its first value.
void UnicodeFontConverter::recognise()
{
    Font font{Serif, NormalStyle, NormalWeight};
    const Block* first = nullptr;
    bool familyMixed = false, styleMixed = false, weightMixed = false;
    for (const uint code : m_text.trimmed().toUcs4()) {
        const Block* letter = blockOf(code);
        if (!letter)
            continue;
        if (!first) {
            first = letter;
            font = Font{letter->family, letter->style, letter->weight};
            continue;
        }
        // For a sans-serif bold A followed by a serif bold italic B, the family falls back to
        // Serif and the style to NormalStyle, while the weight stays BoldWeight.
        if (!familyMixed && letter->family != font.family) {
            font.family = Serif;
            familyMixed = true;
        }
        if (!styleMixed && letter->style != font.style) {
            font.style = NormalStyle;
            styleMixed = true;
        }
        if (!weightMixed && letter->weight != font.weight) {
            font.weight = NormalWeight;
            weightMixed = true;
        }
        if (familyMixed && styleMixed && weightMixed)
            break;
    }
    m_fontFamily = font.family;
    m_style = font.style;
    m_weight = font.weight;
    // Emitted without comparing old and new values, so each newly stored text announces all three.
    emit fontFamilyChanged();
    emit styleChanged();
    emit weightChanged();
}

} // namespace Gui

/*
 * Checks a converter that restyles Latin letters by replacing them with the Unicode mathematical
 * alphabets. Data flows both ways: setText derives family, style and weight from the letters it is
 * given, while writing one of these attributes rewrites the letters of the current text. Expected
 * texts are built from code points, and signals are logged in the order they arrive, since
 * listeners depend on both number and order. Characters that are not letters pass through
 * unchanged.
 */
#include "gui/UnicodeFontConverter.h"

#include "SignalCounter.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Converter = Gui::UnicodeFontConverter;
using lumora::test::SignalCounter;

namespace {

// Most styled letters lie above U+FFFF and take two QChars each, so they are built from UCS-4 and
// not from single QChars. The codes are copied because fromUcs4 is given uint here and not
// char32_t.
QString fromCodes(std::initializer_list<char32_t> codes)
{
    std::vector<uint> ucs4(codes.begin(), codes.end());
    return QString::fromUcs4(ucs4.data(), int(ucs4.size()));
}

struct Font {
    Converter::FontFamily family;
    Converter::Style style;
    Converter::Weight weight;
};

// Compares the three attributes together, because a write to one may change another; the label
// names the table row in a failure.
void expectFont(const Converter& converter, const Font& font, const std::string& label)
{
    EXPECT_EQ(converter.fontFamily(), font.family) << label;
    EXPECT_EQ(converter.style(), font.style) << label;
    EXPECT_EQ(converter.weight(), font.weight) << label;
}

// Records signal names in one shared list, so a test can check the order across different signals
// and not just their counts. Create it after the setup writes whose signals should not appear in
// the log.
struct SignalLog {
    explicit SignalLog(Converter& converter)
    {
        record(converter, &Converter::fontFamilyChanged, "family");
        record(converter, &Converter::styleChanged, "style");
        record(converter, &Converter::weightChanged, "weight");
        record(converter, &Converter::textChanged, "text");
        record(converter, &Converter::textFontChanged, "textFont");
        record(converter, &Converter::isSupportedChanged, "supported");
    }
    template <class Signal>
    void record(Converter& converter, Signal signal, std::string name)
    {
        // The name is captured by value because the parameter is gone when the signal arrives.
        // Using context as the receiver ends the connections with the log, so a converter that
        // lives longer does not call into a destroyed object.
        QObject::connect(&converter, signal, &context, [this, name] { entries.push_back(name); });
    }
    QObject context;
    std::vector<std::string> entries;
};

// What recognition yields for ordinary letters, for a text without letters and for mixed letters
// that share no attribute.
const Font plain{Converter::Serif, Converter::NormalStyle, Converter::NormalWeight};

} // namespace

TEST(UnicodeFontConverter, HelloBecomesBold)
{
    Converter converter;
    converter.setText("Hello");
    EXPECT_TRUE(converter.isSupported());
    SignalLog log(converter);
    converter.setWeight(Converter::BoldWeight);
    // A bold letter is the block start 0x1D400 plus its place, with small letters after the 26
    // capitals. H is 7, giving 0x1D407; e is 26 + 4 = 30, giving 0x1D41E.
    EXPECT_EQ(converter.text(), fromCodes({0x1D407, 0x1D41E, 0x1D425, 0x1D425, 0x1D428}));
    EXPECT_TRUE(converter.isSupported());
    // One write gives one textFont signal, however many letters change. It comes last, after the
    // attribute's own signal, so a listener to it sees the finished state.
    EXPECT_EQ(std::count(log.entries.begin(), log.entries.end(), "textFont"), 1);
    EXPECT_EQ(log.entries.front(), "weight");
    EXPECT_EQ(log.entries.back(), "textFont");
    expectFont(converter, {Converter::Serif, Converter::NormalStyle, Converter::BoldWeight}, "bold");
}

TEST(UnicodeFontConverter, ScriptUsesLetterlikeHolesBothWays)
{
    Converter converter;
    converter.setText("Bob");
    converter.setStyle(Converter::CursiveStyle);
    // Unicode leaves gaps in the script block for letters it had encoded earlier. B would be
    // 0x1D49C + 1 but is U+212C, and o is U+2134; b follows the rule with 0x1D49C + 27 = 0x1D4B7.
    EXPECT_EQ(converter.text(), fromCodes({0x212C, 0x2134, 0x1D4B7}));
    expectFont(converter, {Converter::Serif, Converter::CursiveStyle, Converter::NormalWeight}, "script");
    // The way back must map the two exceptions as well, or B and o would stay in script.
    converter.setStyle(Converter::NormalStyle);
    EXPECT_EQ(converter.text(), "Bob");
}

TEST(UnicodeFontConverter, ItalicSmallH)
{
    Converter converter;
    converter.setText("h");
    converter.setStyle(Converter::ItalicStyle);
    // Italic small h is the one gap in this block: 0x1D434 + 26 + 7 = 0x1D455 is unassigned, and
    // U+210E takes its place.
    EXPECT_EQ(converter.text(), fromCodes({0x210E}));

    // A fresh converter has no earlier state, so the italic style it reports can come from the
    // character alone.
    Converter recognising;
    recognising.setText(fromCodes({0x210E}));
    expectFont(recognising, {Converter::Serif, Converter::ItalicStyle, Converter::NormalWeight}, "U+210E");
}

TEST(UnicodeFontConverter, SansSerifScriptUsesSerifScript)
{
    Converter converter;
    converter.setText("a");
    converter.setFontFamily(Converter::SansSerif);
    EXPECT_EQ(converter.text(), fromCodes({0x1D5BA}));
    converter.setStyle(Converter::CursiveStyle);
    // Unicode has no sans-serif script alphabet, so the serif one is used: 0x1D49C + 26 = 0x1D4B6.
    // The family property follows the letters and goes back to Serif.
    EXPECT_EQ(converter.text(), fromCodes({0x1D4B6}));
    EXPECT_EQ(converter.fontFamily(), Converter::Serif);
}

TEST(UnicodeFontConverter, RecognitionTable)
{
    struct Case {
        const char* name;
        QString text;
        Font expected;
        bool supported;
    };
    // An attribute is reported when all letters share it and falls back to its plain value when
    // they differ: sans-serif normal with sans-serif bold keeps SansSerif but gives NormalWeight.
    // Characters that are not letters have no say, and a text without any letter is unsupported.
    const std::vector<Case> cases{
        {"plain", "abc", plain, true},
        {"between Z and a, digits, spaces, Cyrillic", QString::fromUtf8("[\\]^_` 123 жз"), plain, false},
        {"blank", "   ", plain, false},
        {"bold", fromCodes({0x1D400, 0x1D401}), {Converter::Serif, Converter::NormalStyle, Converter::BoldWeight}, true},
        {"plain with bold italic", fromCodes({0x41, 0x1D468}), plain, true},
        {"sans-serif normal and bold share the family", fromCodes({0x1D5A0, 0x1D5D5}),
         {Converter::SansSerif, Converter::NormalStyle, Converter::NormalWeight}, true},
        {"all mixed", fromCodes({0x1D5A0, 0x1D63D, 0x42}), plain, true},
        {"bold script", fromCodes({0x1D4D0}), {Converter::Serif, Converter::CursiveStyle, Converter::BoldWeight}, true},
        {"script letterlike", fromCodes({0x2133}), {Converter::Serif, Converter::CursiveStyle, Converter::NormalWeight}, true},
        {"sans-serif bold italic", fromCodes({0x1D63C}),
         {Converter::SansSerif, Converter::ItalicStyle, Converter::BoldWeight}, true},
    };
    for (const Case& c : cases) {
        Converter converter;
        // Starts from bold so that a plain result proves the new text reset the weight, also for
        // texts without letters.
        converter.setWeight(Converter::BoldWeight);
        SignalLog log(converter);
        converter.setText(c.text);
        expectFont(converter, c.expected, c.name);
        EXPECT_EQ(converter.isSupported(), c.supported) << c.name;
        // All three attributes are announced after every new text.
        EXPECT_EQ(std::count(log.entries.begin(), log.entries.end(), "family"), 1) << c.name;
        // Holds also for the rows that end bold, where the weight has the same value before and
        // after.
        EXPECT_EQ(std::count(log.entries.begin(), log.entries.end(), "weight"), 1) << c.name;
    }
}

TEST(UnicodeFontConverter, NonLettersNeverChange)
{
    const QString text = QString::fromUtf8("[\\]^_` 0123 жз ✓");
    Converter converter;
    converter.setText(QString::fromUtf8("x ") + text);
    converter.setWeight(Converter::BoldWeight);
    // The leading x proves that restyling took place: 0x1D400 + 26 + 23 = 0x1D431. The rest,
    // including digits and Cyrillic, stays as it was.
    EXPECT_EQ(converter.text(), fromCodes({0x1D431}) + " " + text);
}

TEST(UnicodeFontConverter, AttributeWriteOnEmptyTextChangesOnlyThatProperty)
{
    Converter converter;
    SignalLog log(converter);
    converter.setStyle(Converter::ItalicStyle);
    // With no letters to rewrite, neither text nor textFont is announced. The attribute itself is
    // kept, and writing the same value again is silent.
    EXPECT_EQ(log.entries, std::vector<std::string>{"style"});
    EXPECT_EQ(converter.style(), Converter::ItalicStyle);
    EXPECT_TRUE(converter.text().isEmpty());
    log.entries.clear();
    converter.setStyle(Converter::ItalicStyle);
    EXPECT_TRUE(log.entries.empty());
}

TEST(UnicodeFontConverter, SameTextAgainDoesNothing)
{
    Converter converter;
    converter.setText("abc");
    SignalLog log(converter);
    converter.setProperty("text", "abc");
    EXPECT_TRUE(log.entries.empty());
}

// QML may write any number: one just past either end of an enumeration
// restyles nothing.
TEST(UnicodeFontConverter, ValueOutsideEnumerationLeavesTextUnchanged)
{
    // Weight and family have two values each and style has three, so 2, 2 and 3 are the first
    // numbers past the end, and -1 lies just before the start. The lambdas capture nothing and
    // therefore convert to plain function pointers.
    const struct {
        const char* name;
        void (*write)(Converter&);
    } cases[] = {
        {"weight 7", [](Converter& c) { c.setWeight(static_cast<Converter::Weight>(7)); }},
        {"weight 2", [](Converter& c) { c.setWeight(static_cast<Converter::Weight>(2)); }},
        {"weight -1", [](Converter& c) { c.setWeight(static_cast<Converter::Weight>(-1)); }},
        {"style 3", [](Converter& c) { c.setStyle(static_cast<Converter::Style>(3)); }},
        {"style -1", [](Converter& c) { c.setStyle(static_cast<Converter::Style>(-1)); }},
        {"family 2", [](Converter& c) { c.setFontFamily(static_cast<Converter::FontFamily>(2)); }},
        {"family -1", [](Converter& c) { c.setFontFamily(static_cast<Converter::FontFamily>(-1)); }},
    };
    for (const auto& c : cases) {
        Converter converter;
        converter.setText("Hello");
        c.write(converter);
        EXPECT_EQ(converter.text(), "Hello") << c.name;
    }
}

// Goes through all 12 combinations and back to plain. The sentence contains every letter of the
// alphabet, so the letters with exceptional code points are covered too, and sans-serif with
// script is included although it ends up as serif.
TEST(UnicodeFontConverter, RoundTripThroughEveryBlock)
{
    const QString original = "The quick brown fox jumps over the lazy dog";
    for (auto family : {Converter::Serif, Converter::SansSerif}) {
        for (auto style : {Converter::NormalStyle, Converter::CursiveStyle, Converter::ItalicStyle}) {
            for (auto weight : {Converter::NormalWeight, Converter::BoldWeight}) {
                Converter converter;
                converter.setText(original);
                converter.setFontFamily(family);
                converter.setStyle(style);
                converter.setWeight(weight);
                converter.setFontFamily(Converter::Serif);
                converter.setStyle(Converter::NormalStyle);
                converter.setWeight(Converter::NormalWeight);
                // After the return to plain the text must match exactly; a letter missing from
                // either direction of the mapping would show here.
                EXPECT_EQ(converter.text(), original) << family << style << weight;
            }
        }
    }
}

// The first and last capital and small letter of each styled block, and back.
TEST(UnicodeFontConverter, EveryBlockFromItsFirstToItsLastLetter)
{
    // Serif normal is plain ASCII and sans-serif script shares the serif one, which leaves nine
    // blocks with a start of their own.
    const struct {
        Font font;
        char32_t start;
    } blocks[] = {
        {{Converter::Serif, Converter::NormalStyle, Converter::BoldWeight}, 0x1D400},
        {{Converter::Serif, Converter::CursiveStyle, Converter::NormalWeight}, 0x1D49C},
        {{Converter::Serif, Converter::CursiveStyle, Converter::BoldWeight}, 0x1D4D0},
        {{Converter::Serif, Converter::ItalicStyle, Converter::NormalWeight}, 0x1D434},
        {{Converter::Serif, Converter::ItalicStyle, Converter::BoldWeight}, 0x1D468},
        {{Converter::SansSerif, Converter::NormalStyle, Converter::NormalWeight}, 0x1D5A0},
        {{Converter::SansSerif, Converter::NormalStyle, Converter::BoldWeight}, 0x1D5D4},
        {{Converter::SansSerif, Converter::ItalicStyle, Converter::NormalWeight}, 0x1D608},
        {{Converter::SansSerif, Converter::ItalicStyle, Converter::BoldWeight}, 0x1D63C},
    };
    for (const auto& block : blocks) {
        const std::string label = std::to_string(block.start);
        Converter converter;
        converter.setText("AZaz");
        converter.setFontFamily(block.font.family);
        converter.setStyle(block.font.style);
        converter.setWeight(block.font.weight);
        // Capitals take offsets 0 to 25 and small letters 26 to 51, so for 0x1D400 the four are
        // 0x1D400, 0x1D419, 0x1D41A and 0x1D433. None of these letters has an exceptional code
        // point, so the plain sum holds in each block.
        EXPECT_EQ(converter.text(), fromCodes({block.start, block.start + 25, block.start + 26, block.start + 51}))
            << label;
        expectFont(converter, block.font, label);

        // Returning one attribute at a time passes through other blocks on the way, so the letters
        // must be recognised again at each step.
        converter.setFontFamily(Converter::Serif);
        converter.setStyle(Converter::NormalStyle);
        converter.setWeight(Converter::NormalWeight);
        EXPECT_EQ(converter.text(), "AZaz") << label;
    }
}

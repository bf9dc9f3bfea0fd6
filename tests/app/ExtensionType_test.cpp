// Type numbering: suffixes to types, types to engine image formats.
#include "picture/ExtensionType.h"

#include "TestTranslator.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// One table drives both lookups: type is the answer expected for the name taken as a suffix, and
// NamesMapToTypes overrides it for the label rows.
struct NameCase {
    const char* name;
    int type;
};

// Matching ignores case but does not trim: "jPeG" is Jpeg, while "png " with its trailing blank is
// Unknown, as is the empty name.
const NameCase nameCases[] = {
    {"PNG", ViewModel::Png},
    {"png", ViewModel::Png},
    {"jpg", ViewModel::Jpeg},
    {"JPEG", ViewModel::Jpeg},
    {"jPeG", ViewModel::Jpeg},
    {"webp", ViewModel::Webp},
    {"WEBP", ViewModel::Webp},
    {"pdf", ViewModel::Pdf},
    {"heic", ViewModel::Heic},
    {"HEIF", ViewModel::Heic},
    // The output menu's label is no suffix.
    {"Same as Input", ViewModel::Unknown},
    {"same as input", ViewModel::Unknown},
    {"txt", ViewModel::Unknown},
    {"", ViewModel::Unknown},
    {"png ", ViewModel::Unknown},
    {"tiff", ViewModel::Unknown},
};

// The input suffix counts only when type is SameAsInput: Png with "jpg" still gives 1, PNG's
// number, not JPEG's 0.
struct FormatCase {
    int type;
    const char* input;
    int format;
};

// 4 is the answer for Pdf and also the fallback for whatever has no image format: Unknown, numbers
// outside the enum such as 42 and -1, and SameAsInput with "bmp" or no suffix.
const FormatCase formatCases[] = {
    {ViewModel::Png, "", 1},
    {ViewModel::Jpeg, "", 0},
    {ViewModel::Webp, "", 2},
    {ViewModel::Heic, "", 3},
    {ViewModel::Pdf, "", 4},
    {ViewModel::Unknown, "", 4},
    {42, "png", 4},
    {-1, "png", 4},
    {ViewModel::SameAsInput, "JPG", 0},
    {ViewModel::SameAsInput, "png", 1},
    {ViewModel::SameAsInput, "webp", 2},
    {ViewModel::SameAsInput, "heif", 3},
    {ViewModel::SameAsInput, "pdf", 4},
    {ViewModel::SameAsInput, "bmp", 4},
    {ViewModel::SameAsInput, "", 4},
    {ViewModel::Png, "jpg", 1},
};

} // namespace

TEST(ExtensionType, SuffixesMapToTypes)
{
    for (const auto& c : nameCases)
        EXPECT_EQ(ViewModel::extensionTypeFromSuffix(QString::fromUtf8(c.name)), c.type) << c.name;
}

// The menu's names: the format names and the translated label.
TEST(ExtensionType, NamesMapToTypes)
{
    for (const auto& c : nameCases) {
        const QString name = QString::fromUtf8(c.name);
        // Both spellings of the label are Unknown in the table, yet as menu names they must give
        // SameAsInput, so the expectation is switched here. This holds only while no translator is
        // installed.
        const bool label = name.compare(QStringLiteral("same as input"), Qt::CaseInsensitive) == 0;
        EXPECT_EQ(ViewModel::extensionTypeFromName(name), label ? ViewModel::SameAsInput : c.type) << c.name;
    }
}

TEST(ExtensionType, TypesMapToImageFormats)
{
    for (const auto& c : formatCases)
        EXPECT_EQ(ViewModel::imageFormatFor(c.type, QString::fromUtf8(c.input)), c.format)
            << c.type << " " << c.input;
}

TEST(ExtensionType, TranslatedMenuLabelIsNoSuffix)
{
    lumora::test::TestTranslator translator;
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    EXPECT_EQ(ViewModel::extensionTypeFromSuffix(QStringLiteral("Wie Eingabe")), ViewModel::Unknown);
    EXPECT_EQ(ViewModel::extensionTypeFromSuffix(QStringLiteral("wie eingabe")), ViewModel::Unknown);
    EXPECT_EQ(ViewModel::extensionTypeFromSuffix(QStringLiteral("Same as Input")), ViewModel::Unknown);
    EXPECT_EQ(ViewModel::extensionTypeFromSuffix(QStringLiteral("HEIC")), ViewModel::Heic);
    // Taking the translator out brings back the untranslated label, which NamesMapToTypes relies
    // on. The checks above are EXPECT, so a failed one still reaches this line.
    QCoreApplication::removeTranslator(&translator);
}

TEST(ExtensionType, SameAsInputFollowsTheLanguageInForce)
{
    lumora::test::TestTranslator translator;
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    EXPECT_EQ(ViewModel::extensionTypeFromName(QStringLiteral("Wie Eingabe")), ViewModel::SameAsInput);
    // Only the label in the current language is recognised, so the English one becomes an unknown
    // name here, while format names such as HEIC stay the same in every language tested.
    EXPECT_EQ(ViewModel::extensionTypeFromName(QStringLiteral("Same as Input")), ViewModel::Unknown);
    EXPECT_EQ(ViewModel::extensionTypeFromName(QStringLiteral("HEIC")), ViewModel::Heic);
    QCoreApplication::removeTranslator(&translator);
}

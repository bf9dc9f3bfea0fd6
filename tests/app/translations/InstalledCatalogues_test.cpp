// The translator with the program's own catalogues: every family follows the
// chosen language, and plural texts follow each language's rules.

#include "app/AdvancedCompressingSettings.h"
#include "app/Settings.h"
#include "base/SystemLocale.h"
#include "gui/CountryFromGeoNation.h"
#include "gui/Translator.h"

#include "TempDir.h"

#include <QCoreApplication>
#include <QSettings>

#include <gtest/gtest.h>

using Gui::Translator;

// Resource initialisers are declared in the global namespace.
static void initResources()
{
    Q_INIT_RESOURCE(translations);
}

namespace {

// One lookup key for translate(). A text is found only if context, source and comment all match
// its catalogue entry.
struct Text {
    const char* family; // for the failure message
    const char* context;
    const char* source;
    const char* comment;
};

// One shown text of each family that has texts.
const Text familyTexts[] = {
    {"vexaPixshrink", "ViewModel::Settings", "Soft", nullptr},
    {"vexa", "MediaPlayerControls", "Play", nullptr},
    {"Agreement", "AgreementView", "Accept", nullptr},
    {"Base", "QCoreApplication", "%1 d", nullptr},
    {"GuiQml", "Gui::Translator", "System", "language"},
    {"Quilla", "ErrorPopup", "Cancel", nullptr},
};

// Looks the text up in the catalogues installed at the moment of the call, so the result changes
// after each setLanguage.
QString translated(const Text& text)
{
    return QCoreApplication::translate(text.context, text.source, text.comment);
}

// Every case runs in a process of its own: the default locale, the installed
// catalogues and the translator start afresh in each.
class InstalledCataloguesTest : public ::testing::Test {
protected:
    // The names and settings paths must be in place before a test creates the translator, as
    // QSettings takes them into account when an object is constructed. Both formats are pointed at
    // the temporary folder, which keeps the user's real settings out of the test.
    void SetUp() override
    {
        static const bool loaded = [] {
            initResources();
            return true;
        }();
        Q_UNUSED(loaded);
        QCoreApplication::setOrganizationName(QStringLiteral("LumoraTest"));
        QCoreApplication::setApplicationName(QStringLiteral("InstalledCataloguesTest"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(dir_.str()));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(dir_.str()));
        Gui::setGeoNationReader({});
    }
    void TearDown() override
    {
        // The tests create the translator and leave it to the fixture to delete.
        delete Translator::instance();
        Base::SystemLocale::reset();
    }

    // Expects one text per entry of familyTexts, in the same order.
    static void expectTexts(const std::vector<const char*>& expected)
    {
        // The loop indexes both lists together, so their lengths must agree. A failed assertion
        // leaves only this helper, and the calling test goes on.
        ASSERT_EQ(expected.size(), std::size(familyTexts));
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(translated(familyTexts[i]), QString::fromUtf8(expected[i])) << familyTexts[i].family;
    }

    lumora::test::TempDir dir_;
};

} // namespace

// With no language given, the translator follows the system locale: its current language stays
// empty while the default QLocale turns French.
TEST_F(InstalledCataloguesTest, SystemLanguageFrenchLoadsTheFrenchCatalogueOfEveryFamily)
{
    Base::SystemLocale::set(QLocale(QLocale::French, QLocale::France));
    Translator* translator = Translator::create(QStringLiteral("vexaPixshrink"), QString());
    EXPECT_EQ(translator->currentLanguage(), QString());
    EXPECT_EQ(QLocale().language(), QLocale::French);
    expectTexts({"Légère", "Lecture", "Accepter", "%1 j", "Système", "Annuler"});
}

TEST_F(InstalledCataloguesTest, SystemLanguageFinnishKeepsTheProductInEnglish)
{
    // The product has no Finnish catalogue; the other families have.
    Base::SystemLocale::set(QLocale(QLocale::Finnish, QLocale::Finland));
    Translator::create(QStringLiteral("vexaPixshrink"), QString());
    // The product's text, first in the list, stays at its English source "Soft", while the other
    // five are Finnish. The fallback therefore works per family, not for the whole program.
    expectTexts({"Soft", "Toista", "Hyväksy", "%1 pv", "Järjestelmä", "Peruuta"});
}

TEST_F(InstalledCataloguesTest, LanguageOutsideTheListFallsBackToEnglish)
{
    // A German system shows that an unknown code falls back to English and not to the system's
    // language.
    Base::SystemLocale::set(QLocale(QLocale::German, QLocale::Germany));
    Translator* translator = Translator::create(QStringLiteral("vexaPixshrink"), QStringLiteral("xx"));
    EXPECT_EQ(translator->currentLanguage(), QStringLiteral("en"));
    // An option for this run only: the stored choice is not written over.
    EXPECT_FALSE(QSettings().contains(QStringLiteral("locale")));
    // All six texts equal their sources in familyTexts.
    expectTexts({"Soft", "Play", "Accept", "%1 d", "System", "Cancel"});
}

TEST_F(InstalledCataloguesTest, EveryListedLanguageTranslatesTheProductTexts)
{
    Translator* translator = Translator::create(QStringLiteral("vexaPixshrink"), QStringLiteral("de"));
    QStringList languages = translator->availableLanguages();
    languages.sort();
    // The empty entry stands beside 17 language codes. Finnish is absent, as the product has no
    // catalogue for it, and the code is "zh_tw" in lower case here although the catalogue file is
    // named "zh_TW".
    EXPECT_EQ(languages, QStringList({"", "cs", "de", "en", "es", "fr", "hu", "it", "ja", "ko", "nl", "pl", "pt", "ru",
                                      "sv", "tr", "zh", "zh_tw"}));
    for (const QString& language : languages) {
        // English would equal the source text, and the empty entry has no fixed language to
        // expect.
        if (language.isEmpty() || language == QLatin1String("en"))
            continue;
        translator->setLanguage(language, false);
        // Only shows that the text differs from the English source "Soft", so a language where the
        // right word is also "Soft" would need an exception.
        EXPECT_NE(translated(familyTexts[0]), QString::fromUtf8(familyTexts[0].source)) << language.toStdString();
    }
}

// The C++ texts are found under the class names Qt's tr() uses at run time.
TEST_F(InstalledCataloguesTest, ViewModelTextsAreTranslatedUnderTheirClassNames)
{
    Translator::create(QStringLiteral("vexaPixshrink"), QStringLiteral("de"));
    EXPECT_EQ(ViewModel::Settings::tr("Manual"), QStringLiteral("Manuell"));
    EXPECT_EQ(ViewModel::AdvancedCompressingSettings::tr("Coming Soon"), QStringLiteral("Demnächst verfügbar"));
    // This text is stored under the context "QObject", not under a view-model class, so it has to
    // be looked up through QObject.
    EXPECT_EQ(QObject::tr("Same as Input"), QStringLiteral("Wie Original"));
}

// Switches one translator through the languages and has Qt choose the plural form from the number.
TEST_F(InstalledCataloguesTest, PluralTextsFollowTheRulesOfEachLanguage)
{
    struct Case {
        const char* language;
        int n;
        const char* expected;
    };
    // The numbers sit on the edges of each rule. Russian takes the first form for 1 and 21 but not
    // for 11, the second for 3 and 22, and the third for 5 and 11. French counts 0 as singular.
    // Japanese, Turkish and Hungarian have a single form for all numbers.
    const Case cases[] = {
        {"en", 1, "1 day ago"},       {"en", 2, "2 days ago"},      {"de", 1, "vor 1 Tag"},
        {"de", 5, "vor 5 Tagen"},     {"fr", 0, "il y a 0 jour"},   {"fr", 2, "il y a 2 jours"},
        {"ru", 1, "1 день назад"},    {"ru", 3, "3 дня назад"},     {"ru", 5, "5 дней назад"},
        {"ru", 11, "11 дней назад"},  {"ru", 21, "21 день назад"},  {"ru", 22, "22 дня назад"},
        {"pl", 1, "1 dzień temu"},    {"pl", 2, "2 dni temu"},      {"pl", 12, "12 dni temu"},
        {"cs", 1, "před 1 dnem"},     {"cs", 4, "před 4 dny"},      {"cs", 5, "před 5 dny"},
        {"ja", 3, "3 日前"},          {"tr", 3, "3 gün önce"},      {"hu", 3, "3 napja"},
    };
    Translator* translator = Translator::create(QStringLiteral("vexaPixshrink"), QStringLiteral("en"));
    for (const Case& c : cases) {
        translator->setLanguage(QString::fromLatin1(c.language), false);
        // The last argument both selects the form and replaces "%n" in it.
        EXPECT_EQ(QCoreApplication::translate("QCoreApplication", "%n day(s) ago", nullptr, c.n),
                  QString::fromUtf8(c.expected))
            << c.language << " " << c.n;
    }
    // The Polish word for days is "dni" for both 2 and 12, so the cases above can't tell the
    // second form from the third. Minutes can: 22 ends in 2 and gives "minuty", while 25 gives
    // "minut".
    translator->setLanguage(QStringLiteral("pl"), false);
    EXPECT_EQ(QCoreApplication::translate("QCoreApplication", "%n minute(s) ago", nullptr, 22),
              QString::fromUtf8("22 minuty temu"));
    EXPECT_EQ(QCoreApplication::translate("QCoreApplication", "%n minute(s) ago", nullptr, 25),
              QString::fromUtf8("25 minut temu"));
}

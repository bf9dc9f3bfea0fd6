/*
 * Checks how a translator is created from a catalogue family and a locale option, which language
 * it applies, and what it stores and logs. The fixture redirects settings to a temporary
 * directory, fakes a German system locale and clears the region reader, so results do not depend
 * on the machine. A test first prepares the stored locale, system locale or region, then calls
 * create, because the language is chosen there. The effect is read back through a probe text, the
 * default QLocale, the settings key and captured log records. One translator exists at a time:
 * create replaces the former one, and teardown deletes what is left.
 */
#include "gui/CountryFromGeoNation.h"
#include "gui/Translator.h"

#include "base/SystemLocale.h"

#include "LogCapture.h"
#include "SignalCounter.h"
#include "TempDir.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSettings>

#include <gtest/gtest.h>

#include <optional>

using Gui::Translator;
using lumora::test::LogCapture;
using lumora::test::SignalCounter;

// Resource initialisers are declared in the global namespace.
static void initResources()
{
    // Names the resource's initialiser explicitly, because a linker may leave it out of a static
    // library when nothing refers to it, and the catalogues would then not be found.
    Q_INIT_RESOURCE(gui_test_translations);
}

namespace {

// The test catalogues: family "Prod" (the prefix family) in en, de, pt and
// zh_TW, family "Lib" also in fi. Each translates "which" to its own name.
void loadTestCatalogues()
{
    // The initialiser of a function-local static runs once per process, so repeated SetUp calls
    // register the resource a single time.
    static const bool loaded = [] {
        initResources();
        return true;
    }();
    Q_UNUSED(loaded);
}

// Shows which catalogue is active for a family. QCoreApplication::translate returns the source
// text when no installed catalogue has it, so a result of "which" means that none applies to that
// family.
QString which(const char* family)
{
    return QCoreApplication::translate(family, "which");
}

// Every case runs in a process of its own: the default locale, the installed
// catalogues and the translator start afresh in each.
class TranslatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loadTestCatalogues();
        // A default-constructed QSettings builds its location from these two names, so they are
        // set before any helper below touches the settings.
        QCoreApplication::setOrganizationName(QStringLiteral("LumoraTest"));
        QCoreApplication::setApplicationName(QStringLiteral("TranslatorTest"));
        // Both formats are redirected, so the user's own settings are neither read nor changed.
        // setPath has no effect on QSettings objects that already exist, so it has to come before
        // the first one.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(dir_.str()));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(dir_.str()));
        // German is the baseline: a test that expects Prod_de without naming a language gets it
        // from here.
        systemLocale(QLocale(QLocale::German, QLocale::Germany));
        Gui::setGeoNationReader({});
    }
    void TearDown() override
    {
        // Tests that delete their translator themselves leave instance() null, and deleting null
        // does nothing. Tests that keep theirs rely on this line.
        delete Translator::instance();
        Gui::setGeoNationReader({});
        Base::SystemLocale::reset();
    }

    static void systemLocale(const QLocale& locale) { Base::SystemLocale::set(locale); }
    static void storeLocale(const QString& code) { QSettings().setValue(QStringLiteral("locale"), code); }
    // A missing key gives an invalid QVariant, which tells "nothing stored" apart from a stored
    // empty text, the value for following the system.
    static QVariant storedLocale() { return QSettings().value(QStringLiteral("locale")); }

    // A new directory for each test object, so a locale stored by one case cannot reach another.
    lumora::test::TempDir dir_;
};

} // namespace

TEST_F(TranslatorTest, DiscoversLanguagesAndFamiliesFromFileNames)
{
    Translator* translator = Translator::create("Prod", "");
    QStringList languages = translator->availableLanguages();
    ASSERT_FALSE(languages.isEmpty());
    // The empty code stands for the system language and must come first, which is checked before
    // the sort below loses the original order.
    EXPECT_EQ(languages.first(), "");
    languages.sort();
    EXPECT_EQ(languages, QStringList({"", "de", "en", "pt", "zh_tw"}));
    QStringList families = translator->catalogueFamilies();
    families.sort();
    EXPECT_EQ(families, QStringList({"Lib", "Prod"}));
}

TEST_F(TranslatorTest, SystemFollowsFirstSystemLanguage)
{
    Translator* translator = Translator::create("Prod", "");
    EXPECT_EQ(translator->currentLanguage(), "");
    EXPECT_EQ(which("Prod"), "Prod_de");
    EXPECT_EQ(which("Lib"), "Lib_de");
    EXPECT_EQ(QLocale().name(), "de_DE");
    EXPECT_EQ(storedLocale(), QVariant(QString()));
    EXPECT_EQ(translator->languageList()->index(), 0);
}

// Each family takes the system language's catalogue, else English. The
// language is the locale name's first part: Filipino ("fil") is no Finnish.
TEST_F(TranslatorTest, SystemLanguageCatalogueTable)
{
    struct Case {
        const char* system;
        const char* prod;
        const char* lib;
    };
    // The fallback is decided per family: with fi_FI, Lib has a Finnish catalogue and uses it,
    // while Prod has none and takes English. A region without its own catalogue, as in de_AT,
    // still finds the one for its language.
    const Case cases[] = {
        {"fi_FI", "Prod_en", "Lib_fi"},
        {"fil_PH", "Prod_en", "Lib_en"},
        {"de_AT", "Prod_de", "Lib_de"},
        {"zh_TW", "Prod_zh_TW", "Lib_zh_TW"},
    };
    for (const Case& c : cases) {
        systemLocale(QLocale(QString::fromLatin1(c.system)));
        Translator* translator = Translator::create("Prod", "");
        EXPECT_EQ(which("Prod"), c.prod) << c.system;
        EXPECT_EQ(which("Lib"), c.lib) << c.system;
        // Uninstalls this row's catalogues, so the next row starts with none.
        delete translator;
    }
}

// An option is read as QLocale reads it; one that names no available language
// applies English for the run and leaves the stored choice alone.
TEST_F(TranslatorTest, LocaleOptionTable)
{
    struct Case {
        const char* option;
        const char* applied;
        const char* stored;
        const char* prod;
        const char* lib;
        const char* localeName;
    };
    // The applied code is the catalogue's lower-case one, while the locale name comes from that
    // language and not from the option's region: PT_pt applies pt and gives pt_BR, de-at gives
    // de_DE. Plain zh does not select zh_tw, although zh-Hant does. A row whose stored column is
    // fi is one whose option was rejected.
    const Case cases[] = {
        {"de", "de", "de", "Prod_de", "Lib_de", "de_DE"},
        {"xx", "en", "fi", "Prod_en", "Lib_en", "en_US"},
        {"zh_TW", "zh_tw", "zh_tw", "Prod_zh_TW", "Lib_zh_TW", "zh_TW"},
        {"zh_tw", "zh_tw", "zh_tw", "Prod_zh_TW", "Lib_zh_TW", "zh_TW"},
        {"zh-Hant", "zh_tw", "zh_tw", "Prod_zh_TW", "Lib_zh_TW", "zh_TW"},
        {"pt", "pt", "pt", "Prod_pt", "Lib_pt", "pt_BR"},
        {"DE", "de", "de", "Prod_de", "Lib_de", "de_DE"},
        {"de_DE", "de", "de", "Prod_de", "Lib_de", "de_DE"},
        {"de-at", "de", "de", "Prod_de", "Lib_de", "de_DE"},
        {"de_DE.UTF-8", "de", "de", "Prod_de", "Lib_de", "de_DE"},
        {"PT_pt", "pt", "pt", "Prod_pt", "Lib_pt", "pt_BR"},
        {"zh", "en", "fi", "Prod_en", "Lib_en", "en_US"},
        {"fi", "en", "fi", "Prod_en", "Lib_en", "en_US"},
        {"deutsch", "en", "fi", "Prod_en", "Lib_en", "en_US"},
    };
    for (const Case& c : cases) {
        // Finnish exists for Lib but not for the prefix family Prod, so it counts as unavailable.
        // Finding it unchanged after create proves that a rejected option neither applied nor
        // overwrote the stored value.
        storeLocale("fi");
        // Capturing has to start before create, which writes the records during the call.
        LogCapture log;
        Translator* translator = Translator::create("Prod", c.option);
        EXPECT_EQ(translator->currentLanguage(), c.applied) << c.option;
        EXPECT_EQ(storedLocale().toString(), c.stored) << c.option;
        EXPECT_EQ(which("Prod"), c.prod) << c.option;
        EXPECT_EQ(which("Lib"), c.lib) << c.option;
        EXPECT_EQ(log.count(std::string("Using locale ") + c.localeName), 1u) << c.option;
        EXPECT_EQ(log.count("names no available language"), c.stored == std::string("fi") ? 1u : 0u) << c.option;
        delete translator;
    }
}

// A stored value that names no available language (one a newer release
// added) gives English for the run and stays stored for when that release
// comes back; only a language the user picks is stored. An available one
// applies and stays (control rows).
TEST_F(TranslatorTest, StoredValueTable)
{
    // Besides unknown codes, the rows cover a code in other case, where DE is applied and
    // rewritten as de, the empty system choice, and a value of the wrong type, which is kept as a
    // list and not flattened to text.
    const struct {
        QVariant stored;
        const char* applied;
        QVariant after;
        const char* logged; // empty for none
    } cases[] = {
        {QString("pt"), "pt", QString("pt"), ""},
        {QString("DE"), "de", QString("de"), ""},
        {QString(""), "", QString(""), ""},
        {QString("xx"), "en", QString("xx"),
            "The stored locale \"xx\" names no available language: English for this run, it stays stored"},
        {QString("fi"), "en", QString("fi"),
            "The stored locale \"fi\" names no available language: English for this run, it stays stored"},
        {QString("ko_KR"), "en", QString("ko_KR"),
            "The stored locale \"ko_KR\" names no available language: English for this run, it stays stored"},
        {QStringList{"de", "pt"}, "en", QStringList{"de", "pt"},
            "The stored locale is a QStringList, not one text: English for this run, it stays stored"},
    };
    for (const auto& c : cases) {
        // toStringList turns a single text into a list of one, so the same expression labels both
        // the text rows and the list row.
        const std::string trace = c.stored.toStringList().join(',').toStdString();
        SCOPED_TRACE(trace);
        // Written directly because storeLocale takes a QString and could not store the list row.
        QSettings().setValue(QStringLiteral("locale"), c.stored);
        LogCapture log;
        Translator* translator = Translator::create("Prod", "");
        EXPECT_EQ(translator->currentLanguage(), c.applied);
        EXPECT_EQ(storedLocale(), c.after) << storedLocale().toStringList().join(',').toStdString();
        EXPECT_EQ(log.count("The stored locale"), *c.logged ? 1u : 0u);
        if (*c.logged) {
            EXPECT_EQ(log.count(c.logged), 1u);
            EXPECT_EQ(which("Prod"), "Prod_en");
            EXPECT_EQ(log.count("Using locale en_US"), 1u);
        }
        // The user's own pick is stored.
        translator->setCurrentLanguage(QStringLiteral("zh_tw"));
        // An explicit pick replaces whatever was stored, including the values that create had just
        // refused to touch.
        EXPECT_EQ(storedLocale(), QVariant(QString("zh_tw")));
        delete translator;
    }
}

TEST_F(TranslatorTest, StoredChoiceAppliesWithoutOption)
{
    storeLocale("pt");
    Translator* translator = Translator::create("Prod", "");
    EXPECT_EQ(translator->currentLanguage(), "pt");
    EXPECT_EQ(which("Lib"), "Lib_pt");
}

TEST_F(TranslatorTest, LogsTheLocaleOnTheGuiChannel)
{
    LogCapture log;
    // The returned pointer is not needed here; TearDown finds the translator through instance().
    Translator::create("Prod", "de");
    const auto records = log.containing("Using locale de_DE");
    // Fatal on purpose: the checks below index the first record, which must exist.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].channel, "app_Gui");
    EXPECT_EQ(records[0].className, "BaseTranslator");
}

TEST_F(TranslatorTest, RegionSettingGivesTheDefaultLocaleCountry)
{
    struct Case {
        std::optional<QString> nation;
        const char* expected;
    };
    // The region replaces just the country: 223 turns de_DE into de_CH and the language stays
    // German. An unknown number, a text that is no number and a missing value each leave the
    // language's default country.
    const Case cases[] = {
        {QString("223"), "de_CH"},
        {QString("999999"), "de_DE"},
        {QString("not a number"), "de_DE"},
        {std::nullopt, "de_DE"},
    };
    for (const Case& c : cases) {
        // The reader refers to an element of the local table, so it must not outlive this test;
        // TearDown installs an empty one. It is set before create, which applies the region.
        Gui::setGeoNationReader([&] { return c.nation; });
        Translator* translator = Translator::create("Prod", "de");
        EXPECT_EQ(QLocale().name(), c.expected) << c.nation.value_or("none").toStdString();
        delete translator;
    }
}

TEST_F(TranslatorTest, WritingTheCurrentLanguageAgainDoesNothing)
{
    Translator* translator = Translator::create("Prod", "de");
    SignalCounter changes(translator, &Translator::languageChanged);
    // Written through the property system, the way a QML binding would, so the declared property
    // is tested together with its setter.
    translator->setProperty("currentLanguage", "de");
    EXPECT_EQ(changes.count, 0);
    translator->setProperty("currentLanguage", "pt");
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(translator->property("currentLanguage").toString(), "pt");
    EXPECT_EQ(which("Prod"), "Prod_pt");
    EXPECT_EQ(translator->property("emptyStr").toString(), "");
}

TEST_F(TranslatorTest, LanguageListOffersSystemThenNativeNames)
{
    Translator* translator = Translator::create("Prod", "pt");
    Gui::ListModelWithIndex* list = translator->languageList();
    EXPECT_EQ(translator->property("languageList").value<QObject*>(), list);
    const QStringList entries = list->list();
    const QStringList languages = translator->availableLanguages();
    ASSERT_EQ(entries.size(), languages.size());
    // Entry 0 stands for the empty code and has no native name, so the loop below starts at 1.
    // From there entries and languages share their indexes.
    EXPECT_EQ(entries.first(), "System");
    for (int i = 1; i < languages.size(); ++i)
        EXPECT_EQ(entries.at(i), Translator::nativeLanguageName(languages.at(i)));
    EXPECT_EQ(list->index(), languages.indexOf("pt"));

    // The list also works in the other direction: choosing an index changes the language, and
    // index 0 returns to the German system locale.
    list->setIndex(0);
    EXPECT_EQ(translator->currentLanguage(), "");
    EXPECT_EQ(which("Prod"), "Prod_de");
    list->setIndex(languages.indexOf("zh_tw"));
    EXPECT_EQ(translator->currentLanguage(), "zh_tw");
    // A list without a selection reports -1; that must not be taken for a language, so the current
    // one stays.
    list->setIndex(-1);
    EXPECT_EQ(translator->currentLanguage(), "zh_tw");
}

TEST_F(TranslatorTest, OnLanguageChangedSelectsTheCurrentEntry)
{
    Translator* translator = Translator::create("Prod", "de");
    // After this call the list still points at de, and it is onLanguageChanged that moves its
    // index to en.
    translator->setLanguage("en", false);
    EXPECT_EQ(translator->languageList()->index(), translator->availableLanguages().indexOf("de"));
    translator->onLanguageChanged();
    EXPECT_EQ(translator->languageList()->index(), translator->availableLanguages().indexOf("en"));
}

TEST_F(TranslatorTest, WithoutEnglishAnUnknownLanguageAppliesNothing)
{
    // No catalogue carries this prefix, so the system entry is the sole language and there is no
    // English to fall back on. The current language stays empty, nothing is stored, and even Lib,
    // which has catalogues of its own, remains untranslated.
    Translator* translator = Translator::create("Missing", "xx");
    EXPECT_EQ(translator->availableLanguages(), QStringList({""}));
    EXPECT_EQ(translator->currentLanguage(), "");
    EXPECT_FALSE(storedLocale().isValid());
    EXPECT_EQ(which("Lib"), "which");
}

TEST_F(TranslatorTest, SecondCreateReplacesTheFirst)
{
    // QPointer turns null when its object is destroyed, which makes the deletion by the second
    // create observable without touching a dangling pointer.
    QPointer<Translator> first = Translator::create("Prod", "de");
    Translator* second = Translator::create("Prod", "pt");
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(Translator::instance(), second);
    EXPECT_EQ(which("Prod"), "Prod_pt");
    delete second;
    EXPECT_EQ(Translator::instance(), nullptr);
    EXPECT_EQ(which("Prod"), "which");
}

TEST(TranslatorNames, NativeLanguageNames)
{
    EXPECT_EQ(Translator::nativeLanguageName("de"), "Deutsch");
    // Names are looked up by the lower-case codes that availableLanguages returns. The lookup is
    // case-sensitive, so zh_TW gives an empty text, just like an unknown code.
    EXPECT_EQ(Translator::nativeLanguageName("zh_tw"), QString::fromUtf8("中文（繁体字）"));
    EXPECT_EQ(Translator::nativeLanguageName("be"), QString::fromUtf8("Беларуская мова"));
    EXPECT_EQ(Translator::nativeLanguageName("zh_TW"), "");
    EXPECT_EQ(Translator::nativeLanguageName("xx"), "");
}

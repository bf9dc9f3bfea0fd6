/*
 * Keeps one translator for the process and ties its language to the selected row of a list model
 * in both directions: choosing a row sets the language, and onLanguageChanged selects the row of
 * the current one. The link works by position, with a row's number used as an index into
 * availableLanguages(). A guarded pointer holds the translator, so it reads as null once the
 * object is deleted, whoever deletes it.
 */
#include "gui/Translator.h"

#include "lumora/MakeSharedHelper.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>

namespace Gui {
namespace {

QPointer<Translator>& processTranslator()
{
    static QPointer<Translator> translator;
    return translator;
}

void destroyTranslator()
{
    delete processTranslator().data();
}

QVariantList languageEntries(const QStringList& available)
{
    QVariantList entries;
    entries << QCoreApplication::translate("Gui::Translator", "System", "language");
    for (const QString& code : available) {
        // The empty code adds no row, as "System" stands for it: {"", "en", "de"} gives System,
        // English, Deutsch. Rows match list positions only while the empty code comes first and
        // occurs once. An unknown code still gets a blank row, which keeps later rows in place.
        if (!code.isEmpty())
            entries << Translator::nativeLanguageName(code);
    }
    return entries;
}

} // namespace

Translator* Translator::create(const QString& prefix, const QString& locale)
{
    // A static initialiser runs once, so repeated calls to create do not register the routine
    // again.
    static const bool postRoutineAdded = (qAddPostRoutine(&destroyTranslator), true);
    Q_UNUSED(postRoutineAdded);
    destroyTranslator();
    // instance() is null while the constructor runs, as the pointer is assigned afterwards.
    processTranslator() = new MakeSharedHelper<Translator>(prefix, locale);
    return processTranslator().data();
}

Translator* Translator::instance()
{
    return processTranslator().data();
}

QString Translator::nativeLanguageName(const QString& code)
{
    static const QHash<QString, QString> names{
        {"en", "English"},           {"ru", "Русский"},          {"de", "Deutsch"},
        {"fr", "Français"},          {"it", "Italiano"},         {"nl", "Nederlands"},
        {"sv", "Svenska"},           {"es", "Español"},          {"da", "Dansk"},
        {"pt", "Português"},         {"no", "Norsk"},            {"he", "עברית"},
        {"ja", "日本語"},            {"ar", "العربية"},          {"fi", "Suomi"},
        {"el", "ελληνικά"},          {"mt", "Malti"},            {"tr", "Türkçe"},
        {"hr", "Hrvatski jezik"},    {"zh", "中文（简体）"},     {"zh_tw", "中文（繁体字）"},
        {"ur", "اردو"},              {"hi", "हिन्दी"},             {"th", "ไทย"},
        {"ko", "한국어"},            {"lt", "Lietuvių kalba"},   {"pl", "Język polski"},
        {"hu", "Magyar"},            {"et", "Eesti keel"},       {"lv", "Latviešu valoda"},
        {"fo", "Føroyskt"},          {"sq", "Gjuha shqipe"},     {"ro", "Limba română"},
        {"cs", "Čeština"},           {"sk", "Slovenčina"},       {"sl", "Slovenščina"},
        {"yi", "ייִדיש"},            {"sr", "Српски језик"},     {"mk", "Македонски јазик"},
        {"bg", "Български език"},    {"uk", "Українська мова"},  {"be", "Беларуская мова"},
    };
    // Codes must match exactly: "zh_tw" is found, "zh_TW" is not.
    return names.value(code);
}

Translator::Translator(const QString& prefix, const QString& locale)
    : BaseTranslator(prefix, locale), m_languageList(std::make_unique<ListModelWithIndex>(languageEntries(availableLanguages())))
{
    // Connected before the first setIndex, so an index change raised there already reaches
    // setLanguage.
    connect(m_languageList.get(), &ListModelWithIndex::indexChanged, this, &Translator::onLanguageIndexChanged);
    m_languageList->setIndex(availableLanguages().indexOf(currentLanguage()));
}

Translator::~Translator() = default;

ListModelWithIndex* Translator::languageList() const
{
    return m_languageList.get();
}

void Translator::onLanguageChanged()
{
    m_languageList->setIndex(availableLanguages().indexOf(currentLanguage()));
}

void Translator::onLanguageIndexChanged()
{
    const int index = m_languageList->index();
    // An index of -1, for a language that is not listed, leaves the language as it is.
    if (index < 0 || index >= availableLanguages().size())
        return;
    setLanguage(availableLanguages().at(index), false);
}

} // namespace Gui

template <>
Gui::BaseTranslator* Base::SafeSingletonWithArgs<Gui::BaseTranslator>::instance()
{
    return Gui::Translator::instance();
}

// Leaves the guarded pointer null, so the post routine later deletes nothing.
template <>
void Base::SafeSingletonWithArgs<Gui::BaseTranslator>::destroyInstance()
{
    delete Gui::Translator::instance();
}

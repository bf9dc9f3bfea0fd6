/*
 * Finds the translation catalogues in the program's resources, picks a language and installs one
 * translator per catalogue family. The constructor fills the lists of languages and families
 * first, because each later choice is checked against them. setLanguage maps a requested text to
 * an available code and hands it to applyLanguage, which removes the old translators, stores the
 * choice when asked, sets the default locale, installs the new set and then emits languageChanged.
 */
#include "gui/BaseTranslator.h"

#include "base/StoredSettings.h"
#include "base/SystemLocale.h"
#include "gui/CountryFromGeoNation.h"

#include "lumora/Text.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace Gui {
namespace {

const QString localeKey = QStringLiteral("locale");
constexpr QDir::Filters catalogueFilter = QDir::Files | QDir::Readable | QDir::NoDotAndDotDot;
// Longer stored values are cut in the log line.
constexpr std::size_t loggedLocaleLength = 60;

} // namespace

BaseTranslator::BaseTranslator(const QString& prefix, const QString& locale)
    : m_catalogueDirectory(QStringLiteral(":/translation")), m_prefix(prefix)
{
    // Lets the empty text pass availableLanguage, so that it can be chosen like any code;
    // localeFor turns it into the system's language.
    m_availableLanguages << QString();
    const QStringList prefixCatalogues = m_catalogueDirectory.entryList(
        {prefix + QStringLiteral("_??.qm"), prefix + QStringLiteral("_??_??.qm")}, catalogueFilter, QDir::Unsorted);
    for (const QString& file : prefixCatalogues) {
        const QString baseName = QFileInfo(file).baseName();
        // Three parts mean that a country follows the language: with the prefix "app", "app_de"
        // gives "de" and "app_zh_TW" gives "zh_tw". The count relies on a prefix without
        // underscores.
        const int codeLength = baseName.split(QLatin1Char('_')).size() == 3 ? 5 : 2;
        m_availableLanguages << baseName.right(codeLength).toLower();
    }

    for (const QString& file :
         m_catalogueDirectory.entryList({QStringLiteral("*_en.qm")}, catalogueFilter, QDir::Unsorted))
        m_families << QFileInfo(file).baseName().remove(QStringLiteral("_en"));
    m_translators.reserve(m_families.size());

    if (!locale.isEmpty()) {
        if (availableLanguage(locale)) {
            // During construction this call runs BaseTranslator's own setLanguage, even when a
            // derived class overrides it.
            setLanguage(locale, true);
            return;
        }
        // A mistyped option applies English for this run and leaves the
        // stored choice as it is.
        m_logger.warning(QStringLiteral("The locale option \"") + locale
            + QStringLiteral("\" names no available language: it is not stored"));
        applyEnglishForThisRun();
        return;
    }

    const QVariant stored = Base::StoredSettings().preference(localeKey);
    const std::optional<QString> storedText = Base::StoredSettings::text(stored);
    if (storedText && availableLanguage(*storedText)) {
        // Forced, because m_currentLanguage is still empty here: a stored "" would compare equal
        // to it and no catalogue would be installed.
        setLanguage(*storedText, true);
        return;
    }
    // A language of a newer release, or a value this one cannot read: it
    // stays stored for when that release comes back.
    if (storedText) {
        m_logger.warning(QStringLiteral("The stored locale \"")
            + QString::fromStdString(lumora::shortLineForLog(storedText->toStdString(), loggedLocaleLength))
            + QStringLiteral("\" names no available language: English for this run, it stays stored"));
    } else {
        m_logger.warning(QStringLiteral("The stored locale is a ") + QString::fromLatin1(stored.typeName())
            + QStringLiteral(", not one text: English for this run, it stays stored"));
    }
    applyEnglishForThisRun();
}

void BaseTranslator::applyEnglishForThisRun()
{
    if (m_availableLanguages.contains(QStringLiteral("en")))
        applyLanguage(QStringLiteral("en"), false);
}

BaseTranslator::~BaseTranslator() = default;

QString BaseTranslator::emptyStr() const
{
    return QString();
}

QString BaseTranslator::currentLanguage() const
{
    return m_currentLanguage;
}

void BaseTranslator::setCurrentLanguage(const QString& language)
{
    setLanguage(language, false);
}

QStringList BaseTranslator::availableLanguages() const
{
    return m_availableLanguages;
}

QStringList BaseTranslator::catalogueFamilies() const
{
    return m_families;
}

void BaseTranslator::setLanguage(const QString& language, bool force)
{
    const std::optional<QString> available = availableLanguage(language);
    if (!available) {
        // The nested call goes no deeper, since "en" is in the list and is found at once. Unlike
        // the constructor's fallback, this one goes through the storing path.
        if (m_availableLanguages.contains(QStringLiteral("en")))
            setLanguage(QStringLiteral("en"), force);
        return;
    }
    // Compared after the mapping, so asking for "de_DE" while "de" is active changes nothing and
    // emits no signal.
    if (*available == m_currentLanguage && !force)
        return;
    applyLanguage(*available, true);
}

// The available code that stands for the language as QLocale reads it
// ("DE", "de_DE", "zh-TW"): the code itself, else the locale's full name,
// else its language alone.
std::optional<QString> BaseTranslator::availableLanguage(const QString& language) const
{
    if (m_availableLanguages.contains(language))
        return language;
    const QLocale locale(language);
    // QLocale turns a text it cannot read into the C locale.
    if (locale.language() == QLocale::C)
        return std::nullopt;
    const QString name = locale.name().toLower();
    // "DE" reads as de_DE: "de_de" is tried first, then "de". "zh-TW" gives "zh_tw" before "zh".
    for (const QString& code : {name, name.section(QLatin1Char('_'), 0, 0)}) {
        if (!code.isEmpty() && m_availableLanguages.contains(code))
            return code;
    }
    return std::nullopt;
}

void BaseTranslator::applyLanguage(const QString& language, bool store)
{
    removeInstalledTranslators();
    if (store)
        Base::StoredSettings().setPreference(localeKey, language);

    const QLocale locale = localeFor(language);
    // The language comes from the choice and the country from the region setting, so numbers and
    // dates follow the region: "de" with a Swiss region asks for German as used in Switzerland.
    QLocale::setDefault(QLocale(locale.language(), locale.script(), countryFromGeoNation(false)));
    m_logger.info(QStringLiteral("Using locale ") + locale.name());
    installCatalogues(locale);

    // Set before the signal, so that a slot reading currentLanguage gets the new code.
    m_currentLanguage = language;
    emit languageChanged();
}

void BaseTranslator::removeInstalledTranslators()
{
    // The translators are children of this object and would otherwise live as long as it does,
    // piling up with each change of language.
    for (QTranslator* translator : qAsConst(m_translators)) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    m_translators.clear();
}

QLocale BaseTranslator::localeFor(const QString& language)
{
    if (!language.isEmpty())
        return QLocale(language);
    const QLocale system = Base::SystemLocale::get();
    const QStringList uiLanguages = system.uiLanguages();
    // The first entry is the preferred display language, which can differ from the locale used for
    // formats; the locale's name serves when the list is empty.
    return QLocale(uiLanguages.isEmpty() ? system.name() : uiLanguages.first());
}

// Each family's catalogue of the locale, tried from the full name down to the
// language, and English when the family has none of them. The language is
// the name's first part, as availableLanguage reads it: "fil" is no "fi".
void BaseTranslator::installCatalogues(const QLocale& locale)
{
    const QString name = locale.name();
    const QString lowerName = name.toLower();
    const QString language = lowerName.section(QLatin1Char('_'), 0, 0);
    const QString directory = m_catalogueDirectory.absolutePath();
    for (const QString& family : qAsConst(m_families)) {
        auto* translator = new QTranslator(this);
        const QString stem = family + QLatin1Char('_');
        // For de_DE the order is "de_DE", "de_de", "de", "en". Both spellings are tried because
        // resource names are case-sensitive.
        for (const QString& candidate : {name, lowerName, language, QStringLiteral("en")}) {
            if (translator->load(stem + candidate, directory))
                break;
        }
        // Installed even when nothing was loaded: an empty translator finds no text, and Qt goes
        // on to the next one.
        QCoreApplication::installTranslator(translator);
        m_translators.append(translator);
    }
}

} // namespace Gui

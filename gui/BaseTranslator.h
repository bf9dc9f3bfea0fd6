#pragma once

#include "base/Logger.h"
#include "base/SafeSingleton.h"
#include "gui/GuiChannel.h"

#include <QDir>
#include <QStringList>
#include <QTranslator>
#include <QVector>

#include <optional>

namespace Gui {

// Chooses the user-interface language: installs the catalogue of that
// language for every catalogue family under ":/translation", sets the default
// locale and remembers the choice under "locale". The families are the names
// that have an English catalogue; the languages are those of the prefix
// family. "" stands for the system's language.
class BaseTranslator : public Base::SafeSingletonWithArgs<BaseTranslator> {
    Q_OBJECT
    Q_PROPERTY(QString emptyStr READ emptyStr NOTIFY languageChanged)
    Q_PROPERTY(QString currentLanguage READ currentLanguage WRITE setCurrentLanguage NOTIFY languageChanged)

public:
    // Applies the locale when it is not empty, else the stored choice. A
    // locale, or a stored value, with no available language is logged and
    // applies "en" without storing it; the stored value stays.
    BaseTranslator(const QString& prefix, const QString& locale);
    ~BaseTranslator() override;

    QString emptyStr() const;
    QString currentLanguage() const;
    void setCurrentLanguage(const QString& language);
    QStringList availableLanguages() const;
    QStringList catalogueFamilies() const;

    // A language is taken as QLocale reads it ("DE", "de_DE" and "de-de"
    // apply "de"); an unavailable one applies "en" instead, or nothing
    // without "en".
    virtual void setLanguage(const QString& language, bool force);

signals:
    void languageChanged();

private:
    std::optional<QString> availableLanguage(const QString& language) const;
    // Installs an available language's catalogues, storing it when asked.
    void applyLanguage(const QString& language, bool store);
    // "en" when there is one, nothing stored.
    void applyEnglishForThisRun();
    void removeInstalledTranslators();
    static QLocale localeFor(const QString& language);
    void installCatalogues(const QLocale& locale);

    QDir m_catalogueDirectory;
    QString m_prefix;
    QStringList m_families;
    QString m_currentLanguage;
    QVector<QTranslator*> m_translators;
    QStringList m_availableLanguages;
    Base::Logger<GuiChannel, BaseTranslator> m_logger;
};

} // namespace Gui

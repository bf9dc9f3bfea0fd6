#pragma once

#include "gui/BaseTranslator.h"
#include "gui/ListModelWithIndex.h"

#include <memory>

namespace Gui {

// The process-wide translator, with the list of languages the settings offer:
// "System" first, then the native names of the available languages.
class Translator : public BaseTranslator {
    Q_OBJECT
    Q_PROPERTY(QObject* languageList READ languageList CONSTANT)

public:
    // Makes the translator (which applies the initial language), replacing
    // one made before; it is deleted when the application object goes.
    static Translator* create(const QString& prefix, const QString& locale);
    // Null before create and after deletion.
    static Translator* instance();

    // The native name of a language code; empty for an unknown code.
    static QString nativeLanguageName(const QString& code);

    ~Translator() override;

    ListModelWithIndex* languageList() const;

public slots:
    // Selects the entry of the current language, -1 when it is not listed.
    void onLanguageChanged();

protected:
    Translator(const QString& prefix, const QString& locale);

private:
    void onLanguageIndexChanged();

    std::unique_ptr<ListModelWithIndex> m_languageList;
};

} // namespace Gui

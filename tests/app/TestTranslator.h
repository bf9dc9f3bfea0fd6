#pragma once

#include <QString>
#include <QTranslator>

namespace lumora::test {

// Translates the mode and "Same as Input" labels of context "QObject" into
// another language, as a catalogue loaded at run time would.
class TestTranslator : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
        int n = -1) const override
    {
        Q_UNUSED(disambiguation)
        Q_UNUSED(n)
        if (QLatin1String(context) != QLatin1String("QObject"))
            return QString();
        const QLatin1String text(sourceText);
        if (text == QLatin1String("Auto"))
            return QStringLiteral("Automatisch");
        if (text == QLatin1String("Lossless"))
            return QStringLiteral("Verlustfrei");
        if (text == QLatin1String("File Size"))
            return QStringLiteral("Dateigröße");
        if (text == QLatin1String("Same as Input"))
            return QStringLiteral("Wie Eingabe");
        return QString();
    }
};

} // namespace lumora::test

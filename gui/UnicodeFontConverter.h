#pragma once

#include <QObject>
#include <QString>

namespace Gui {

// Restyles the Latin letters of a text with the styled letters of Unicode's
// mathematical alphanumeric block (bold, italic, script, sans-serif), and
// recognises the style of a text that is already styled. Other characters
// pass through unchanged.
class UnicodeFontConverter : public QObject {
    Q_OBJECT
    Q_PROPERTY(FontFamily fontFamily READ fontFamily WRITE setFontFamily NOTIFY fontFamilyChanged)
    Q_PROPERTY(Style style READ style WRITE setStyle NOTIFY styleChanged)
    Q_PROPERTY(Weight weight READ weight WRITE setWeight NOTIFY weightChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool isSupported READ isSupported NOTIFY isSupportedChanged)

public:
    enum FontFamily { Serif = 0, SansSerif = 1 };
    Q_ENUM(FontFamily)
    enum Style { NormalStyle = 0, CursiveStyle = 1, ItalicStyle = 2 };
    Q_ENUM(Style)
    enum Weight { NormalWeight = 0, BoldWeight = 1 };
    Q_ENUM(Weight)

    explicit UnicodeFontConverter(QObject* parent = nullptr);

    FontFamily fontFamily() const;
    Style style() const;
    Weight weight() const;
    QString text() const;
    bool isSupported() const;

    // Each converts the text's letters to the new value. A value outside its
    // enumeration is stored but leaves the text unchanged.
    void setFontFamily(FontFamily family);
    void setStyle(Style style);
    void setWeight(Weight weight);
    // Stores the text and recognises its family, style and weight.
    void setText(const QString& text);

signals:
    void fontFamilyChanged();
    void styleChanged();
    void weightChanged();
    void textChanged();
    void textFontChanged();
    void isSupportedChanged();

private:
    struct Font {
        FontFamily family;
        Style style;
        Weight weight;
    };
    template <class Retarget>
    void convert(Retarget retarget);
    void recognise();

    Style m_style = NormalStyle;
    Weight m_weight = NormalWeight;
    FontFamily m_fontFamily = Serif;
    QString m_text;
    bool m_supported = false;
};

} // namespace Gui

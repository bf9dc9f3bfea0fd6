#include "base/XmlText.h"

#include <QTextCodec>

namespace Base {

namespace {

constexpr int kUtf8 = 106;
constexpr int kUtf16 = 1015;
constexpr int kUtf32 = 1017;

// The encoding form a byte order mark names (its MIB number and name); 0 for
// a document without one.
struct Mark {
    int mib = 0;
    QLatin1String form;
};

Mark markOf(const QByteArray& document)
{
    if (document.startsWith(QByteArray("\0\0\xFE\xFF", 4)) || document.startsWith(QByteArray("\xFF\xFE\0\0", 4)))
        return {kUtf32, QLatin1String("UTF-32")};
    if (document.startsWith("\xFE\xFF") || document.startsWith("\xFF\xFE"))
        return {kUtf16, QLatin1String("UTF-16")};
    if (document.startsWith("\xEF\xBB\xBF"))
        return {kUtf8, QLatin1String("UTF-8")};
    return {};
}

// Qt's readers take a document that opens with "<" and a NUL byte, or NULs
// and "<", for UTF-16 or UTF-32.
bool wideWithoutMark(const QByteArray& document)
{
    return document.startsWith(QByteArray("<\0", 2)) || document.startsWith(QByteArray("\0<", 2))
        || document.startsWith(QByteArray("\0\0\0<", 4));
}

// The mark is not part of the text.
QString decoded(const QByteArray& document, int mib)
{
    return QTextCodec::codecForMib(mib)->toUnicode(document);
}

bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

bool isLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// "1." and digits.
bool isVersion(const QString& value)
{
    if (value.size() < 3 || !value.startsWith(QLatin1String("1.")))
        return false;
    for (int i = 2; i < value.size(); ++i) {
        if (!isDigit(value[i]))
            return false;
    }
    return true;
}

bool isEncodingName(const QString& value)
{
    if (value.isEmpty() || !isLetter(value[0]))
        return false;
    for (const QChar c : value) {
        if (!isLetter(c) && !isDigit(c) && c != QLatin1Char('.') && c != QLatin1Char('_') && c != QLatin1Char('-'))
            return false;
    }
    return true;
}

// Encodings in which every character of markup is the ASCII byte it is in
// UTF-8, one byte a character.
bool isReadLikeUtf8(const QString& name)
{
    const QString upper = name.toUpper();
    if (upper == QLatin1String("UTF-8") || upper == QLatin1String("US-ASCII"))
        return true;
    if (!upper.startsWith(QLatin1String("ISO-8859-")))
        return false;
    bool number = false;
    const int part = upper.midRef(9).toInt(&number);
    return number && part >= 1 && part <= 16 && isDigit(upper[9]);
}

// Reads the declaration of XML text as its grammar writes it; false for any
// other: the readers find the encoding each their own way (Qt's DOM takes the
// first quoted word after "encoding" before the first ">", even in
// "<?xml-stylesheet ...?>"), and only a declaration written as the grammar
// says has the same encoding for both. `encoding` stays empty when none is
// declared.
class Declaration {
public:
    explicit Declaration(const QString& text)
        : text_(text)
    {
    }

    bool read(QString& encoding)
    {
        if (!text_.startsWith(QLatin1String("<?xml")))
            return true;
        at_ = 5;
        if (at_ < text_.size() && !isSpace(text_[at_])) {
            // An instruction whose target only begins with "xml".
            const int end = text_.indexOf(QLatin1Char('>'));
            return !text_.leftRef(end < 0 ? text_.size() : end).contains(QLatin1String("encoding"));
        }
        QString version;
        if (!space() || !word(QLatin1String("version")) || !equals() || !quoted(version) || !isVersion(version))
            return false;
        bool spaced = space();
        if (spaced && word(QLatin1String("encoding"))) {
            if (!equals() || !quoted(encoding) || !isEncodingName(encoding))
                return false;
            spaced = space();
        }
        if (spaced && word(QLatin1String("standalone"))) {
            QString standalone;
            if (!equals() || !quoted(standalone)
                || (standalone != QLatin1String("yes") && standalone != QLatin1String("no")))
                return false;
            space();
        }
        return word(QLatin1String("?>"));
    }

private:
    bool space()
    {
        const int start = at_;
        while (at_ < text_.size() && isSpace(text_[at_]))
            ++at_;
        return at_ > start;
    }

    bool word(QLatin1String expected)
    {
        if (text_.midRef(at_, expected.size()) != expected)
            return false;
        at_ += expected.size();
        return true;
    }

    bool equals()
    {
        space();
        if (!word(QLatin1String("=")))
            return false;
        space();
        return true;
    }

    bool quoted(QString& value)
    {
        if (at_ >= text_.size() || (text_[at_] != QLatin1Char('"') && text_[at_] != QLatin1Char('\'')))
            return false;
        const int close = text_.indexOf(text_[at_], at_ + 1);
        if (close < 0)
            return false;
        value = text_.mid(at_ + 1, close - at_ - 1);
        at_ = close + 1;
        return true;
    }

    const QString& text_;
    int at_ = 0;
};

} // namespace

QString XmlText::utf8(const QByteArray& document)
{
    const Mark mark = markOf(document);
    return decoded(document, mark.mib ? mark.mib : kUtf8);
}

std::optional<QString> XmlText::declared(const QByteArray& document)
{
    const Mark mark = markOf(document);
    if (!mark.mib && wideWithoutMark(document))
        return std::nullopt;
    QString text = decoded(document, mark.mib ? mark.mib : kUtf8);
    QString encoding;
    if (!Declaration(text).read(encoding))
        return std::nullopt;
    if (encoding.isEmpty())
        return text;
    if (mark.mib)
        return encoding.compare(mark.form, Qt::CaseInsensitive) == 0 ? std::optional<QString>(text) : std::nullopt;
    if (!isReadLikeUtf8(encoding))
        return std::nullopt;
    // The codec the readers take for that name.
    QTextCodec* codec = QTextCodec::codecForName(encoding.toLatin1());
    if (!codec)
        return std::nullopt;
    if (codec->mibEnum() == kUtf8)
        return text;
    return codec->toUnicode(document);
}

} // namespace Base

#include "base/Rfc2822Date.h"

#include <QVector>

#include <cstddef>
#include <optional>

namespace Base {

namespace {

// A run of letters, a run of digits or one of the marks , : + -, with
// whether white space or a comment stood before it.
struct Token {
    enum Kind { Word, Number, Mark };
    Kind kind;
    QString text;
    bool spaced;
};

bool isLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Skips the comment that opens at text[i] (nested, with \-escapes); the index
// after it, or none when it is not closed.
std::optional<int> skipComment(const QString& text, int i)
{
    int depth = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\\'))
            ++i;
        else if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')') && --depth == 0)
            return i + 1;
    }
    return std::nullopt;
}

// The tokens of the text, comments and white space dropped; none when it
// holds anything else or a comment is not closed.
std::optional<QVector<Token>> tokenize(const QString& text)
{
    QVector<Token> tokens;
    bool spaced = false;
    int i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            spaced = true;
            ++i;
            continue;
        }
        if (c == QLatin1Char('(')) {
            const std::optional<int> end = skipComment(text, i);
            if (!end)
                return std::nullopt;
            spaced = true;
            i = *end;
            continue;
        }
        int end = i + 1;
        Token::Kind kind = Token::Mark;
        if (isLetter(c)) {
            kind = Token::Word;
            while (end < text.size() && isLetter(text[end]))
                ++end;
        } else if (isDigit(c)) {
            kind = Token::Number;
            while (end < text.size() && isDigit(text[end]))
                ++end;
        } else if (QStringLiteral(",:+-").indexOf(c) < 0) {
            return std::nullopt;
        }
        tokens.append({kind, text.mid(i, end - i), spaced});
        spaced = false;
        i = end;
    }
    return tokens;
}

// Whether white space or a comment must, may or must not stand before a token.
enum class Gap { Required, Any, None };

// Reads the tokens in order; a read that does not match leaves the position
// where it was.
class Reader {
public:
    explicit Reader(const QVector<Token>& tokens) : tokens_(tokens) { }

    bool atEnd() const { return next_ == tokens_.size(); }

    // A word of the list, in any letter case: its place from 1.
    template <std::size_t N>
    std::optional<int> name(const char* const (&names)[N], Gap gap = Gap::Any)
    {
        if (!ahead(Token::Word, gap))
            return std::nullopt;
        for (std::size_t n = 0; n < N; ++n) {
            if (tokens_[next_].text.compare(QLatin1String(names[n]), Qt::CaseInsensitive) == 0) {
                ++next_;
                return static_cast<int>(n + 1);
            }
        }
        return std::nullopt;
    }

    std::optional<QString> word(Gap gap = Gap::Any)
    {
        if (!ahead(Token::Word, gap))
            return std::nullopt;
        return tokens_[next_++].text;
    }

    // A number of minDigits to maxDigits digits.
    std::optional<int> number(int minDigits, int maxDigits, Gap gap = Gap::Any)
    {
        if (!ahead(Token::Number, gap))
            return std::nullopt;
        const int digits = tokens_[next_].text.size();
        if (digits < minDigits || digits > maxDigits)
            return std::nullopt;
        return tokens_[next_++].text.toInt();
    }

    // The first of the marks that comes next.
    std::optional<char> mark(const char* marks)
    {
        if (!ahead(Token::Mark, Gap::Any))
            return std::nullopt;
        for (const char* c = marks; *c; ++c) {
            if (tokens_[next_].text == QLatin1Char(*c)) {
                ++next_;
                return *c;
            }
        }
        return std::nullopt;
    }

private:
    bool ahead(Token::Kind kind, Gap gap) const
    {
        if (atEnd() || tokens_[next_].kind != kind)
            return false;
        const bool spaced = tokens_[next_].spaced;
        return gap == Gap::Any || spaced == (gap == Gap::Required);
    }

    const QVector<Token>& tokens_;
    int next_ = 0;
};

const char* const dayNames[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const monthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// hh:mm[:ss]; the seconds are required when the caller says so.
std::optional<QTime> readTime(Reader& reader, bool withSeconds)
{
    const std::optional<int> hour = reader.number(2, 2);
    const std::optional<int> minute = hour && reader.mark(":") ? reader.number(2, 2) : std::nullopt;
    if (!minute)
        return std::nullopt;
    int second = 0;
    if (reader.mark(":")) {
        const std::optional<int> seconds = reader.number(2, 2);
        if (!seconds)
            return std::nullopt;
        second = *seconds;
    } else if (withSeconds) {
        return std::nullopt;
    }
    const QTime time(*hour, *minute, second);
    return time.isValid() ? std::optional<QTime>(time) : std::nullopt;
}

// The offset in seconds of a zone name. An unknown name (military letters
// included) carries no offset that can be trusted, so it reads as -0000.
int zoneNameOffset(const QString& zone)
{
    static const struct {
        const char* name;
        int hours;
    } names[] = {
        {"UT", 0}, {"UTC", 0}, {"GMT", 0}, {"EST", -5}, {"EDT", -4}, {"CST", -6},
        {"CDT", -5}, {"MST", -7}, {"MDT", -6}, {"PST", -8}, {"PDT", -7},
    };
    for (const auto& entry : names) {
        if (zone.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.hours * 3600;
    }
    return 0;
}

// All that follows the time, as an offset in seconds: nothing (UTC), +hhmm or
// -hhmm with minutes 00-59 and at most one word after it that only names it,
// or one zone name. None for anything else.
std::optional<int> readZone(Reader& reader)
{
    int offset = 0;
    if (const std::optional<char> sign = reader.mark("+-")) {
        const std::optional<int> hhmm = reader.number(4, 4, Gap::None);
        if (!hhmm || *hhmm % 100 > 59)
            return std::nullopt;
        offset = (*hhmm / 100 * 60 + *hhmm % 100) * 60 * (*sign == '-' ? -1 : 1);
        reader.word(Gap::Required);
    } else if (const std::optional<QString> name = reader.word()) {
        offset = zoneNameOffset(*name);
    }
    if (!reader.atEnd())
        return std::nullopt;
    return offset;
}

QDateTime dateTime(int year, int month, int day, const QTime& time, const std::optional<int>& offset)
{
    const QDate date(year, month, day);
    if (!date.isValid() || !offset)
        return QDateTime();
    return QDateTime(date, time, Qt::OffsetFromUTC, *offset);
}

// [Mon,] 14 Dec 2026 10:00[:00] zone
QDateTime readMessageForm(const QVector<Token>& tokens)
{
    Reader reader(tokens);
    if (reader.name(dayNames) && !reader.mark(","))
        return QDateTime();
    const std::optional<int> day = reader.number(1, 2);
    const std::optional<int> month = day ? reader.name(monthNames, Gap::Required) : std::nullopt;
    const std::optional<int> year = month ? reader.number(4, 4, Gap::Required) : std::nullopt;
    const std::optional<QTime> time = year ? readTime(reader, false) : std::nullopt;
    if (!time)
        return QDateTime();
    return dateTime(*year, *month, *day, *time, readZone(reader));
}

// Mon Dec 14 10:00:00 2026 zone
QDateTime readAsctimeForm(const QVector<Token>& tokens)
{
    Reader reader(tokens);
    const std::optional<int> month = reader.name(dayNames) ? reader.name(monthNames, Gap::Required) : std::nullopt;
    const std::optional<int> day = month ? reader.number(2, 2, Gap::Required) : std::nullopt;
    const std::optional<QTime> time = day ? readTime(reader, true) : std::nullopt;
    const std::optional<int> year = time ? reader.number(4, 4) : std::nullopt;
    if (!year)
        return QDateTime();
    return dateTime(*year, *month, *day, *time, readZone(reader));
}

} // namespace

QDateTime Rfc2822Date::parse(const QString& text)
{
    const std::optional<QVector<Token>> tokens = tokenize(text);
    if (!tokens)
        return QDateTime();
    const QDateTime date = readMessageForm(*tokens);
    return date.isValid() ? date : readAsctimeForm(*tokens);
}

} // namespace Base

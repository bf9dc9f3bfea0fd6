/*
 * Parses a desktop entry file into a map of keys to values and interprets single values on
 * request. parse() refuses the whole text at the first malformed line, even in a group whose keys
 * are not kept. Values are stored raw apart from their leading spaces; escapes are undone when
 * string() or stringList() asks, so a bad escape spoils that one value and not the file.
 */
#include "platform/DesktopEntryFile.h"

#include <QTextCodec>

namespace Platform {
namespace {

const QString entryGroup = QStringLiteral("Desktop Entry");

// Lists ASCII characters alone, so a no-break space counts as content.
bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')
        || c == QLatin1Char('\f') || c == QLatin1Char('\v');
}

QString withoutLeadingSpace(const QString& text)
{
    int start = 0;
    while (start < text.size() && isSpace(text.at(start)))
        ++start;
    return text.mid(start);
}

QString withoutTrailingSpace(const QString& text)
{
    int end = text.size();
    while (end > 0 && isSpace(text.at(end - 1)))
        --end;
    return text.left(end);
}

// "[" name "]", then only spaces or tabs; the name not empty, without
// brackets or control characters.
std::optional<QString> groupName(const QString& line)
{
    // The first "]" closes the name, so "[a]b]" fails on the "b" after it, and the name itself
    // needs no check for "]".
    const int close = line.indexOf(QLatin1Char(']'));
    if (close < 0)
        return std::nullopt;
    for (int i = close + 1; i < line.size(); ++i) {
        if (line.at(i) != QLatin1Char(' ') && line.at(i) != QLatin1Char('\t'))
            return std::nullopt;
    }
    const QString name = line.mid(1, close - 1);
    if (name.isEmpty())
        return std::nullopt;
    for (const QChar c : name) {
        if (c == QLatin1Char('[') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return std::nullopt;
    }
    return name;
}

// A name without "[", "]" or "=", not starting or ending with a space,
// followed by an optional "[locale]" of letters, digits, "-", "_", "." and "@".
bool isKeyName(const QString& key)
{
    // "=" needs no test here, because parse() cuts the key at the first one. "Name[de]" stops at
    // 4, passes "de" and "]" and ends at 8, its size; "Name [de]" fails on the space before the
    // bracket.
    int i = 0;
    while (i < key.size() && key.at(i) != QLatin1Char('[') && key.at(i) != QLatin1Char(']'))
        ++i;
    if (i == 0 || key.at(0) == QLatin1Char(' ') || key.at(i - 1) == QLatin1Char(' '))
        return false;
    if (i < key.size() && key.at(i) == QLatin1Char('[')) {
        ++i;
        while (i < key.size()
            && (key.at(i).isLetterOrNumber() || key.at(i) == QLatin1Char('-') || key.at(i) == QLatin1Char('_')
                || key.at(i) == QLatin1Char('.') || key.at(i) == QLatin1Char('@')))
            ++i;
        if (i == key.size() || key.at(i) != QLatin1Char(']'))
            return false;
        ++i;
    }
    return i == key.size();
}

// Undoes the string escapes; a ";" escape only in a list. Nothing for any
// other escape or a backslash at the end.
std::optional<QString> unescaped(const QString& value, bool list, QStringList* elements)
{
    // Holds the element being built, or the whole value when list is false. With list set,
    // elements must not be null, and it may be partly filled when nothing is returned. "a;;b\;c;"
    // gives "a", an empty element and "b;c".
    QString current;
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (list && c == QLatin1Char(';')) {
            elements->append(current);
            current.clear();
            continue;
        }
        if (c != QLatin1Char('\\')) {
            current += c;
            continue;
        }
        // Steps onto the escaped character, so the second backslash of a pair cannot start another
        // escape.
        if (++i == value.size())
            return std::nullopt;
        switch (value.at(i).unicode()) {
        case 's':
            current += QLatin1Char(' ');
            break;
        case 'n':
            current += QLatin1Char('\n');
            break;
        case 't':
            current += QLatin1Char('\t');
            break;
        case 'r':
            current += QLatin1Char('\r');
            break;
        case '\\':
            current += QLatin1Char('\\');
            break;
        case ';':
            if (!list)
                return std::nullopt;
            current += QLatin1Char(';');
            break;
        default:
            return std::nullopt;
        }
    }
    // A list's last element may end with ";" or not.
    if (list && !current.isEmpty())
        elements->append(current);
    return current;
}

} // namespace

std::optional<DesktopEntryFile> DesktopEntryFile::parse(const QByteArray& bytes)
{
    if (bytes.contains('\0'))
        return std::nullopt;
    QTextCodec::ConverterState state;
    const QString text = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    // remainingChars catches a sequence cut off at the end of the bytes, which does not count as
    // invalid.
    if (state.invalidChars != 0 || state.remainingChars != 0)
        return std::nullopt;

    DesktopEntryFile file;
    bool anyGroup = false;
    bool inEntry = false;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        line = withoutLeadingSpace(line);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const std::optional<QString> name = groupName(line);
            if (!name || (!anyGroup && *name != entryGroup))
                return std::nullopt;
            anyGroup = true;
            // A second "Desktop Entry" header turns storing on again, so repeated groups merge
            // into one map.
            inEntry = *name == entryGroup;
            continue;
        }
        // The first "=" splits the line, so a value may hold more of them: "Exec=a b=c" gives
        // "Exec" and "a b=c".
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals < 0 || !anyGroup)
            return std::nullopt;
        const QString key = withoutTrailingSpace(line.left(equals));
        if (!isKeyName(key))
            return std::nullopt;
        if (inEntry)
            file.values_.insert(key, withoutLeadingSpace(line.mid(equals + 1)));
    }
    if (!anyGroup)
        return std::nullopt;
    return file;
}

DesktopEntryFile::Boolean DesktopEntryFile::boolean(const QString& key) const
{
    const auto found = values_.constFind(key);
    if (found == values_.constEnd())
        return Boolean::Absent;
    // parse() dropped the leading spaces but kept the trailing ones, which string() returns as
    // part of the value. Escapes are not undone here, so a value with one is Invalid.
    const QString value = withoutTrailingSpace(*found);
    if (value == QLatin1String("true"))
        return Boolean::True;
    if (value == QLatin1String("false"))
        return Boolean::False;
    return Boolean::Invalid;
}

std::optional<QString> DesktopEntryFile::string(const QString& key) const
{
    const auto found = values_.constFind(key);
    if (found == values_.constEnd())
        return std::nullopt;
    return unescaped(*found, false, nullptr);
}

std::optional<QStringList> DesktopEntryFile::stringList(const QString& key) const
{
    const auto found = values_.constFind(key);
    if (found == values_.constEnd())
        return std::nullopt;
    QStringList elements;
    // The returned string is just what is left of the last element; what matters is whether there
    // is one, since a failure discards the elements gathered so far.
    if (!unescaped(*found, true, &elements))
        return std::nullopt;
    return elements;
}

} // namespace Platform

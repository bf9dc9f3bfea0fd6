/*
 * Turns untrusted text into a small subset of rich text, shortens rich text for display and reads
 * rich text back as plain text. The functions share no state and each returns a new string.
 * Escaping comes before shortening, because the cut looks for markup that is already in its final
 * form.
 */
#include "notification/SafeRichText.h"

#include <QRegularExpression>

namespace Notification {

namespace {

// Entities and tags are short; a '<' or '&' further back is text.
constexpr int longestEntity = 32;
constexpr int longestTag = 256;

// Takes the part between '&' and ';'. Both "#65" and "#x41" give "A"; names are matched with their
// letter case, so "AMP" is not "amp".
QString decodeEntity(const QString& name)
{
    if (name.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const uint code = name.size() > 1 && (name[1] == QLatin1Char('x') || name[1] == QLatin1Char('X'))
            ? name.midRef(2).toUInt(&ok, 16)
            : name.midRef(1).toUInt(&ok, 10);
        // Zero, numbers past the last Unicode code point and lone surrogates are no characters;
        // the replacement character stands in for them.
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return QString(QChar::ReplacementCharacter);
        return QString::fromUcs4(&code, 1);
    }
    static const struct {
        const char* name;
        char16_t character;
    } named[] = {{"amp", u'&'}, {"lt", u'<'}, {"gt", u'>'}, {"quot", u'"'}, {"apos", u'\''}, {"nbsp", u'\u00A0'}};
    for (const auto& entity : named) {
        if (name == QLatin1String(entity.name))
            return QString(QChar(entity.character));
    }
    // An unknown name is put back as it was written, so no text gets lost.
    return QLatin1Char('&') + name + QLatin1Char(';');
}

} // namespace

QString safeRichText(const QString& text)
{
    static const QRegularExpression allowedTag(QStringLiteral("&lt;(/?(?:b|i|u|em|strong|p)|br|br/|br /)&gt;"),
        QRegularExpression::CaseInsensitiveOption);
    // The escaping must come first. "<b>" becomes "&lt;b&gt;" and is then restored, while a
    // "&lt;b&gt;" typed in the source becomes "&amp;lt;b&amp;gt;", which the pattern does not
    // match, and so stays visible text.
    QString result = text.toHtmlEscaped();
    result.replace(allowedTag, QStringLiteral("<\\1>"));
    return result;
}

QString elidedRichText(const QString& richText, int maxLength)
{
    if (richText.size() <= maxLength)
        return richText;
    QString cut = richText.left(maxLength);
    // A high surrogate at the end has lost its second half to the cut.
    if (!cut.isEmpty() && cut.at(cut.size() - 1).isHighSurrogate())
        cut.chop(1);
    // A last '<' with no '>' behind it is a tag cut in two: "Hello <b>x</b>" cut to 7 is "Hello
    // <", which becomes "Hello " before the ellipsis.
    const int tagStart = cut.lastIndexOf(QLatin1Char('<'));
    if (tagStart >= 0 && tagStart > cut.lastIndexOf(QLatin1Char('>')) && cut.size() - tagStart <= longestTag)
        cut.truncate(tagStart);
    // The same for an entity: "a &amp; b" cut to 5 leaves "a &am", which shrinks to "a ".
    const int entityStart = cut.lastIndexOf(QLatin1Char('&'));
    if (entityStart >= 0 && entityStart > cut.lastIndexOf(QLatin1Char(';'))
        && cut.size() - entityStart <= longestEntity)
        cut.truncate(entityStart);
    return cut + QChar(0x2026);
}

// Copies the text between matches and replaces each match by what it reads as. "<p>a</p><p>b &amp;
// c</p>" gives "a", a line break and "b & c"; the break after the last paragraph is trimmed.
QString richTextAsPlainText(const QString& richText)
{
    static const QRegularExpression markup(QStringLiteral(
        "<!--.*?-->|<(/?)([A-Za-z][A-Za-z0-9]*)[^>]*>|&(#[0-9]{1,7}|#[xX][0-9A-Fa-f]{1,6}|[A-Za-z][A-Za-z0-9]{0,31});"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression whiteSpace(QStringLiteral("[ \\t\\r\\n\\f]+"));
    static const QRegularExpression spacedBreak(QStringLiteral(" ?\\n ?"));
    // Markup reads white space runs, line ends included, as one space.
    const QString source = QString(richText).replace(whiteSpace, QStringLiteral(" "));
    QString result;
    result.reserve(source.size());
    int position = 0;
    QRegularExpressionMatchIterator matches = markup.globalMatch(source);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        result += source.midRef(position, match.capturedStart() - position);
        position = match.capturedEnd();
        // Group 3 is filled for entities alone. A comment fills no group, so it passes the tag
        // tests below without adding anything.
        if (match.capturedLength(3) > 0) {
            result += decodeEntity(match.captured(3));
            continue;
        }
        const QString tag = match.captured(2).toLower();
        const bool closing = match.capturedLength(1) > 0;
        // Breaks and paragraph ends start a new line; an opening paragraph
        // after text does too.
        if (tag == QLatin1String("br") || ((tag == QLatin1String("p") || tag == QLatin1String("li")) && closing)
            || (tag == QLatin1String("p") && !closing && !result.isEmpty() && !result.endsWith(QLatin1Char('\n'))))
            result += QLatin1Char('\n');
    }
    // The text after the last match, or the whole source when nothing matched.
    result += source.midRef(position);
    result.replace(spacedBreak, QStringLiteral("\n"));
    // Only spaces and line breaks are trimmed. QString::trimmed would also take a decoded no-break
    // space.
    const auto isEdge = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\n'); };
    int first = 0;
    int end = result.size();
    while (first < end && isEdge(result[first]))
        ++first;
    while (end > first && isEdge(result[end - 1]))
        --end;
    return result.mid(first, end - first);
}

} // namespace Notification

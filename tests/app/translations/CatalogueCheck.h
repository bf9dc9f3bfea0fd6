#pragma once

// Reads Qt translation sources (.ts) and lists what is wrong with them: texts
// left untranslated, placeholders or markup that differ from the source, the
// wrong number of plural forms for the language, and messages that are missing
// or no longer in the sources.

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <map>
#include <optional>
#include <vector>

namespace lumora::test {

struct TsMessage {
    QString context;
    QString source;
    QString comment;
    bool numerus = false;
    QString type; // "unfinished", "vanished", "obsolete" or empty
    QStringList translations; // the numerus forms, or the one translation

    QString key() const { return context + " | " + source + (comment.isEmpty() ? "" : " | " + comment); }
};

struct TsCatalogue {
    QString language;
    std::vector<TsMessage> messages;
    QString error; // set when the file is not well-formed
};

inline TsCatalogue parseTs(const QByteArray& xml)
{
    TsCatalogue catalogue;
    QXmlStreamReader reader(xml);
    QString context;
    std::optional<TsMessage> message;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const auto name = reader.name();
            if (name == QLatin1String("TS")) {
                catalogue.language = reader.attributes().value("language").toString();
            } else if (name == QLatin1String("context")) {
                context.clear();
            } else if (name == QLatin1String("name") && !message) {
                context = reader.readElementText();
            } else if (name == QLatin1String("message")) {
                message = TsMessage{};
                message->context = context;
                message->numerus = reader.attributes().value("numerus") == QLatin1String("yes");
            } else if (message && name == QLatin1String("source")) {
                message->source = reader.readElementText();
            } else if (message && name == QLatin1String("comment")) {
                message->comment = reader.readElementText();
            } else if (message && name == QLatin1String("translation")) {
                message->type = reader.attributes().value("type").toString();
                if (!message->numerus)
                    message->translations << reader.readElementText();
            } else if (message && name == QLatin1String("numerusform")) {
                message->translations << reader.readElementText();
            }
        } else if (reader.isEndElement() && reader.name() == QLatin1String("message") && message) {
            catalogue.messages.push_back(*message);
            message.reset();
        }
    }
    if (reader.hasError())
        catalogue.error = reader.errorString();
    return catalogue;
}

inline TsCatalogue readTs(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        TsCatalogue catalogue;
        catalogue.error = "cannot read " + path;
        return catalogue;
    }
    return parseTs(file.readAll());
}

// "%1".."%99" (also "%L1") as "%1", and "%n".
inline QSet<QString> placeholders(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("%L?([1-9][0-9]?|n)"));
    QSet<QString> found;
    auto matches = pattern.globalMatch(text);
    while (matches.hasNext())
        found.insert("%" + matches.next().captured(1));
    return found;
}

// An element tag or a character entity: what a rich-text view would render.
inline bool hasMarkup(const QString& text)
{
    static const QRegularExpression tag(QStringLiteral("</?[A-Za-z][A-Za-z0-9]*(\\s[^<>]*)?/?>"));
    static const QRegularExpression entity(QStringLiteral("&(#[0-9]+|#x[0-9A-Fa-f]+|[A-Za-z][A-Za-z0-9]*);"));
    return text.contains(tag) || text.contains(entity);
}

// Qt's plural rules: how many numerus forms a catalogue of the language holds.
inline int pluralFormCount(const QString& language)
{
    static const std::map<QString, int> counts{{"cs", 3}, {"pl", 3}, {"ru", 3}, {"hu", 1}, {"ja", 1},
                                               {"ko", 1}, {"tr", 1}, {"zh", 1}, {"zh_TW", 1}};
    const auto it = counts.find(language);
    return it == counts.end() ? 2 : it->second;
}

inline QString quoted(const QString& text)
{
    return "\"" + text + "\"";
}

// Problems of one catalogue on its own; `language` is the code of its file name.
inline QStringList catalogueProblems(const TsCatalogue& catalogue, const QString& language)
{
    QStringList problems;
    if (!catalogue.error.isEmpty())
        problems << "not well-formed: " + catalogue.error;
    if (catalogue.language != language)
        problems << "declares language " + quoted(catalogue.language) + " instead of " + quoted(language);
    for (const TsMessage& message : catalogue.messages) {
        const QString where = message.key() + ": ";
        if (!message.type.isEmpty())
            problems << where + message.type;
        if (message.numerus && message.translations.size() != pluralFormCount(language))
            problems << where + QString::number(message.translations.size()) + " plural forms instead of "
                            + QString::number(pluralFormCount(language));
        const QSet<QString> expected = placeholders(message.source);
        for (const QString& translation : message.translations) {
            if (translation.trimmed().isEmpty()) {
                problems << where + "empty translation";
                continue;
            }
            if (placeholders(translation) != expected)
                problems << where + "placeholders differ in " + quoted(translation);
            if (hasMarkup(translation) && !hasMarkup(message.source))
                problems << where + "markup in " + quoted(translation);
        }
    }
    return problems;
}

// Messages of `fresh` (extracted from the sources) that `catalogue` lacks, and
// messages of `catalogue` that the sources no longer have.
inline QStringList syncProblems(const TsCatalogue& fresh, const TsCatalogue& catalogue)
{
    QSet<QString> have;
    for (const TsMessage& message : catalogue.messages)
        have.insert(message.key() + (message.numerus ? " (plural)" : ""));
    QSet<QString> wanted;
    for (const TsMessage& message : fresh.messages)
        wanted.insert(message.key() + (message.numerus ? " (plural)" : ""));
    QStringList problems;
    for (const QString& key : wanted - have)
        problems << "missing: " + key;
    for (const QString& key : have - wanted)
        problems << "not in the sources: " + key;
    problems.sort();
    return problems;
}

} // namespace lumora::test

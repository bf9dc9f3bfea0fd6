#include "base/XmlNesting.h"

#include <QXmlStreamReader>

namespace Base {

namespace {

// The text of a document type declaration holds an internal subset when a
// "[" stands outside its quoted literals (the system literal may hold one).
bool hasInternalSubset(QStringRef declaration)
{
    QChar quote;
    for (const QChar c : declaration) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('[')) {
            return true;
        }
    }
    return false;
}

} // namespace

bool XmlNesting::allows(const QByteArray& document)
{
    QXmlStreamReader reader(document);
    reader.setNamespaceProcessing(false);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth > maxDepth)
                return false;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::DTD:
            // Neither feed needs declarations of its own.
            if (hasInternalSubset(reader.text()))
                return false;
            break;
        default:
            break;
        }
    }
    // A document the stream reader cannot finish is not well-formed; past
    // its error the DOM reader could nest without bound.
    return !reader.hasError();
}

} // namespace Base

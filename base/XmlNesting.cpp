#include "base/XmlNesting.h"

#include <QXmlStreamReader>

namespace Base {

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
        default:
            break;
        }
    }
    // A document the stream reader cannot finish is not well-formed; past
    // its error the DOM reader could nest without bound.
    return !reader.hasError();
}

} // namespace Base

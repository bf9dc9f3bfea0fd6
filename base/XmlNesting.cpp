/*
 * Runs an XmlScanner over the text and refuses it at the first start tag past maxDepth, or when
 * the scanner stops.
 */
#include "base/XmlNesting.h"

#include "base/XmlScanner.h"

namespace Base {

bool XmlNesting::allows(const QString& text)
{
    XmlScanner scanner(text);
    while (true) {
        switch (scanner.next()) {
        case XmlScanner::Token::StartElement:
            // Refused as soon as depth 257 is reported; nothing after it is read.
            if (scanner.depth() > maxDepth)
                return false;
            break;
        case XmlScanner::Token::EndElement:
            break;
        case XmlScanner::Token::EndOfDocument:
            return true;
        case XmlScanner::Token::Stopped:
            return false;
        }
    }
}

} // namespace Base

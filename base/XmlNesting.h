#pragma once

#include <QString>

namespace Base {

// Qt's DOM reader recurses once per element level and overflows the stack
// on a document nested some ten thousand levels deep (also an unclosed one).
// It also recurses once per parenthesis of a content model declared in a
// document type declaration, and its cost grows with entity declarations
// whether or not they are used. Documents from outside pass this scan before
// a DOM is built from the same text; it keeps no stack of its own but the open elements' names
// and takes time linear in the document's length.
class XmlNesting {
public:
    // Far above any real document, far below what the stack survives.
    static constexpr int maxDepth = 256;

    // True when the text (Base::XmlText, the characters the DOM is handed)
    // reads to its end as well-formed XML (names taken literally, no
    // namespace processing) with elements nested at most maxDepth deep, no element of more than XmlScanner::maxAttributes
    // attributes and no internal subset in its document type declaration
    // (a bare "<!DOCTYPE rss>" passes). The scan stops at the "[" of an
    // internal subset.
    static bool allows(const QString& text);
};

} // namespace Base

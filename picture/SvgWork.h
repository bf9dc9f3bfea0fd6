#pragma once

#include <QByteArray>
#include <QStringList>

#include <cstdint>

namespace ViewModel {

// What Qt's SVG renderer will do with a document, read the way its reader
// reads it: the characters it decodes (Base::XmlText::declared), names without namespace processing (an element's prefix is
// dropped, an attribute's kept), the whole document or nothing (a reader
// error leaves no picture), a <use> resolved by its "xlink:href" (else its
// "href") without the first character, an <image> by its "xlink:href".
// One pass over the text and one over the elements: time linear in the
// document, whatever its attributes, ids or references.
struct SvgWork {
    enum class Fault {
        None,
        // Declared in an encoding other than UTF-8, US-ASCII or ISO-8859-n
        // (UTF-16 or UTF-32 after their byte order mark): Qt's reader
        // decodes it as declared, where markup can hide from a scan.
        Encoding,
        NotWellFormed,
        TooManyAttributes,
        // A document type declaration that declares more than plain text
        // entities.
        Declarations,
        // Elements nested deeper than maxDepth (references followed).
        TooDeep,
        // A reference that draws itself.
        Cyclic,
    };

    // The renderer recurses once an element level, and once more for each
    // reference it follows.
    static constexpr int maxDepth = 256;

    Fault fault = Fault::None;
    // Elements the renderer draws: each one outside <defs> once, and each
    // drawn reference's target once more.
    uint64_t drawn = 0;
    // Whether any <use> names an element of the document.
    bool references = false;
    // The addresses of its <image> elements, as the reader takes them
    // (trimmed); the renderer decodes each while it reads the document.
    QStringList images;

    static SvgWork of(const QByteArray& document);
};

} // namespace ViewModel

#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace Base {

// The characters of an XML document from outside, as the reader that
// follows will read them: the scan (XmlScanner) is to read these, never the
// bytes. Qt's readers of bytes honour the encoding a document declares (UTF-7
// or HZ-GB-2312 turn "+ADw-" or "~{" into markup), so a document is either
// decoded the one way both read it or not read at all.
class XmlText {
public:
    // For a reader handed the text itself (QDomDocument::setContent of a
    // QString ignores the declaration): UTF-8, or UTF-16 or UTF-32 after a
    // byte order mark, whatever the document declares.
    static QString utf8(const QByteArray& document);

    // For a reader of the bytes (Qt's stream reader, its DOM's input
    // source): the text they decode, when that is UTF-8 (also after its
    // byte order mark), UTF-16 or UTF-32 after their mark, or US-ASCII or
    // ISO-8859-n as declared without a mark. Empty for any other declared
    // encoding, a declaration that names another than its mark, bytes that
    // Qt reads as UTF-16 or UTF-32 without a mark, and an XML declaration
    // that is not written as the grammar says (the readers parse it each
    // their own way).
    static std::optional<QString> declared(const QByteArray& document);
};

} // namespace Base

#pragma once

// XML documents whose declared encoding turns text into markup: a reader
// that decodes them as declared (Qt's readers of bytes) sees what a reader
// of UTF-8 takes for a comment. Each hides its markup between an opening
// that ends a comment only when decoded (UTF-7 "+AC0-" is "-", "+AD4-" ">";
// HZ-GB-2312 drops "~" and a line end) and a closing that opens and ends a
// comment only when decoded: read as UTF-8 it is one comment.

#include <QByteArray>

#include <string>

namespace lumora::test::hidden {

struct Encoding {
    const char* name;
    const char* open;
    const char* close;
};

inline const Encoding utf7{"UTF-7", "<!-- -+AC0-+AD4-", "<!-+AC0- -->"};
inline const Encoding hz{"HZ-GB-2312", "<!-- -~\n->", "<!-~\n- -->"};

inline QByteArray declaration(const char* encoding)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"") + encoding + "\"?>\n";
}

// Markup (no "--", "+" or "~" in it) that only a reader of the declared
// encoding sees.
inline QByteArray hide(const Encoding& encoding, const QByteArray& markup)
{
    return encoding.open + markup + encoding.close;
}

inline QByteArray nested(const char* name, int levels)
{
    return ("<" + QByteArray(name) + ">").repeated(levels) + ("</" + QByteArray(name) + ">").repeated(levels);
}

// An element of `count` attributes.
inline QByteArray withAttributes(const char* name, int count, const QByteArray& content = QByteArray())
{
    QByteArray element = "<" + QByteArray(name);
    for (int i = 0; i < count; ++i)
        element += " a" + QByteArray::number(i) + "=\"\"";
    return element + ">" + content + "</" + name + ">";
}

// A document type declaration whose entity "e" stands for `value`.
inline QByteArray internalSubset(const char* root, const char* value)
{
    return "<!DOCTYPE " + QByteArray(root) + " [<!ENTITY e \"" + value + "\">]>";
}

} // namespace lumora::test::hidden

// The characters of a document from outside: those Qt's readers of bytes
// decode, where every reader decodes them one way, and nothing elsewhere.
#include "base/XmlText.h"

#include "HiddenMarkup.h"

#include <QTextCodec>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <string>

namespace {

using Base::XmlText;
namespace hidden = lumora::test::hidden;

// Encodes the text as UTF-16 behind its byte order mark. Characters beyond 16 bits are already two
// QChars, so writing each unit by itself yields a correct surrogate pair.
QByteArray utf16(const QString& text, bool bigEndian)
{
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (const QChar c : text) {
        const char high = static_cast<char>(c.unicode() >> 8);
        const char low = static_cast<char>(c.unicode() & 0xFF);
        // For U+00E9 this appends 00 E9 in big-endian order and E9 00 in little-endian. One
        // operand must be a QByteArray: adding two plain chars would sum them as integers.
        bytes += bigEndian ? QByteArray(1, high) + low : QByteArray(1, low) + high;
    }
    return bytes;
}

QByteArray utf32LittleEndian(const QString& text)
{
    // The length is given because the mark contains zero bytes, at which a plain string
    // constructor would stop. Its first two bytes equal the little-endian UTF-16 mark, so a reader
    // has to look at all four to tell them apart.
    QByteArray bytes("\xFF\xFE\0\0", 4);
    // toUcs4 joins surrogate pairs, so each character takes one four-byte unit. U+1F600 is written
    // as 00 F6 01 00, lowest byte first.
    for (const uint code : text.toUcs4()) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>((code >> shift) & 0xFF);
    }
    return bytes;
}

// The elements and text Qt's stream reader reports, "+name", "-name" and
// the text, ending in "!" and its error when it stops.
std::string readBy(QXmlStreamReader& reader)
{
    std::string out;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            out += "+" + reader.name().toString().toStdString();
            break;
        case QXmlStreamReader::EndElement:
            out += "-" + reader.name().toString().toStdString();
            break;
        case QXmlStreamReader::Characters:
            out += reader.text().toString().toStdString();
            break;
        // The document's start and end, its declaration, comments and instructions leave no trace
        // in the result. An error adds nothing here either, as it is appended after the loop.
        default:
            break;
        }
    }
    // Because the error text is part of the result, two readings compare equal only if they also
    // fail in the same way.
    return reader.hasError() ? out + "!" + reader.errorString().toStdString() : out;
}

std::string readFromBytes(const QByteArray& document)
{
    // Given bytes, Qt picks the decoder itself from the mark or the declared encoding.
    QXmlStreamReader reader(document);
    return readBy(reader);
}

std::string readFromText(const QString& text)
{
    // Given a QString, Qt has nothing left to decode, so an encoding named in the declaration no
    // longer has any effect.
    QXmlStreamReader reader(text);
    return readBy(reader);
}

// Holds a character of two UTF-8 bytes and one of four, which is a surrogate pair in UTF-16. A
// wrong decoder or byte order therefore changes the outcome. It has no declaration, so a mark put
// in front is the only hint at the encoding.
const QString body = QString::fromUtf8("<r a=\"\xC3\xA9\">\xF0\x9F\x98\x80<e/></r>");

struct ReadCase {
    const char* name;
    // A byte array rather than a C string, since the UTF-16 and UTF-32 documents contain zero
    // bytes.
    QByteArray document;
    // What the text reads as; null where the document is refused.
    const char* text;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the raw
// bytes.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class XmlTextDeclared : public ::testing::TestWithParam<ReadCase> {};

// The text given is the text Qt's stream reader decodes from the bytes.
TEST_P(XmlTextDeclared, ReadsWhatQtDecodesOrNothing)
{
    const ReadCase& c = GetParam();
    const std::optional<QString> text = XmlText::declared(c.document);
    if (!c.text) {
        // The message is evaluated only when the expectation fails, which means that text holds a
        // value, so the dereference is valid.
        EXPECT_FALSE(text) << text->toStdString();
        return;
    }
    ASSERT_TRUE(text);
    EXPECT_EQ(text->toStdString(), c.text);
    // The line above compares with a fixed string, this one with Qt: the decoded text and the
    // original bytes must give the same elements, text and errors.
    EXPECT_EQ(readFromText(*text), readFromBytes(c.document));
}

// In the accepted rows the mark is dropped and the declaration kept as written. Byte E9 becomes
// U+00E9 under ISO-8859-1, and byte A4 becomes the euro sign under ISO-8859-15. Refusal goes by
// the declaration, not the content: GBK around a plain "<r/>" is refused, and so is "latin1"
// although ISO-8859-1 is accepted. A mark and a declaration that disagree are refused too.
INSTANTIATE_TEST_SUITE_P(Table, XmlTextDeclared,
    ::testing::Values(ReadCase{"Utf8", body.toUtf8(), "<r a=\"\xC3\xA9\">\xF0\x9F\x98\x80<e/></r>"},
        ReadCase{"Utf8AfterItsMark", "\xEF\xBB\xBF" + body.toUtf8(), "<r a=\"\xC3\xA9\">\xF0\x9F\x98\x80<e/></r>"},
        ReadCase{"DeclaredUtf8", "<?xml version=\"1.0\" encoding='utf-8' standalone=\"yes\" ?><r>\xC3\xA9</r>",
            "<?xml version=\"1.0\" encoding='utf-8' standalone=\"yes\" ?><r>\xC3\xA9</r>"},
        ReadCase{"DeclaredUtf8AfterItsMark", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><r/>",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r/>"},
        ReadCase{"NoEncodingDeclared", "<?xml version=\"1.0\"?><r/>", "<?xml version=\"1.0\"?><r/>"},
        ReadCase{"Latin1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"\xE9\"/>",
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"\xC3\xA9\"/>"},
        ReadCase{"Latin9", "<?xml version=\"1.0\" encoding=\"iso-8859-15\"?><r>\xA4</r>",
            "<?xml version=\"1.0\" encoding=\"iso-8859-15\"?><r>\xE2\x82\xAC</r>"},
        ReadCase{"Ascii", "<?xml version=\"1.0\" encoding=\"US-ASCII\"?><r/>",
            "<?xml version=\"1.0\" encoding=\"US-ASCII\"?><r/>"},
        ReadCase{"Utf16LittleEndian", utf16(body, false), "<r a=\"\xC3\xA9\">\xF0\x9F\x98\x80<e/></r>"},
        ReadCase{"Utf16BigEndianDeclared", utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + body, true),
            "<?xml version=\"1.0\" encoding=\"UTF-16\"?><r a=\"\xC3\xA9\">\xF0\x9F\x98\x80<e/></r>"},
        ReadCase{"Utf32", utf32LittleEndian(body), "<r a=\"\xC3\xA9\">\xF0\x9F\x98\x80<e/></r>"},
        ReadCase{"InstructionNamedLikeTheDeclaration", "<?xml-stylesheet href=\"a.css\"?><r/>",
            "<?xml-stylesheet href=\"a.css\"?><r/>"},
        // Encodings that are not read.
        ReadCase{"Utf7", hidden::declaration("UTF-7") + "<r>" + hidden::hide(hidden::utf7, "<e/>") + "</r>", nullptr},
        ReadCase{"Hz", hidden::declaration("HZ-GB-2312") + "<r>" + hidden::hide(hidden::hz, "<e/>") + "</r>", nullptr},
        ReadCase{"Gbk", hidden::declaration("GBK") + "<r/>", nullptr},
        ReadCase{"ShiftJis", hidden::declaration("Shift_JIS") + "<r/>", nullptr},
        ReadCase{"Big5", hidden::declaration("Big5") + "<r/>", nullptr},
        ReadCase{"Windows1252", hidden::declaration("windows-1252") + "<r/>", nullptr},
        ReadCase{"Latin1Alias", hidden::declaration("latin1") + "<r/>", nullptr},
        ReadCase{"NoSuchPart", hidden::declaration("ISO-8859-12") + "<r/>", nullptr},
        ReadCase{"PastTheParts", hidden::declaration("ISO-8859-17") + "<r/>", nullptr},
        ReadCase{"UnknownName", hidden::declaration("x-unknown") + "<r/>", nullptr},
        ReadCase{"Utf16WithoutItsMark", hidden::declaration("UTF-16") + "<r/>", nullptr},
        ReadCase{"Utf16BytesWithoutAMark", utf16(body, false).mid(2), nullptr},
        ReadCase{"MarkAndDeclarationDisagree", "\xEF\xBB\xBF" + hidden::declaration("ISO-8859-1") + "<r/>", nullptr},
        ReadCase{"Utf16MarkDeclaringUtf7", utf16("<?xml version=\"1.0\" encoding=\"UTF-7\"?><r/>", false), nullptr},
        ReadCase{"Utf16MarkDeclaringUtf8", utf16("<?xml version=\"1.0\" encoding=\"UTF-8\"?><r/>", false), nullptr},
        // Declarations the readers parse each their own way.
        ReadCase{"EncodingWithoutSpaceBefore", "<?xml version=\"1.0\"encoding=\"UTF-7\"?><r/>", nullptr},
        ReadCase{"EncodingWithoutVersion", "<?xml encoding=\"UTF-7\"?><r/>", nullptr},
        ReadCase{"EncodingAfterStandalone", "<?xml version=\"1.0\" standalone=\"no\" encoding=\"UTF-7\"?><r/>", nullptr},
        ReadCase{"EncodingTwice", "<?xml version=\"1.0\" encoding=\"UTF-8\" encoding=\"UTF-7\"?><r/>", nullptr},
        ReadCase{"EncodingInAnInstruction", "<?xml-stylesheet href=\"a\" encoding=\"UTF-7\"?><r/>", nullptr},
        ReadCase{"DeclarationNotClosed", "<?xml version=\"1.0\" encoding=\"UTF-8\"", nullptr}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// The refused encodings do hide markup from a reader of UTF-8: Qt decodes
// them as declared.
TEST(XmlText, TheRefusedEncodingsHideMarkupFromUtf8)
{
    // Both encodings must be known to the Qt build in use, or the first expectation below fails.
    for (const hidden::Encoding* encoding : {&hidden::utf7, &hidden::hz}) {
        const QByteArray document =
            hidden::declaration(encoding->name) + "<r>" + hidden::hide(*encoding, "<e/>") + "</r>";
        // The same bytes are read twice. Decoded as declared they contain the element e; read as
        // UTF-8 they show just the root, with neither the element nor any text.
        EXPECT_EQ(readFromBytes(document), "+r+e-e-r") << encoding->name;
        EXPECT_EQ(readFromText(XmlText::utf8(document)), "+r-r") << encoding->name;
    }
}

// For a reader handed the text: UTF-8 whatever is declared, UTF-16 and
// UTF-32 after their mark.
TEST(XmlText, Utf8WhateverIsDeclared)
{
    // In UTF-7, "+ADw-" stands for "<" and "+AD4-" for ">". Here both must stay as the literal
    // characters, so no element e appears.
    const QByteArray utf7 = hidden::declaration("UTF-7") + "<r>+ADw-e/+AD4-</r>";
    EXPECT_EQ(XmlText::utf8(utf7), QString::fromUtf8(utf7));
    // The two bytes C3 A9 would be two characters under the declared ISO-8859-1, but are read as
    // the single U+00E9.
    const QByteArray latin1 = hidden::declaration("ISO-8859-1") + "<r>\xC3\xA9</r>";
    EXPECT_EQ(XmlText::utf8(latin1), QString::fromUtf8(latin1));
    EXPECT_EQ(XmlText::utf8("\xEF\xBB\xBF<r/>"), QStringLiteral("<r/>"));
    EXPECT_EQ(XmlText::utf8(utf16(body, false)), body);
    EXPECT_EQ(XmlText::utf8(utf16(body, true)), body);
    EXPECT_EQ(XmlText::utf8(utf32LittleEndian(body)), body);
    // FF can occur nowhere in UTF-8. It is replaced by U+FFFD and the text around it survives, so
    // this function gives a result even for broken bytes.
    EXPECT_EQ(XmlText::utf8("<r>\xFF</r>"), QStringLiteral("<r>") + QChar(0xFFFD) + QStringLiteral("</r>"));
}

} // namespace

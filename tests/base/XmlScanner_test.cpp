/*
 * Drives the pull scanner over small, malformed and very large documents and checks its tokens,
 * names, attribute values and stop reasons. A caller asks for the next token until the end of the
 * document or a stop, and reads the name and attributes while a start element is current. Two
 * helpers run that loop: one turns the tokens into a string, the other returns the reason for
 * stopping. The timed cases guard against reading on after a stop and against work that grows
 * faster than the input.
 */
#include "base/XmlScanner.h"

#include "ComplexityBound.h"
#include "DtdDocuments.h"

#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using Base::XmlScanner;
using Token = XmlScanner::Token;
using Problem = XmlScanner::Problem;

// "+name" for a start, "-name" for an end, then "." at the end or "!" when stopped.
std::string tokens(const QString& document, XmlScanner::Subset subset = XmlScanner::Subset::Refused)
{
    XmlScanner scanner(document, subset);
    std::string out;
    // The loop has no condition because the two final tokens return from inside the switch.
    while (true) {
        switch (scanner.next()) {
        case Token::StartElement:
            out += "+" + std::string(scanner.name());
            break;
        case Token::EndElement:
            out += "-" + std::string(scanner.name());
            break;
        case Token::EndOfDocument:
            return out + ".";
        case Token::Stopped:
            return out + "!";
        }
    }
}

Problem problemOf(const QString& document, XmlScanner::Subset subset = XmlScanner::Subset::Refused)
{
    XmlScanner scanner(document, subset);
    Token token;
    // The body is empty on purpose: tokens are discarded, and the problem is asked for only once
    // the scan has ended. After a complete read it is Problem::None.
    while ((token = scanner.next()) != Token::EndOfDocument && token != Token::Stopped) {
    }
    return scanner.problem();
}

TEST(XmlScanner, ReadsElementsPastWhatIsNotAnElement)
{
    // Declaration, comments, instructions, text, references and CDATA give no token. "<f>" inside
    // CDATA is not an element, and the self-closing "<e/>" gives both a start and an end.
    EXPECT_EQ(tokens("<?xml version=\"1.0\"?>\n<!-- c --><!DOCTYPE r SYSTEM \"r.dtd\">"
                     "<r a='1'><?pi x?><e/>text &amp; &#x41;<![CDATA[<f>]]><q:g b=\"&lt;\"></q:g></r>\n<!-- end -->"),
        "+r+e-e+q:g-q:g-r.");
}

struct Malformed {
    const char* name;
    const char* document;
};

class XmlScannerMalformed : public ::testing::TestWithParam<Malformed> {};

TEST_P(XmlScannerMalformed, StopsAsNotWellFormed)
{
    EXPECT_EQ(problemOf(GetParam().document), Problem::NotWellFormed);
}

// Each row breaks a single rule, and its name becomes the test name, so names must be unique and
// made of letters and digits. Stopping for a bound or for a subset is a different problem and has
// its own tests.
INSTANTIATE_TEST_SUITE_P(Table, XmlScannerMalformed,
    ::testing::Values(Malformed{"Empty", ""}, Malformed{"Text", "not xml"}, Malformed{"Unclosed", "<r><e></r>"},
        Malformed{"EndWithoutStart", "<r></e></r>"}, Malformed{"TwoRoots", "<r/><r/>"},
        Malformed{"TextAfterRoot", "<r/>x"}, Malformed{"UndeclaredEntity", "<r>&e;</r>"},
        Malformed{"ReferenceWithoutEnd", "<r>&amp</r>"}, Malformed{"NotACharacter", "<r>&#0;</r>"},
        Malformed{"AttributeTwice", "<r a=\"1\" a=\"2\"/>"}, Malformed{"AttributesTogether", "<r a=\"1\"b=\"2\"/>"},
        Malformed{"UnquotedValue", "<r a=1/>"}, Malformed{"MarkupInValue", "<r a=\"<\"/>"},
        Malformed{"ControlCharacter", "<r>\x01</r>"}, Malformed{"DashesInComment", "<r><!-- a -- b --></r>"},
        Malformed{"CdataOutsideRoot", "<![CDATA[x]]><r/>"}, Malformed{"CdataNotClosed", "<r><![CDATA[x</r>"},
        Malformed{"DoctypeAfterRoot", "<r/><!DOCTYPE r>"}, Malformed{"TwoDoctypes", "<!DOCTYPE r><!DOCTYPE r><r/>"},
        Malformed{"DeclarationNotFirst", "<r/><?xml version=\"1.0\"?>"}, Malformed{"TwoColons", "<a:b:c/>"},
        Malformed{"CdataEndInText", "<r>]]></r>"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(XmlScanner, ReadsCharactersBeyondAscii)
{
    // Names and values come out as UTF-8 bytes. The value holds a two-byte character and a
    // four-byte one, the latter a surrogate pair in the QString that must be joined again.
    XmlScanner scanner(QString::fromUtf8("<r a=\"\xC3\xA9\xF0\x9F\x98\x80\"><\xC3\xA9/></r>"));
    ASSERT_EQ(scanner.next(), Token::StartElement);
    EXPECT_EQ(scanner.value("a"), "\xC3\xA9\xF0\x9F\x98\x80");
    ASSERT_EQ(scanner.next(), Token::StartElement);
    EXPECT_EQ(scanner.name(), "\xC3\xA9");
}

// Half a surrogate pair would reach the scan as another character than the
// reader reads ("?" can end an instruction).
TEST(XmlScanner, HalfASurrogatePairStopsTheScan)
{
    // The cases are a lone high half after the root, a lone low half before it, and one inside an
    // instruction. In the last, a "?" put in its place would make "?>", end the instruction early
    // and turn "<r/>" into an element.
    for (const QString& text : {QStringLiteral("<r/>") + QChar(0xD800), QChar(0xDC00) + QStringLiteral("<r/>"),
             QStringLiteral("<?pi ") + QChar(0xD800) + QStringLiteral("><r/>")})
        EXPECT_EQ(problemOf(text), Problem::NotWellFormed);
}

TEST(XmlScanner, AttributeValuesAreReadAsAReaderReportsThem)
{
    // A line break written as "&#10;" stays a line break, while a literal one or a tab becomes a
    // space, with "\r\n" giving a single space.
    XmlScanner scanner("<r a=\"x&amp;y &#x23;&#10;z\" b='one\r\ntwo\tthree' c=\"\"/>");
    ASSERT_EQ(scanner.next(), Token::StartElement);
    ASSERT_EQ(scanner.attributes().size(), 3u);
    EXPECT_EQ(scanner.attributes()[0].name, "a");
    EXPECT_EQ(scanner.value("a"), "x&y #\nz");
    EXPECT_EQ(scanner.value("b"), "one two three");
    EXPECT_EQ(scanner.value("c"), "");
    // A missing attribute reads as empty, just like c="" above, so value() alone cannot tell the
    // two apart.
    EXPECT_EQ(scanner.value("d"), "");
}

TEST(XmlScanner, PrefixesAreKeptAndLocalNamesOffered)
{
    // No namespace is declared, and none is needed. Attributes are found by their full written
    // name only, so "href" does not find "xlink:href".
    XmlScanner scanner("<svg:use xlink:href=\"#a\"/>");
    ASSERT_EQ(scanner.next(), Token::StartElement);
    EXPECT_EQ(scanner.name(), "svg:use");
    EXPECT_EQ(scanner.localName(), "use");
    EXPECT_EQ(scanner.value("xlink:href"), "#a");
    EXPECT_EQ(scanner.value("href"), "");
}

TEST(XmlScanner, AttributesUpToTheBound)
{
    const auto element = [](int attributes) {
        return QByteArray::fromStdString("<r" + lumora::test::manyAttributes(attributes) + "/>");
    };
    // The self-closing form still gives a start and an end at the bound. One attribute more stops
    // the scan with a problem of its own, not as malformed input.
    EXPECT_EQ(tokens(element(XmlScanner::maxAttributes)), "+r-r.");
    EXPECT_EQ(problemOf(element(XmlScanner::maxAttributes + 1)), Problem::TooManyAttributes);
}

// Each stops where the document shows what it is, whatever follows: the
// time is the same for a megabyte as for a few bytes.
TEST(XmlScanner, StopsAtTheBoundAndAtTheSubsetWithoutReadingOn)
{
    using namespace lumora::test;
    // The subset that is never closed would be malformed if read on. Reporting InternalSubset for
    // it shows that the scan stopped at the bracket.
    const struct {
        const char* name;
        std::string document;
        Problem problem;
    } cases[] = {
        {"HundredThousandAttributes", "<r" + manyAttributes(100000) + "/>", Problem::TooManyAttributes},
        {"LongAttributeList", withInternalSubset("r", longAttributeList("r", 68000), "<r/>"), Problem::InternalSubset},
        {"SubsetNeverClosed", "<!DOCTYPE r [" + longAttributeList("r", 68000), Problem::InternalSubset},
        {"AfterExternalId", "<!DOCTYPE r PUBLIC \"-//x//EN\" \"r[1].dtd\" [<!ENTITY a \"x\">]><r/>",
            Problem::InternalSubset},
    };
    for (const auto& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        // The document is converted within the timed span too, so the limit covers decoding as
        // well as scanning.
        EXPECT_EQ(problemOf(QByteArray::fromStdString(c.document)), c.problem) << c.name;
        EXPECT_LT(std::chrono::steady_clock::now() - start, lumora::test::complexityBound(std::chrono::seconds(1))) << c.name;
    }
}

// Documents that do read to their end, each some 1 MB, in a time a
// quadratic reader would take many times over.
TEST(XmlScanner, ReadsLargeDocumentsInLinearTime)
{
    // 25 bytes repeated 40000 times make one million: many short siblings, each with attributes,
    // text and a reference.
    const QByteArray siblings = "<r>" + QByteArray("<e a=\"1\" b=\"2\">t&amp;</e>").repeated(40000) + "</r>";
    // Every element carries as many attributes as are allowed, where comparing each name with all
    // the others to find repeats would cost the most.
    const QByteArray attributes = "<r>"
        + QByteArray::fromStdString("<e" + lumora::test::manyAttributes(XmlScanner::maxAttributes) + "/>")
              .repeated(400)
        + "</r>";
    // Five bytes repeated 200000 times, again one million: a single run of text broken up by
    // references.
    const QByteArray text = "<r>" + QByteArray("&lt;x").repeated(200000) + "</r>";
    for (const QByteArray& document : {siblings, attributes, text}) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(problemOf(document), Problem::None);
        EXPECT_LT(std::chrono::steady_clock::now() - start, lumora::test::complexityBound(std::chrono::seconds(1))) << document.size();
    }
}

TEST(XmlScanner, ASubsetOfTextEntitiesIsReadWhereLetThrough)
{
    // The first declaration of a name wins, so the second ns_svg must not change the value. The
    // comment between the declarations is skipped, and the empty entity expands to nothing,
    // leaving the id as "a".
    const QByteArray document = "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"svg11.dtd\" [\n"
                                "  <!ENTITY ns_svg \"http://www.w3.org/2000/svg\"> <!-- namespaces -->\n"
                                "  <!ENTITY ns_svg \"ignored\"> <!ENTITY empty ''>\n]>"
                                "<svg xmlns=\"&ns_svg;\" id=\"a&empty;\">&ns_svg;</svg>";
    EXPECT_EQ(problemOf(document), Problem::InternalSubset) << "refused unless let through";
    XmlScanner scanner(document, XmlScanner::Subset::TextEntities);
    ASSERT_EQ(scanner.next(), Token::StartElement);
    EXPECT_EQ(scanner.value("xmlns"), "http://www.w3.org/2000/svg");
    EXPECT_EQ(scanner.value("id"), "a");
    // The entity used as element content is text and gives no token, so the end tag comes next.
    EXPECT_EQ(scanner.next(), Token::EndElement);
    EXPECT_EQ(scanner.next(), Token::EndOfDocument);
}

TEST(XmlScanner, ASubsetOfMoreThanTextEntitiesIsRefusedAtItsDeclaration)
{
    using namespace lumora::test;
    // Even with text entities let through, these are refused: an entity whose value holds markup,
    // a parameter entity, an external entity, and element or attribute declarations. The problem
    // stays InternalSubset, so a caller sees the same reason in both modes.
    for (const std::string& declarations : {smallDeclarations("svg"), entityChain(3), std::string("<!ENTITY a \"<g/>\">"),
             std::string("<!ENTITY % p \"x\">"), std::string("<!ENTITY a SYSTEM \"a.xml\">"),
             longAttributeList("svg", 68000), deepContentModel("svg", 80000)}) {
        EXPECT_EQ(problemOf(QByteArray::fromStdString(withInternalSubset("svg", declarations, "<svg/>")),
                      XmlScanner::Subset::TextEntities),
            Problem::InternalSubset)
            << declarations.substr(0, 60);
    }
}

} // namespace

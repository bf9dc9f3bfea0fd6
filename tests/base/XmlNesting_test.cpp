/*
 * Checks which XML documents pass the gate on nesting depth, attribute count and document type
 * declarations. A document is allowed only if it reads to its end as well-formed XML within those
 * bounds. The generated documents sit at a bound, one past it or far beyond it, so a limit that
 * shifts by one shows up here.
 */
#include "base/XmlNesting.h"

#include "base/XmlScanner.h"

#include "DtdDocuments.h"

#include <gtest/gtest.h>

namespace {

using Base::XmlNesting;

QByteArray nested(int levels)
{
    // Two levels give "<e><e></e></e>", so the argument is the exact depth, the root included.
    return QByteArray("<e>").repeated(levels) + QByteArray("</e>").repeated(levels);
}

TEST(XmlNesting, AllowsTheBoundAndNoLevelMore)
{
    EXPECT_TRUE(XmlNesting::allows(nested(XmlNesting::maxDepth)));
    EXPECT_FALSE(XmlNesting::allows(nested(XmlNesting::maxDepth + 1)));
}

TEST(XmlNesting, SiblingsDoNotAddUp)
{
    // Over 20000 elements, yet never more than three open at once (r, e, f). A count that failed
    // to go down at an end tag would refuse this.
    EXPECT_TRUE(XmlNesting::allows("<r>" + QByteArray("<e><f/></e>").repeated(10000) + "</r>"));
}

TEST(XmlNesting, AnInternalSubsetIsRefusedAndABareDoctypeIsNot)
{
    using namespace lumora::test;
    // What decides is a "[" outside quotes. In "rss[2].dtd" the bracket belongs to the system
    // literal and the document passes, while even an empty subset or one holding just a comment is
    // refused.
    const struct {
        const char* name;
        std::string document;
        bool allowed;
    } cases[] = {
        {"Bare", "<!DOCTYPE rss><rss/>", true},
        {"SystemLiteralWithBracket", "<!DOCTYPE rss SYSTEM \"rss[2].dtd\"><rss/>", true},
        {"PublicWithQuoteInSystemLiteral", "<!DOCTYPE rss PUBLIC \"-//x//rss//EN\" 'a\"[b.dtd'><rss/>", true},
        {"EntityUsed", withInternalSubset("r", "<!ENTITY a \"x\">", "<r>&a;</r>"), false},
        {"EntityUnused", withInternalSubset("r", "<!ENTITY a \"x\">", "<r/>"), false},
        {"Element", withInternalSubset("r", "<!ELEMENT r ANY>", "<r/>"), false},
        {"AttributeList", withInternalSubset("r", "<!ATTLIST r a CDATA #IMPLIED>", "<r/>"), false},
        {"Notation", withInternalSubset("r", "<!NOTATION n SYSTEM \"n\">", "<r/>"), false},
        {"Empty", withInternalSubset("r", "", "<r/>"), false},
        {"CommentOnly", withInternalSubset("r", "<!-- c -->", "<r/>"), false},
        {"AfterSystemLiteral", "<!DOCTYPE r SYSTEM \"r.dtd\" [<!ENTITY a \"x\">]><r/>", false},
        {"AfterDeclarationAndComment",
            "<?xml version=\"1.0\"?><!-- c -->" + withInternalSubset("r", smallDeclarations("r"), "<r/>"), false},
        {"DeepContentModel", withInternalSubset("r", deepContentModel("r", 80000), "<r/>"), false},
        {"EntityChain", withInternalSubset("r", entityChain(10000), "<r>&e9999;</r>"), false},
        {"LongAttributeList", withInternalSubset("r", longAttributeList("r", 68000), "<r/>"), false},
        // Stopped at the "[": what follows is never read.
        {"NeverClosed", "<!DOCTYPE r [" + longAttributeList("r", 1000), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XmlNesting::allows(QByteArray::fromStdString(c.document)), c.allowed) << c.name;
}

TEST(XmlNesting, AnElementOfTooManyAttributesIsRefused)
{
    using lumora::test::manyAttributes;
    const auto root = [](int attributes) {
        return QByteArray::fromStdString("<r" + manyAttributes(attributes) + "><e/></r>");
    };
    // The bound itself is still allowed. The extra child element makes sure the scan goes on
    // properly after the long start tag.
    EXPECT_TRUE(XmlNesting::allows(root(Base::XmlScanner::maxAttributes)));
    EXPECT_FALSE(XmlNesting::allows(root(Base::XmlScanner::maxAttributes + 1)));
    EXPECT_FALSE(XmlNesting::allows(root(100000)));
}

TEST(XmlNesting, NamesAreTakenLiterally)
{
    // The prefix is bound to no namespace here, which a namespace-aware reader would reject.
    EXPECT_TRUE(XmlNesting::allows("<rss><sparkle:version>1</sparkle:version></rss>"));
}

TEST(XmlNesting, ADocumentThatDoesNotReadToItsEndIsRefused)
{
    // Each document breaks one rule: nothing to read, unclosed or crossed tags, an unknown entity,
    // a repeated attribute, a second root, or content in a place where it may not stand. The
    // hundred open elements are refused for never being closed.
    for (const QByteArray& document : {QByteArray(), QByteArray("not xml"), QByteArray("<r><e></r>"),
             QByteArray("<r>") + QByteArray("<e>").repeated(100), QByteArray("<r>&undeclared;</r>"),
             QByteArray("<r a=\"1\" a=\"2\"/>"), QByteArray("<r/><r/>"), QByteArray("<r/>text"),
             QByteArray("<r><!-- a -- b --></r>"), QByteArray("<r a=\"<\"/>"), QByteArray("<r>\x01</r>"),
             QByteArray("<r/><!DOCTYPE r>"), QByteArray("<r><![CDATA[x</r>")}) {
        EXPECT_FALSE(XmlNesting::allows(document)) << document.toStdString();
    }
}

} // namespace

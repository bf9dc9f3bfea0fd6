#include "base/XmlNesting.h"

#include "DtdDocuments.h"

#include <gtest/gtest.h>

namespace {

using Base::XmlNesting;

QByteArray nested(int levels)
{
    return QByteArray("<e>").repeated(levels) + QByteArray("</e>").repeated(levels);
}

TEST(XmlNesting, AllowsTheBoundAndNoLevelMore)
{
    EXPECT_TRUE(XmlNesting::allows(nested(XmlNesting::maxDepth)));
    EXPECT_FALSE(XmlNesting::allows(nested(XmlNesting::maxDepth + 1)));
}

TEST(XmlNesting, SiblingsDoNotAddUp)
{
    EXPECT_TRUE(XmlNesting::allows("<r>" + QByteArray("<e><f/></e>").repeated(10000) + "</r>"));
}

TEST(XmlNesting, AnInternalSubsetIsRefusedAndABareDoctypeIsNot)
{
    using namespace lumora::test;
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
    };
    for (const auto& c : cases)
        EXPECT_EQ(XmlNesting::allows(QByteArray::fromStdString(c.document)), c.allowed) << c.name;
}

TEST(XmlNesting, NamesAreTakenLiterally)
{
    EXPECT_TRUE(XmlNesting::allows("<rss><sparkle:version>1</sparkle:version></rss>"));
}

TEST(XmlNesting, ADocumentThatDoesNotReadToItsEndIsRefused)
{
    for (const QByteArray document : {QByteArray(), QByteArray("not xml"), QByteArray("<r><e></r>"),
             QByteArray("<r>") + QByteArray("<e>").repeated(100), QByteArray("<r>&undeclared;</r>")}) {
        EXPECT_FALSE(XmlNesting::allows(document)) << document.toStdString();
    }
}

} // namespace

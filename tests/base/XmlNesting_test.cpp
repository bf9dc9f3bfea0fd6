#include "base/XmlNesting.h"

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

TEST(XmlNesting, EntityReplacementTextCountsWhereItIsExpanded)
{
    QByteArray inner = "<x/>";
    for (int i = 0; i < 200; ++i)
        inner = "<x>" + inner + "</x>";
    const QByteArray declared = "<!DOCTYPE r [<!ENTITY deep \"" + inner + "\">]>";
    EXPECT_TRUE(XmlNesting::allows(declared + "<r>&deep;</r>"));
    EXPECT_FALSE(XmlNesting::allows(declared + QByteArray("<r>").repeated(60) + "&deep;"
        + QByteArray("</r>").repeated(60)));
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

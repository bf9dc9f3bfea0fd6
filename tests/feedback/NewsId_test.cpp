// A news story's id: which texts are UUIDs, and the key and label of each.
#include "feedback/NewsId.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using Feedback::NewsId;

namespace Feedback {

void PrintTo(const NewsId& id, std::ostream* out)
{
    *out << id.key();
}

} // namespace Feedback

namespace {

struct IdCase {
    const char* text;
    const char* key;
    const char* label;
};

const char* const braced = "{11111111-1111-1111-1111-11111111111a}";
const char* const bare = "11111111-1111-1111-1111-11111111111a";

} // namespace

TEST(NewsIdTest, OnlyAWholeUuidIsAUuidAndEveryOtherTextIsItsOwnKey)
{
    const IdCase cases[] = {
        // UUIDs in any of their forms: one key, the one rows were written under.
        {bare, braced, bare},
        {braced, braced, bare},
        {"11111111-1111-1111-1111-11111111111A", braced, bare},
        {"{11111111-1111-1111-1111-11111111111A}", braced, bare},
        {"{00000000-0000-0000-0000-000000000000}", "{00000000-0000-0000-0000-000000000000}",
            "00000000-0000-0000-0000-000000000000"},
        // A UUID with more text, or with part of its braces, is not one.
        {"11111111-1111-1111-1111-11111111111a-v2", "text:11111111-1111-1111-1111-11111111111a-v2",
            "11111111-1111-1111-1111-11111111111a-v2"},
        {"11111111-1111-1111-1111-11111111111a2024", "text:11111111-1111-1111-1111-11111111111a2024",
            "11111111-1111-1111-1111-11111111111a2024"},
        {"{11111111-1111-1111-1111-11111111111a", "text:{11111111-1111-1111-1111-11111111111a",
            "{11111111-1111-1111-1111-11111111111a"},
        {"{11111111-1111-1111-1111-11111111111a}x", "text:{11111111-1111-1111-1111-11111111111a}x",
            "{11111111-1111-1111-1111-11111111111a}x"},
        {" 11111111-1111-1111-1111-11111111111a", "text: 11111111-1111-1111-1111-11111111111a",
            " 11111111-1111-1111-1111-11111111111a"},
        {"11111111111111111111111111111111", "text:11111111111111111111111111111111",
            "11111111111111111111111111111111"},
        // Texts that QUuid reads as the null UUID.
        {"promo-2024", "text:promo-2024", "promo-2024"},
        {"autumn-sale", "text:autumn-sale", "autumn-sale"},
        {"", "text:", ""},
        {"Über-news", "text:Über-news", "Über-news"},
    };
    for (const IdCase& c : cases) {
        SCOPED_TRACE(c.text);
        const NewsId id(QString::fromUtf8(c.text));
        const bool isUuid = std::string(c.key).front() == '{';
        EXPECT_EQ(id.isUuid(), isUuid);
        EXPECT_EQ(id.uuid().isNull(), !isUuid || std::string(c.key) == "{00000000-0000-0000-0000-000000000000}");
        EXPECT_EQ(id.key(), c.key);
        EXPECT_EQ(id.label().toStdString(), c.label);
    }
}

TEST(NewsIdTest, IdsAreEqualExactlyWhenTheirKeysAre)
{
    EXPECT_EQ(NewsId(QString::fromUtf8(bare)), NewsId(QString::fromUtf8(braced)));
    EXPECT_EQ(NewsId(QString::fromUtf8(bare)), NewsId(QUuid(QString::fromUtf8(braced))));
    EXPECT_NE(NewsId(QStringLiteral("promo-2024")), NewsId(QStringLiteral("autumn-sale")));
    EXPECT_NE(NewsId(QStringLiteral("promo-2024")), NewsId(QUuid()));
    EXPECT_NE(NewsId(QStringLiteral("Promo")), NewsId(QStringLiteral("promo")));
    EXPECT_EQ(NewsId(QStringLiteral("promo")), NewsId(QStringLiteral("promo")));
}

#include "base/Rfc2822Date.h"

#include <gtest/gtest.h>

namespace {

using Base::Rfc2822Date;

struct DateCase {
    const char* text;
    // The instant in UTC as "yyyy-MM-ddThh:mm:ss"; empty for an invalid date.
    const char* utc;
};

class Rfc2822Zones : public ::testing::TestWithParam<DateCase> {};

TEST_P(Rfc2822Zones, ReadTheInstant)
{
    const QDateTime date = Rfc2822Date::parse(QString::fromUtf8(GetParam().text));
    const QString expected = QString::fromUtf8(GetParam().utc);
    if (expected.isEmpty())
        EXPECT_FALSE(date.isValid()) << GetParam().text << " read as " << date.toString(Qt::ISODate).toStdString();
    else
        EXPECT_EQ(date.toUTC().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")), expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Table, Rfc2822Zones,
    ::testing::Values(DateCase{"Mon, 14 Dec 2026 10:00:00 +0000", "2026-12-14T10:00:00"},
        DateCase{"Mon, 14 Dec 2026 10:00:00 -0130", "2026-12-14T11:30:00"},
        DateCase{"Mon, 14 Dec 2026 10:00:00 UT", "2026-12-14T10:00:00"},
        DateCase{"Mon, 14 Dec 2026 10:00:00 GMT", "2026-12-14T10:00:00"},
        DateCase{"Mon, 14 Dec 2026 10:00:00 EST", "2026-12-14T15:00:00"},
        DateCase{"Mon, 14 Dec 2026 10:00:00 EDT", "2026-12-14T14:00:00"},
        DateCase{"Mon, 14 Dec 2026 10:00:00 CST", "2026-12-14T16:00:00"},
        DateCase{"Mon, 14 Dec 2026 10:00:00 CDT", "2026-12-14T15:00:00"},
        DateCase{"Mon, 14 Dec 2026 10:00:00 MST", "2026-12-14T17:00:00"},
        DateCase{"Mon, 14 Dec 2026 10:00:00 MDT", "2026-12-14T16:00:00"},
        DateCase{"Mon, 14 Dec 2026 10:00:00 PST", "2026-12-14T18:00:00"},
        DateCase{"Mon, 14 Dec 2026 10:00:00 PDT", "2026-12-14T17:00:00"},
        DateCase{"Mon, 14 Dec 2026 10:00:00 est", "2026-12-14T15:00:00"},
        DateCase{"14 Dec 2026 10:00 EST", "2026-12-14T15:00:00"},
        // Military letters are -0000, whatever offset they once meant.
        DateCase{"Mon, 14 Dec 2026 10:00:00 Z", "2026-12-14T10:00:00"},
        DateCase{"Mon, 14 Dec 2026 10:00:00 A", "2026-12-14T10:00:00"},
        DateCase{"Mon, 14 Dec 2026 10:00:00 y", "2026-12-14T10:00:00"},
        // So is any zone name whose meaning is not known: the date stands.
        DateCase{"Mon, 14 Dec 2026 10:00:00 J", "2026-12-14T10:00:00"},
        DateCase{"Mon, 14 Dec 2026 10:00:00 XYZ", "2026-12-14T10:00:00"},
        DateCase{"Mon, 14 Dec 2026 10:00:00 CET", "2026-12-14T10:00:00"},
        DateCase{"Mon, 14 Dec 2026 10:00:00 ESTX", "2026-12-14T10:00:00"},
        DateCase{"14 Dec 2026 10:00 cest", "2026-12-14T10:00:00"},
        // A zone name does not make a date of what is not one.
        DateCase{"Mon, 14 Dec 2026 CET", ""}, DateCase{"Mon, 32 Dec 2026 10:00:00 CET", ""},
        DateCase{"next Tuesday", ""},
        DateCase{"Mon, 14 Dec 2026 10:00:00 +0100 CET", "2026-12-14T09:00:00"},
        DateCase{"Mon Dec 14 10:00:00 2026 PST", "2026-12-14T18:00:00"}, DateCase{"soon", ""}, DateCase{"", ""},
        // "UTC" is +0000, as UT and GMT.
        DateCase{"Mon, 14 Dec 2026 10:00:00 UTC", "2026-12-14T10:00:00"},
        DateCase{"Mon, 14 Dec 2026 10:00:00 utc", "2026-12-14T10:00:00"},
        DateCase{"14 Dec 2026 10:00 UTC", "2026-12-14T10:00:00"},
        // Comments stand where white space may, nested or with escaped parentheses.
        DateCase{"Mon, 14 Dec 2026 10:00:00 EST (Eastern Standard Time)", "2026-12-14T15:00:00"},
        DateCase{"Mon, 14 Dec 2026 10:00:00 EST (Eastern (US))", "2026-12-14T15:00:00"},
        DateCase{"(sent) Mon, 14 Dec 2026 10:00:00 (local) PST", "2026-12-14T18:00:00"},
        DateCase{"Mon, 14 Dec 2026 10:00:00 cdt (a \\) b)", "2026-12-14T15:00:00"},
        DateCase{"Mon Dec 14 10:00:00 2026 pst (Pacific)", "2026-12-14T18:00:00"},
        DateCase{"Mon, 14 Dec 2026 10:00:00 EST (unclosed", ""},
        DateCase{"Mon, 14 Dec 2026 10:00:00 EST )", ""},
        // A zone may follow the time without a blank.
        DateCase{"14 Dec 2026 10:00EST", "2026-12-14T15:00:00"},
        // Day and month names in any letter case.
        DateCase{"14 DEC 2026 10:00:00 +0000", "2026-12-14T10:00:00"},
        DateCase{"MON, 14 Dec 2026 10:00:00 +0000", "2026-12-14T10:00:00"},
        DateCase{"mon, 14 dec 2026 10:00:00 -0200", "2026-12-14T12:00:00"},
        DateCase{"MON DEC 14 10:00:00 2026 +0100", "2026-12-14T09:00:00"},
        DateCase{"Foo, 14 Dec 2026 10:00:00 +0000", ""},
        // After the time comes one zone and nothing else.
        DateCase{"Mon, 14 Dec 2026 10:00:00 +01:00", ""}, DateCase{"Mon, 14 Dec 2026 10:00:00 GMT+2", ""},
        DateCase{"Mon, 14 Dec 2026 10:00:00 UTC+0200", ""}, DateCase{"Mon, 14 Dec 2026 10:00:00 EST5EDT", ""},
        DateCase{"Mon, 14 Dec 2026 10:00:00 CET +0100", ""}, DateCase{"Mon, 14 Dec 2026 10:00:00 +0100 CET CEST", ""},
        DateCase{"Mon, 14 Dec 2026 10:00:00 + 0100", ""}, DateCase{"Mon, 14 Dec 2026 10:00:00 +100", ""},
        DateCase{"Mon, 14 Dec 2026 10:00:0 +0000", ""}, DateCase{"Mon, 14 Dec 2026 10:00:00 +0000 1", ""},
        // Minutes of an offset run 00 to 59.
        DateCase{"Mon, 14 Dec 2026 10:00:00 +1960", ""}, DateCase{"Mon, 14 Dec 2026 10:00:00 -0099", ""}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

} // namespace

/*
 * Table-driven checks of how version strings are ordered, judged readable and shortened. Each
 * table row becomes one test, and the strings are decoded from UTF-8 before they reach the class
 * under test. Together the tables fix one reading rule: up to four numeric parts count, missing
 * parts are zero, and text that cannot be read ends the reading instead of failing.
 */
#include "base/Version.h"

#include <gtest/gtest.h>

namespace {

using Base::Version;

struct LessCase {
    const char* a;
    const char* b;
    bool less;
};

class VersionIsLess : public ::testing::TestWithParam<LessCase> {
};

TEST_P(VersionIsLess, ComparesFourPartsInOrder)
{
    EXPECT_EQ(Version::isLess(QString::fromUtf8(GetParam().a), QString::fromUtf8(GetParam().b)), GetParam().less)
        << GetParam().a << " < " << GetParam().b;
}

INSTANTIATE_TEST_SUITE_P(Cases, VersionIsLess,
    ::testing::Values(LessCase{"1.5.0.280", "1.5.0.281", true}, LessCase{"1.5.0.281", "1.5.0.280", false},
        LessCase{"1.10", "1.9", false}, LessCase{"1.9", "1.10", true}, LessCase{"1.5", "1.5.0.0", false},
        LessCase{"1.5.0.0", "1.5", false}, LessCase{"beta", "0.0.0.1", true}, LessCase{"1.5-beta", "1.5.1", true},
        LessCase{"2", "10", true}, LessCase{"", "", false}, LessCase{" 3.1", "3.0", false},
        LessCase{"1.2.3.4.5", "1.2.3.4.9", false}, LessCase{"1..9", "1.0.1", true}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

struct ReadableCase {
    const char* version;
    bool readable;
};

class VersionIsReadable : public ::testing::TestWithParam<ReadableCase> {
};

// Readable: what isLess reads whole. Everything else it reads only in part.
TEST_P(VersionIsReadable, OneToFourDecimalPartsWithinInt)
{
    EXPECT_EQ(Version::isReadable(QString::fromUtf8(GetParam().version)), GetParam().readable) << GetParam().version;
}

// The limit is on the value, not the digit count: 2147483647 and a long run of leading zeros pass,
// 2147483648 does not. The last row holds a decimal digit outside ASCII, which is refused.
INSTANTIATE_TEST_SUITE_P(Cases, VersionIsReadable,
    ::testing::Values(ReadableCase{"1", true}, ReadableCase{"1.6", true}, ReadableCase{"1.5.0", true},
        ReadableCase{"1.5.0.0280", true}, ReadableCase{"0.0.0.2147483647", true},
        ReadableCase{"00000000000000000000001.5", true}, ReadableCase{"", false}, ReadableCase{"v1.6", false},
        ReadableCase{"1.6-beta", false}, ReadableCase{"1,6", false}, ReadableCase{" 1.6", false},
        ReadableCase{"1.6 ", false}, ReadableCase{"-1.6", false}, ReadableCase{"+1.6", false},
        ReadableCase{"1..6", false}, ReadableCase{"1.6.", false}, ReadableCase{".6", false},
        ReadableCase{"1.2.3.4.5", false}, ReadableCase{"1.2147483648", false},
        ReadableCase{"1.\xD9\xA6", false}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

struct MinimizeCase {
    const char* version;
    const char* minimized;
};

class VersionMinimize : public ::testing::TestWithParam<MinimizeCase> {
};

TEST_P(VersionMinimize, DropsTheFourthPartAndAZeroThird)
{
    EXPECT_EQ(Version::minimize(QString::fromUtf8(GetParam().version)), QString::fromUtf8(GetParam().minimized));
}

// At least two parts come out, so "2" gives "2.0" and "x" gives "0.0". Numbers are written anew,
// which drops leading zeros.
INSTANTIATE_TEST_SUITE_P(Cases, VersionMinimize,
    ::testing::Values(MinimizeCase{"1.5.0.280", "1.5"}, MinimizeCase{"1.5.2.280", "1.5.2"}, MinimizeCase{"2", "2.0"},
        MinimizeCase{"1.0.3", "1.0.3"}, MinimizeCase{"x", "0.0"}, MinimizeCase{"1.5-beta", "1.5"},
        MinimizeCase{"007.08", "7.8"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(Version, OverflowingPartReadsAsZero)
{
    // The part that overflows also ends the reading: the 3 after it is lost, otherwise the result
    // would be "1.0.3".
    EXPECT_EQ(Version::minimize(QStringLiteral("1.99999999999999999999.3")), QStringLiteral("1.0"));
}

} // namespace

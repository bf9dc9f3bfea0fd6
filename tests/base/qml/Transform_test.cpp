/*
 * Runs tables of inputs and expected texts through Transform: counts, sizes, distances, durations,
 * dates, pixmaps and emoji. The results depend on the translator, the default QLocale and the
 * separate SystemLocale, so the fixture sets up the first two and resets the third after each
 * test. The clock format and the emoji table stay for the life of the process once set; cases that
 * need them fresh run in a child process, whose exit code tells which step failed.
 */
#include "base/qml/Transform.h"

#include "base/SystemLocale.h"
#include "emoji/Emoji.h"

#include "LogCapture.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTranslator>

#include <gtest/gtest.h>

#include <vector>

#include <unistd.h>

using Base::Transform;

// Resource initialisers are declared in the global namespace.
static void initResources()
{
    // Registers the compiled-in resources, which a static library does not do by itself; the
    // catalogue under :/translation must be there before it is loaded.
    Q_INIT_RESOURCE(translations);
}

namespace {

// English catalogue of the base texts, and en_US as the chosen language.
class TransformTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        initResources();
        // Static because installTranslator() does not take ownership and the translator has to
        // outlast the suite.
        static QTranslator english;
        ASSERT_TRUE(english.load(QStringLiteral(":/translation/Base_en.qm")));
        QCoreApplication::installTranslator(&english);
    }
    // Set again for each test, because the month name test switches the default to French.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { Base::SystemLocale::reset(); }

    Transform transform;
};

// Durations are in milliseconds, so 1 * hour + 500 formats as 01:00:00.500.
constexpr qlonglong second = 1000;
constexpr qlonglong minute = 60 * second;
constexpr qlonglong hour = 60 * minute;
constexpr qlonglong day = 24 * hour;

} // namespace

// Decimals past the first are cut, not rounded, and a zero decimal is dropped: 1099 gives "1k" and
// 1150 gives "1.1k". From 100000 thousands are shown whole, so 999999 is "999k", while millions
// keep their decimal, as in "2147.4m" for the largest int.
TEST_F(TransformTest, CountToStringTable)
{
    const std::pair<int, const char*> cases[] = {
        {999, "999"},       {1000, "1k"},        {1050, "1k"},        {1099, "1k"},
        {1100, "1.1k"},     {1150, "1.1k"},      {99999, "99.9k"},    {100000, "100k"},
        {999999, "999k"},   {1000000, "1m"},     {1090000, "1m"},     {1100000, "1.1m"},
        {1550000, "1.5m"},  {-5, "-5"},          {2147483647, "2147.4m"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(transform.countToString(value), expected) << value;
}

// The order picks the unit in place of the value's size. In these cases 3 and 4 give thousands
// with a decimal, 5 whole thousands, 6 and 8 millions, and 0 and 9 the bare number. So 5 with
// order 5 is "0k".
TEST_F(TransformTest, CountToStringWithOrderTable)
{
    struct Case {
        int value;
        int order;
        const char* expected;
    };
    const Case cases[] = {
        {1234567, 3, "1234.5k"}, {5, 5, "0k"},        {1234, 4, "1.2k"},      {12345, 8, "0m"},
        {12, 6, "0m"},           {1234567, 0, "1234567"}, {123456789, 5, "123456k"}, {50, 9, "50"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(transform.countToString(c.value, c.order), c.expected) << c.value << "/" << c.order;
}

TEST_F(TransformTest, DigitsAndPadding)
{
    // Zero counts as one digit and the sign is not counted. The smallest int is written as a
    // subtraction because 2147483648 does not fit an int; its digits cannot be counted by negating
    // it first.
    const std::pair<int, int> digits[] = {{0, 1}, {1, 1}, {9, 1}, {10, 2}, {99, 2}, {1000000000, 10},
                                          {-7, 1}, {-123, 3}, {-2147483647 - 1, 10}};
    for (const auto& [number, expected] : digits)
        EXPECT_EQ(transform.countDigits(number), expected) << number;
    EXPECT_EQ(transform.numberToStringZeroPad(7, 3), "007");
    EXPECT_EQ(transform.numberToStringZeroPad(1234, 2), "1234");
    // The width covers the digits alone, so the sign makes this four characters.
    EXPECT_EQ(transform.numberToStringZeroPad(-7, 3), "-007");
}

// Counts code points, neither UTF-16 units nor drawn characters: the clef takes two units but
// counts once, while e with a combining accent is drawn as one and counts as 2.
TEST_F(TransformTest, CountUnicodeSymbols)
{
    EXPECT_EQ(transform.countUnicodeSymbols("abc"), 3u);
    EXPECT_EQ(transform.countUnicodeSymbols(QString::fromUtf8("ä𝄞")), 2u);
    EXPECT_EQ(transform.countUnicodeSymbols(QString::fromUtf8("e\u0301")), 2u);
}

// The remove flag drops the decimals only if all are zero: 3.00 becomes "3", but 2.50 keeps its
// last zero. The comma in "1,234.5" comes from the en_US default locale.
TEST_F(TransformTest, DoubleToStringTable)
{
    struct Case {
        double value;
        uint precision;
        bool remove;
        const char* expected;
    };
    const Case cases[] = {
        {3, 2, true, "3"}, {3, 2, false, "3.00"}, {3, 0, true, "3"}, {2.5, 1, true, "2.5"},
        {2.5, 2, true, "2.50"}, {1234.5, 1, true, "1,234.5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(transform.doubleToString(c.value, c.precision, c.remove), c.expected) << c.value;
}

// The unit is chosen before rounding: 1048575 is one byte short of a megabyte and stays in kB,
// where it rounds to "1,024 kB". A format letter forces the unit in either case, so 5 GB with "m"
// is "5,120 MB"; the unknown "X" falls back to the automatic choice.
TEST_F(TransformTest, StorageSizeTable)
{
    struct Case {
        qulonglong size;
        const char* format;
        bool remove;
        const char* expected;
    };
    // The ull suffix keeps the products in 64 bits; 2048 * gb is 2 to the power of 41.
    const qulonglong gb = 1024ull * 1024 * 1024;
    const Case cases[] = {
        {512, "", true, "512 b"},          {1023, "", true, "1023 b"},
        {1024, "", true, "1 kB"},          {10240, "", true, "10 kB"},
        {1048575, "", true, "1,024 kB"},   {1048576, "", true, "1 MB"},
        {1572864, "", true, "1.5 MB"},     {gb, "", true, "1 GB"},
        {5242880, "K", true, "5,120 kB"},  {5 * gb, "m", true, "5,120 MB"},
        {5 * gb, "X", true, "5 GB"},       {1048576, "", false, "1.0 MB"},
        {2048 * gb, "", true, "2 TB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(transform.storageSizeToString(c.size, c.format, c.remove), c.expected) << c.size;
}

TEST_F(TransformTest, SpeedAndPrice)
{
    EXPECT_EQ(transform.speedToString(-1), "");
    EXPECT_EQ(transform.speedToString(1023), "1023 bps");
    EXPECT_EQ(transform.speedToString(2048), "2 Kbps");
    EXPECT_EQ(transform.speedToString(3145728), "3 Mbps");
    EXPECT_EQ(transform.speedToString(3ll * 1024 * 1024 * 1024 * 1024), "3 Tbps");

    const std::pair<double, const char*> prices[] = {
        {0, ""}, {-3, ""}, {5, "5"}, {19.99, "19.99"}, {2.5, "2.50"}, {0.2, "0.2"}, {0.3, "0.30"}};
    for (const auto& [value, expected] : prices)
        EXPECT_EQ(transform.priceToString(value), expected) << value;
}

// Metric distances change to km only above 1000 m. With the US locale the limit is a mile, about
// 1609.34 m: 1609 m is 5278.9 ft and shows as "5279 ft", while 1610 m is "1 mi".
TEST_F(TransformTest, DistanceFollowsTheSystemMeasurementSystem)
{
    struct Case {
        QLocale system;
        int meters;
        const char* expected;
    };
    const QLocale metric(QLocale::German, QLocale::Germany);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale uk(QLocale::English, QLocale::UnitedKingdom);
    const Case cases[] = {
        {metric, 1000, "1000 m"}, {metric, 1001, "1 km"},  {metric, 1100, "1.1 km"},
        {metric, 1999, "2.0 km"}, {metric, 2050, "2 km"},  {us, 100, "328 ft"},
        {us, 1609, "5279 ft"},    {us, 1610, "1 mi"},      {us, 2000, "1.2 mi"},
        {uk, 1700, "1 mi"},
    };
    for (const Case& c : cases) {
        // Changes the measurement system only. The default locale stays en_US, so the German case
        // still prints a decimal point.
        Base::SystemLocale::set(c.system);
        EXPECT_EQ(transform.distanceToString(c.meters), c.expected) << c.meters;
    }
}

// With a single H a zero hour is left out: 125 s is "02:05", while 3725 s, which is 3600 + 120 +
// 5, is "1:02:05".
TEST_F(TransformTest, DurationPatternTable)
{
    const std::tuple<qlonglong, const char*, const char*> cases[] = {
        {125 * second, "H:mm:ss", "02:05"},
        {3725 * second, "H:mm:ss", "1:02:05"},
        {25 * hour, "hh:mm", ""},
        {24 * hour, "hh:mm", ""},
        {1 * hour + 500, "hh:mm:ss.zzz", "01:00:00.500"},
    };
    for (const auto& [time, format, expected] : cases)
        EXPECT_EQ(transform.timeToString(time, format), expected) << time;
    EXPECT_EQ(transform.timeToString(1500), "00:00:01.500");
}

// Values are rounded within their unit: 12 s gives "10 s" and 58 min 45 s gives "59 minutes", but
// 59 min 45 s is held at 59 and does not become 60. Exactly half an hour goes down, so 90 minutes
// is "1 h" and 91 is "2 h".
TEST_F(TransformTest, DurationRelativeTable)
{
    const std::tuple<qlonglong, const char*, const char*> cases[] = {
        {9 * second, "remain-short", "9 s"},
        {10 * second, "remain-short", "10 s"},
        {12 * second, "remain-short", "10 s"},
        {13 * second, "remain-short", "20 s"},
        {20 * second, "remain-short", "20 s"},
        {53 * second, "remain-short", "50 s"},
        {59 * minute + 45 * second, "remain", "59 minutes"},
        {58 * minute + 45 * second, "remain", "59 minutes"},
        {90 * minute, "remain-short", "1 h"},
        {91 * minute, "remain-short", "2 h"},
        {23 * hour + 45 * minute, "remain-short", "24 h"},
        {45 * second, "left", "50 seconds ago"},
        {1 * second, "left", "1 second ago"},
        {1 * day, "left", "1 day ago"},
        {3 * day, "remain", "3 days"},
        {3 * day, "remain-short", "3 d"},
    };
    for (const auto& [time, format, expected] : cases)
        EXPECT_EQ(transform.timeToString(time, format), expected) << time << " " << format;
}

// Minutes do not carry over into hours: 3725 is 62 * 60 + 5, so "62:05". They are padded to two
// digits only from 60 seconds on, and negative input is held at zero.
TEST_F(TransformTest, CountdownTable)
{
    const std::pair<int, const char*> cases[] = {{0, "0:00"},     {5, "0:05"},    {59, "0:59"},  {60, "01:00"},
                                                 {65, "01:05"},   {600, "10:00"}, {605, "10:05"}, {3725, "62:05"},
                                                 {-30, "0:00"}};
    for (const auto& [secs, expected] : cases)
        EXPECT_EQ(transform.countdownToString(secs), expected) << secs;
}

TEST_F(TransformTest, MonthAndDayNamesAreCapitalised)
{
    // French locale data has these names in lower case, so the capitals below must come from
    // Transform.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    const QDateTime time(QDate(2026, 2, 4), QTime(10, 0));
    EXPECT_EQ(transform.dateTimeToString(time, "d MMM yyyy"), QString::fromUtf8("4 Fév 2026"));
    EXPECT_EQ(transform.dateTimeToString(time, "d MMMM"), QString::fromUtf8("4 Février"));
    EXPECT_EQ(transform.dateTimeToString(time, "ddd d"), QString::fromUtf8("Mer 4"));
    EXPECT_EQ(transform.dateTimeToString(time, "dd.MM.yyyy"), "04.02.2026");
    EXPECT_EQ(transform.standaloneMonthName(2), QString::fromUtf8("Février"));
    EXPECT_EQ(transform.standaloneMonthName(0), "");
    EXPECT_EQ(transform.standaloneMonthName(13), "");
}

TEST_F(TransformTest, ParsingDatesAndTimes)
{
    const QDateTime parsed = transform.parseDateTime("04.02.2026 10:30");
    EXPECT_EQ(parsed, QDateTime(QDate(2026, 2, 4), QTime(10, 30)));
    EXPECT_FALSE(transform.parseDateTime("yesterday").isValid());
    const QDateTime base(QDate(2026, 2, 4), QTime(8, 0));
    // The text supplies the time and base the date; base's own 8:00 is replaced.
    EXPECT_EQ(transform.parseTime("17:45", "hh:mm", base), QDateTime(QDate(2026, 2, 4), QTime(17, 45)));
    EXPECT_FALSE(transform.parseTime("late", "hh:mm", base).isValid());
    EXPECT_EQ(transform.today().time(), QTime(0, 0));
    EXPECT_EQ(transform.today().date(), QDate::currentDate());
}

// The clock is captured once for the process: each of these cases runs in
// a process of its own.
TEST_F(TransformTest, ClockFollowsTheSystemLocaleCapturedOnce)
{
    // The threadsafe style starts the program anew for the child, so it does not inherit a clock
    // already captured by an earlier test, as a plain fork would.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit codes 1 and 2 mean the 12-hour clock was not taken from the US locale; 3 means that the
    // later switch to German changed it.
    EXPECT_EXIT(
        {
            Base::SystemLocale::set(QLocale(QLocale::English, QLocale::UnitedStates));
            const QDateTime time(QDate(2026, 2, 4), QTime(15, 7));
            if (!transform.usingAmPmFormat())
                ::_exit(1);
            if (transform.timeToString(time) != "3 pm")
                ::_exit(2);
            Base::SystemLocale::set(QLocale(QLocale::German, QLocale::Germany));
            ::_exit(transform.property("usingAmPmFormat").toBool() ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(TransformTest, TwentyFourHourClock)
{
    // GoogleTest restores its flags after each test, so the style has to be chosen again here.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Base::SystemLocale::set(QLocale(QLocale::German, QLocale::Germany));
            if (transform.usingAmPmFormat())
                ::_exit(1);
            ::_exit(transform.timeToString(QDateTime(QDate(2026, 2, 4), QTime(15, 7))) == "15:07" ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(TransformTest, PixmapBase64RoundTrip)
{
    QImage image(7, 5, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // The temporary painter ends with this statement, so drawing is finished before the image is
    // converted. Pixels are either fully transparent or fully opaque, so premultiplied alpha loses
    // nothing and the round trip can be compared exactly.
    QPainter(&image).fillRect(1, 1, 3, 2, QColor(10, 200, 30, 255));
    const QPixmap pixmap = QPixmap::fromImage(image);
    const QString text = transform.pixmapToBase64(pixmap);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_EQ(text.size() % 4, 0);
    const QPixmap back = transform.base64ToPixmap(text);
    ASSERT_FALSE(back.isNull());
    // Converted first because QImage's comparison also takes the pixel format into account.
    EXPECT_EQ(back.toImage().convertToFormat(QImage::Format_ARGB32), image);

    EXPECT_EQ(transform.pixmapToBase64(QPixmap()), "");
    EXPECT_TRUE(transform.base64ToPixmap("").isNull());
    EXPECT_TRUE(transform.base64ToPixmap(QString()).isNull());
    EXPECT_TRUE(transform.base64ToPixmap("!!!!").isNull());
}

// In a process of its own: the table, once loaded, stays for the process.
TEST_F(TransformTest, EmojiWithoutTableLogsAndLeavesText)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The expected count of 2 is one message from escapeEmoji() and one from containsEmoji(): each
    // reports the absent table itself.
    EXPECT_EXIT(
        {
            lumora::test::LogCapture log;
            const QString text = QString::fromUtf8("hi 😀");
            if (transform.escapeEmoji(text) != text)
                ::_exit(1);
            if (transform.containsEmoji(text))
                ::_exit(2);
            ::_exit(log.count("Should call Emoji::Init() before splitting") == 2u ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(TransformTest, EscapeEmoji)
{
    Emoji::Init();
    const QString smile = QString::fromUtf8("😀");
    const QString wrapped = "<font face=\"Segoe UI Emoji\">" + smile + "</font>";
    EXPECT_TRUE(transform.containsEmoji("a " + smile));
    EXPECT_FALSE(transform.containsEmoji("plain"));
    EXPECT_EQ(transform.escapeEmoji("plain <b>text</b>"), "plain <b>text</b>");
    // Neighbouring emoji are wrapped one by one, not as a run. Escaping the result again must
    // change nothing, and an emoji already inside a span is left alone, so text that has been
    // marked up does not gain nested font tags.
    const QString once = transform.escapeEmoji("a " + smile + smile + " b " + smile);
    EXPECT_EQ(once, "a " + wrapped + wrapped + " b " + wrapped);
    EXPECT_EQ(transform.escapeEmoji(once), once);
    const QString inSpan = "<span>" + smile + "</span>";
    EXPECT_EQ(transform.escapeEmoji(inSpan), inSpan);
}

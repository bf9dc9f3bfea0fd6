/*
 * Formats values as display texts and reads date and time texts back. The helpers in the unnamed
 * namespace hold the shared steps: cutting counts, choosing and translating a relative unit,
 * capitalising names and listing emoji. The size and speed texts all pass through doubleToString
 * and so follow the default locale. What lasts between calls sits in function-local statics, among
 * them the 12-hour clock answer, which is read once per process. The emoji methods catch what the
 * emoji lookup throws and log it, so it does not reach their callers.
 */
#include "base/qml/Transform.h"

#include "base/Logger.h"
#include "base/SystemLocale.h"
#include "emoji/Emoji.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QRegularExpression>
#include <QTime>

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace Base {
namespace {

struct BaseChannel {
    static constexpr const char* name = "app_Base";
};

// Not named "translate": lupdate would take the calls for its own and miss
// the texts inside them.
QString trText(const char* text)
{
    return QCoreApplication::translate("QCoreApplication", text);
}

QString trPlural(const char* text, int n)
{
    // Qt puts n in place of %n and picks the plural form by it.
    return QCoreApplication::translate("QCoreApplication", text, nullptr, n);
}

// "%1k" or "%1m" with the scaled count cut to one decimal, the decimal
// dropped when it is zero.
QString withOneDecimal(int value, double divisor, const char* suffix)
{
    // The divisor is a tenth of the unit, so the last digit of the floored quotient is the
    // decimal. 1999 with 100.0 gives 19 and reads "1.9k"; 1050 gives 10 and reads "1k".
    const double tenths = std::floor(value / divisor);
    const auto whole = static_cast<long long>(tenths);
    if (whole % 10 != 0)
        return QStringLiteral("%1%2").arg(tenths / 10.0, 0, 'f', 1).arg(QLatin1String(suffix));
    return QStringLiteral("%1%2").arg(whole / 10).arg(QLatin1String(suffix));
}

int decimalOrder(int value)
{
    // Values below 10 are answered first because log10 has no finite result for zero or a negative
    // number. 1500 gives 3.
    return value < 10 ? 0 : static_cast<int>(std::floor(std::log10(value)));
}

bool usesTwelveHourClock()
{
    // Read once and kept, so a later change of the system's time format shows only after a
    // restart. This agrees with usingAmPmFormat being a CONSTANT property.
    static const bool twelveHour =
        SystemLocale::get().timeFormat(QLocale::LongFormat).contains(QLatin1String("ap"), Qt::CaseInsensitive);
    return twelveHour;
}

// The relative count of a duration and the unit it is counted in.
struct RelativeDuration {
    // The order of the units is the index into the three text tables of relativeText; change them
    // together.
    enum Unit { Days, Hours, Minutes, Seconds } unit;
    qlonglong count;
};

RelativeDuration relativeDuration(qlonglong days, qlonglong hours, qlonglong minutes, qlonglong seconds)
{
    if (days >= 1)
        return {RelativeDuration::Days, days};
    // Hours are reached only below one day, and more than 30 minutes raise them: 1 h 31 min counts
    // as 2 hours, 23 h 31 min as 24.
    if (hours >= 1)
        return {RelativeDuration::Hours, hours + (minutes > 30 ? 1 : 0)};
    // More than 30 seconds raise the minutes, except at 59, which would otherwise read as 60
    // minutes: 5 min 31 s counts as 6, 59 min 45 s stays 59.
    if (minutes >= 1)
        return {RelativeDuration::Minutes, minutes + (seconds > 30 && minutes != 59 ? 1 : 0)};
    if (seconds >= 10) {
        // From 10 seconds on the count moves in tens. A last digit of 3 or more goes up, so 13
        // becomes 22 and is cut to 20, while 12 is cut to 10. From 50 on nothing is added, so 57
        // gives 50 and the text never reaches 60 seconds.
        qlonglong raised = seconds;
        if (seconds % 10 > 2 && seconds < 50)
            raised += 9;
        return {RelativeDuration::Seconds, raised / 10 * 10};
    }
    return {RelativeDuration::Seconds, seconds};
}

QString relativeText(const RelativeDuration& duration, const QString& format)
{
    // The NOOP macros only mark the texts for lupdate; the lookup happens at run time in trText
    // and trPlural. The context named here must match theirs, or the translation is not found.
    static const char* const shortTexts[] = {QT_TRANSLATE_NOOP("QCoreApplication", "%1 d"),
                                             QT_TRANSLATE_NOOP("QCoreApplication", "%1 h"),
                                             QT_TRANSLATE_NOOP("QCoreApplication", "%1 m"),
                                             QT_TRANSLATE_NOOP("QCoreApplication", "%1 s")};
    static const char* const agoTexts[] = {QT_TRANSLATE_N_NOOP("QCoreApplication", "%n day(s) ago"),
                                           QT_TRANSLATE_N_NOOP("QCoreApplication", "%n hour(s) ago"),
                                           QT_TRANSLATE_N_NOOP("QCoreApplication", "%n minute(s) ago"),
                                           QT_TRANSLATE_N_NOOP("QCoreApplication", "%n second(s) ago")};
    static const char* const remainTexts[] = {QT_TRANSLATE_N_NOOP("QCoreApplication", "%n day(s)"),
                                              QT_TRANSLATE_N_NOOP("QCoreApplication", "%n hour(s)"),
                                              QT_TRANSLATE_N_NOOP("QCoreApplication", "%n minute(s)"),
                                              QT_TRANSLATE_N_NOOP("QCoreApplication", "%n second(s)")};
    const int n = static_cast<int>(duration.count);
    if (format == QLatin1String("remain-short"))
        return trText(shortTexts[duration.unit]).arg(duration.count);
    if (format == QLatin1String("left"))
        return trPlural(agoTexts[duration.unit], n);
    // What is left here is "remain", since timeToString lets only three formats through.
    return trPlural(remainTexts[duration.unit], n);
}

// Replaces a run like "MMM" or "dddd" in the text by its name with a capital
// first letter, cut to three letters for a three-letter run.
QString capitaliseNames(QString result, const QLocale& locale, const QDateTime& time, const QString& format,
                        const QRegularExpression& run)
{
    const QRegularExpressionMatch match = run.match(format);
    if (!match.hasMatch())
        return result;
    // Formatting the time with the run alone yields the name as it stands in the result, which is
    // how the replacement below finds it. Only the first run in the format is handled.
    const QString name = locale.toString(time, match.captured());
    if (name.isEmpty())
        return result;
    QString capitalised = name;
    // An upper-case form can be longer than one character, so only its first is taken.
    capitalised[0] = locale.toUpper(QString(name.at(0))).at(0);
    // Some locales have short names longer than three letters or ending in a dot: "sept." becomes
    // "Sep".
    if (match.capturedLength() == 3)
        capitalised.truncate(3);
    result.replace(name, capitalised);
    return result;
}

// The emoji of the text in order, neighbouring repeats reduced to one.
std::vector<QString> emojiRunsOf(const QString& str)
{
    std::vector<QString> emoji;
    for (const std::string& found : Emoji::split(str.toStdString())) {
        const QString text = QString::fromStdString(found);
        if (emoji.empty() || emoji.back() != text)
            emoji.push_back(text);
    }
    return emoji;
}

Base::Logger<BaseChannel, Transform>& logger()
{
    static Base::Logger<BaseChannel, Transform> instance;
    return instance;
}

} // namespace

Transform::Transform(QObject* parent) : QObject(parent)
{
}

QString Transform::countToString(int value) const
{
    if (value < 1000)
        return QString::number(value);
    // From 1000 to 99999 one decimal is kept; from there to 999999 only whole thousands, so 999999
    // reads "999k". 1500000 reads "1.5m".
    if (value < 100000)
        return withOneDecimal(value, 100.0, "k");
    if (value < 1000000)
        return QStringLiteral("%1k").arg(static_cast<long long>(std::floor(value / 1000.0)));
    return withOneDecimal(value, 100000.0, "m");
}

QString Transform::countToString(int value, int cutomOrder) const
{
    // cutomOrder is the power of ten whose unit the text should use, for instance to keep several
    // counts in one unit. It takes effect only when the value is at least three orders away:
    // 2500000 with order 3 reads "2500k", while 150000 with order 6 is one order away and reads
    // "150k" by the plain rule.
    if (std::abs(decimalOrder(value) - cutomOrder) < 3)
        return countToString(value);
    switch (cutomOrder) {
    case 3:
    case 4:
        return withOneDecimal(value, 100.0, "k");
    case 5:
        return QStringLiteral("%1k").arg(QString::number(std::floor(value / 1000.0), 'g', 6));
    case 6:
    case 7:
        return withOneDecimal(value, 100000.0, "m");
    case 8:
        return QStringLiteral("%1m").arg(QString::number(std::floor(value / 1000000.0), 'g', 6));
    default:
        return QString::number(value);
    }
}

QString Transform::doubleToString(double value, uint precision, bool removeDecimalZero) const
{
    QString text = QLocale().toString(value, 'f', static_cast<int>(precision));
    // Chopping one more than the precision takes the decimal separator too: "3.00" becomes "3",
    // while "12.50" stays whole. With precision 0 the test must be skipped, since any text ends
    // with an empty one and "10" would lose a digit.
    if (removeDecimalZero && precision > 0 && text.endsWith(QString(static_cast<int>(precision), QLatin1Char('0'))))
        text.chop(static_cast<int>(precision) + 1);
    return text;
}

QString Transform::timeToString(qlonglong time, const QString& format) const
{
    const qlonglong days = time / 86400000;
    // Hours count the whole duration, not what is left after the days: 90061000 ms gives 1 day, 25
    // hours, 1 minute and 1 second. The 24-hour check below relies on that.
    const qlonglong hours = time / 3600000;
    const qlonglong minutes = (time - hours * 3600000) / 60000;
    qlonglong rest = time - hours * 3600000 - minutes * 60000;
    const qlonglong seconds = rest / 1000;
    rest -= seconds * 1000;

    if (format != QLatin1String("remain") && format != QLatin1String("remain-short")
        && format != QLatin1String("left")) {
        QString pattern = format;
        // Under an hour a capital-H field goes together with its colon, so "HH:mm:ss" shows
        // "mm:ss". A lower-case "hh", as in the default format, stays and shows 00.
        if (hours == 0)
            pattern.remove(QRegularExpression(QStringLiteral("(H)+:")));
        // QTime holds a time of day, so a negative duration or one of a day or more gives an empty
        // text.
        if (hours >= 24 || time < 0)
            return QString();
        return QTime(int(hours), int(minutes), int(seconds), int(rest)).toString(pattern);
    }
    return relativeText(relativeDuration(days, hours, minutes, seconds), format);
}

QString Transform::countdownToString(int secs) const
{
    if (secs < 0)
        return QStringLiteral("0:00");
    const int minutes = secs / 60;
    const int seconds = secs % 60;
    const QString secondsText = (seconds <= 9 ? QStringLiteral("0") : QString()) + QString::number(seconds);
    // Minutes are padded only from 1 to 9: 45 seconds read "0:45", 65 read "01:05" and 600 read
    // "10:00".
    const QString minutesText =
        (minutes >= 1 && minutes <= 9 ? QStringLiteral("0") : QString()) + QString::number(double(minutes), 'g', 6);
    return minutesText + QLatin1Char(':') + secondsText;
}

QString Transform::dateTimeToString(const QDateTime& time, const QString& format) const
{
    const QLocale locale;
    QString result = locale.toString(time, format);
    // Only runs of three or four letters stand for names, so a numeric format such as "dd.MM.yyyy"
    // passes both steps unchanged.
    static const QRegularExpression monthRun(QStringLiteral("M{3,4}"));
    static const QRegularExpression dayRun(QStringLiteral("d{3,4}"));
    result = capitaliseNames(result, locale, time, format, monthRun);
    return capitaliseNames(result, locale, time, format, dayRun);
}

int Transform::timezoneOffsetMs(const QDateTime& date) const
{
    // Qt gives the offset in seconds, as it holds at that date with daylight saving included; two
    // hours east of UTC is 7200000.
    return date.offsetFromUtc() * 1000;
}

QDateTime Transform::today() const
{
    return QDateTime(QDate::currentDate(), QTime(0, 0), Qt::LocalTime);
}

QString Transform::timeToString(const QDateTime& time) const
{
    return QLocale().toString(time, usesTwelveHourClock() ? QStringLiteral("h ap") : QStringLiteral("hh:mm"));
}

QDateTime Transform::parseDateTime(const QString& str, const QString& format) const
{
    return QLocale().toDateTime(str, format);
}

QDateTime Transform::parseTime(const QString& str, const QString& format, const QDateTime& dateTime) const
{
    // A time that does not parse makes the whole result invalid; QDateTime
    // would otherwise keep the date with a time of midnight.
    const QTime time = QLocale().toTime(str, format);
    if (!time.isValid())
        return QDateTime();
    // Only the clock time is replaced; the date and time zone come from dateTime.
    QDateTime result = dateTime;
    result.setTime(time);
    return result;
}

QString Transform::storageSizeToString(qulonglong size, const QString& format, bool removeDecimalZero) const
{
    if (size < 1024)
        return QStringLiteral("%1 b").arg(size);
    const QString limit = format.toUpper();
    const double k = size / 1024.0;
    // A limit stops the climb at its unit however large the number gets: 5 GiB with "M" is shown
    // as 5120 in MB. A format that is none of the three letters limits nothing.
    if (k < 1024 || limit == QLatin1String("K"))
        return QStringLiteral("%1 kB").arg(doubleToString(k, 0, true));
    const double m = k / 1024;
    if (m < 1024 || limit == QLatin1String("M"))
        return QStringLiteral("%1 MB").arg(doubleToString(m, 1, removeDecimalZero));
    const double g = m / 1024;
    if (g < 1024 || limit == QLatin1String("G"))
        return QStringLiteral("%1 GB").arg(doubleToString(g, 1, removeDecimalZero));
    return QStringLiteral("%1 TB").arg(doubleToString(g / 1024, 1, removeDecimalZero));
}

QString Transform::speedToString(qlonglong size) const
{
    if (size < 0)
        return QString();
    if (size < 1024)
        return QStringLiteral("%1 bps").arg(size);
    static const char* const units[] = {"Kbps", "Mbps", "Gbps"};
    // Each pass that finds 1024 or more moves one unit up: 5242880 gives 5120 in Kbps, then 5 and
    // "5 Mbps". Falling out of the loop means three divisions, which leaves Tbps.
    double scaled = size / 1024.0;
    for (const char* unit : units) {
        if (scaled < 1024)
            return QStringLiteral("%1 %2").arg(doubleToString(scaled, 0, true), QLatin1String(unit));
        scaled /= 1024;
    }
    return QStringLiteral("%1 Tbps").arg(doubleToString(scaled, 0, true));
}

QString Transform::distanceToString(int meters) const
{
    switch (SystemLocale::get().measurementSystem()) {
    case QLocale::MetricSystem: {
        if (meters <= 1000)
            return trText(QT_TRANSLATE_NOOP("QCoreApplication", "%1 m")).arg(meters);
        // The decimal appears only if at least 100 m are left over: 2300 reads "2.3 km", 2050
        // reads "2 km".
        const int decimals = meters % 1000 >= 100 ? 1 : 0;
        return trText(QT_TRANSLATE_NOOP("QCoreApplication", "%1 km")).arg(meters / 1000.0, 0, 'f', decimals);
    }
    case QLocale::ImperialUSSystem:
    case QLocale::ImperialUKSystem: {
        // The mile rule works on rounded feet, 528 being a tenth of a mile. 3000 m are 9843 ft,
        // with 4563 left over, and read "1.9 mi".
        const long feet = std::lround(meters * 3.28084);
        if (feet <= 5280)
            return trText(QT_TRANSLATE_NOOP("QCoreApplication", "%1 ft")).arg(feet);
        const int decimals = feet % 5280 >= 528 ? 1 : 0;
        return trText(QT_TRANSLATE_NOOP("QCoreApplication", "%1 mi")).arg(feet / 5280.0, 0, 'f', decimals);
    }
    }
    return QString();
}

QString Transform::priceToString(double value) const
{
    // Zero and negative prices fall under this limit too and give an empty text.
    if (value < 1e-15)
        return QString();
    int decimals = 1;
    if (std::fmod(value, 1.0) == 0)
        decimals = 0;
    else if (std::fmod(value, 0.1) > 0)
        decimals = 2;
    return QString::number(value, 'f', decimals);
}

QPixmap Transform::base64ToPixmap(const QString& base64) const
{
    if (base64.isNull())
        return QPixmap();
    const QByteArray bytes = QByteArray::fromBase64(base64.toLatin1());
    if (bytes.isEmpty())
        return QPixmap();
    // The bytes are QDataStream's own form of a pixmap, as pixmapToBase64 writes it, not the plain
    // contents of an image file. Both methods use the stream's default version, so a change of
    // version belongs in both.
    QDataStream stream(bytes);
    QPixmap pixmap;
    stream >> pixmap;
    return pixmap;
}

QString Transform::pixmapToBase64(const QPixmap& pixmap) const
{
    if (pixmap.isNull())
        return QString();
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << pixmap;
    return QString::fromLatin1(bytes.toBase64());
}

qulonglong Transform::countUnicodeSymbols(const QString& str) const
{
    qulonglong count = 0;
    for (const char byte : str.toUtf8()) {
        const auto value = static_cast<unsigned char>(byte);
        // Bytes from 0x80 to 0xBF continue a UTF-8 sequence, so skipping them counts code points:
        // "é" is two bytes and counts once. An emoji built of several code points counts as
        // several.
        if (value < 0x80 || value > 0xBF)
            ++count;
    }
    return count;
}

QString Transform::escapeEmoji(const QString& str) const
{
    std::vector<QString> emoji;
    try {
        emoji = emojiRunsOf(str);
    } catch (const std::exception& e) {
        logger().error("Can't escape emoji: ", e.what());
        return str;
    }
    QString result = str;
    for (const QString& e : emoji) {
        // The lookahead skips an emoji that already stands before a closing tag. It is needed
        // within one call too: for the list A, B, A the first step wraps every A, and the third
        // must not wrap them again.
        const QRegularExpression unwrapped(QRegularExpression::escape(e)
                                           + QStringLiteral("(?!</font>|</span>)"));
        result.replace(unwrapped, QStringLiteral("<font face=\"Segoe UI Emoji\">") + e + QStringLiteral("</font>"));
    }
    return result;
}

bool Transform::containsEmoji(const QString& str) const
{
    try {
        return !Emoji::split(str.toStdString()).empty();
    } catch (const std::exception& e) {
        logger().error("Can't look for emoji: ", e.what());
        return false;
    }
}

QString Transform::standaloneMonthName(int month, QLocale::FormatType type) const
{
    if (month < 1 || month > 12)
        return QString();
    // The standalone form is the month's name outside a date, which in some languages differs from
    // the form used beside a day.
    QString name = QLocale().standaloneMonthName(month, type);
    if (!name.isEmpty())
        name[0] = name.at(0).toUpper();
    return name;
}

QString Transform::numberToStringZeroPad(int number, int digitsNum) const
{
    // Widened first, because the lowest int has no positive counterpart in int. The width does not
    // include the sign: -5 with 3 digits gives "-005".
    const qlonglong value = number;
    if (value < 0)
        return QStringLiteral("-") + QStringLiteral("%1").arg(-value, digitsNum, 10, QLatin1Char('0'));
    return QStringLiteral("%1").arg(value, digitsNum, 10, QLatin1Char('0'));
}

int Transform::countDigits(int number) const
{
    // Widened for the lowest int, as in numberToStringZeroPad. 407 is divided to 40 and then 4,
    // which makes 3 digits.
    qlonglong value = std::llabs(static_cast<qlonglong>(number));
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

bool Transform::usingAmPmFormat() const
{
    return usesTwelveHourClock();
}

int Transform::timezoneOffset() const
{
    // The offset at the moment of the call; the property is CONSTANT, so QML bindings are not told
    // when daylight saving changes it.
    return QDateTime::currentDateTime().offsetFromUtc() * 1000;
}

} // namespace Base

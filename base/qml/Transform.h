#pragma once

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QPixmap>
#include <QString>

namespace Base {

// Turns numbers, sizes, rates, distances, prices, durations, dates and pixmaps
// into the texts the user sees, and parses dates and times back. Stateless;
// QML gets one per engine. Texts are built with C formatting, the default
// locale (which follows the chosen language) or the system locale, as each
// operation says.
class Transform : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool usingAmPmFormat READ usingAmPmFormat CONSTANT)
    Q_PROPERTY(int timezoneOffset READ timezoneOffset CONSTANT)

public:
    explicit Transform(QObject* parent = nullptr);

    // 999, 1k, 1.1k, 100k, 1.5m; digits are cut, never rounded.
    Q_INVOKABLE QString countToString(int value) const;
    Q_INVOKABLE QString countToString(int value, int cutomOrder) const;
    // Default locale; an all-zero fraction is dropped when asked.
    Q_INVOKABLE QString doubleToString(double value, uint precision = 0, bool removeDecimalZero = true) const;
    // A duration in milliseconds, as a time pattern or as a relative text
    // ("remain", "remain-short", "left").
    Q_INVOKABLE QString timeToString(qlonglong time, const QString& format = QStringLiteral("hh:mm:ss.zzz")) const;
    // Minutes and seconds; a negative count reads 0:00.
    Q_INVOKABLE QString countdownToString(int secs) const;
    // Default locale, with month and day names capitalised.
    Q_INVOKABLE QString dateTimeToString(const QDateTime& time, const QString& format) const;
    Q_INVOKABLE int timezoneOffsetMs(const QDateTime& date) const;
    Q_INVOKABLE QDateTime today() const;
    // The hour with am/pm when the system uses a 12-hour clock, else hh:mm.
    Q_INVOKABLE QString timeToString(const QDateTime& time) const;
    Q_INVOKABLE QDateTime parseDateTime(const QString& str,
                                        const QString& format = QStringLiteral("dd.MM.yyyy hh:mm")) const;
    Q_INVOKABLE QDateTime parseTime(const QString& str, const QString& format = QStringLiteral("hh:mm"),
                                    const QDateTime& dateTime = QDateTime::currentDateTime()) const;
    // Bytes in 1024 steps; the format ("K", "M", "G") names the largest unit.
    Q_INVOKABLE QString storageSizeToString(qulonglong size, const QString& format = QString(),
                                            bool removeDecimalZero = true) const;
    // Bits per second; empty for a negative rate.
    Q_INVOKABLE QString speedToString(qlonglong size) const;
    // By the system's measurement system; empty for an unknown one.
    Q_INVOKABLE QString distanceToString(int meters) const;
    Q_INVOKABLE QString priceToString(double value) const;
    // Null for a null or undecodable text.
    Q_INVOKABLE QPixmap base64ToPixmap(const QString& base64) const;
    Q_INVOKABLE QString pixmapToBase64(const QPixmap& pixmap) const;
    Q_INVOKABLE qulonglong countUnicodeSymbols(const QString& str) const;
    // Wraps every emoji in a font tag for the emoji font. The text is taken as
    // markup and given back as markup: HTML-escape outside text first
    // (QString::toHtmlEscaped). An emoji already followed by a closing font or
    // span tag is left alone, so a second pass changes nothing. Without the
    // emoji table the text comes back unchanged and an error is logged.
    Q_INVOKABLE QString escapeEmoji(const QString& str) const;
    // False, with an error logged, without the emoji table.
    Q_INVOKABLE bool containsEmoji(const QString& str) const;
    // Empty for a month outside 1 to 12.
    Q_INVOKABLE QString standaloneMonthName(int month, QLocale::FormatType type = QLocale::LongFormat) const;
    // Zero-padded to at least digitsNum digits; a negative number gets "-" in
    // front of its padded absolute value.
    Q_INVOKABLE QString numberToStringZeroPad(int number, int digitsNum) const;
    // Digits of the absolute value; 0 has one.
    Q_INVOKABLE int countDigits(int number) const;

    bool usingAmPmFormat() const;
    int timezoneOffset() const;
};

} // namespace Base

#pragma once

#include <QObject>
#include <QString>

namespace Base {

// Compares dotted version texts and shortens them for display. Stateless:
// every operation is static and also invokable from QML.
class Version : public QObject {
    Q_OBJECT
public:
    explicit Version(QObject* parent = nullptr);

    // Up to four numeric parts are compared in order; missing or unreadable
    // parts count as 0.
    Q_INVOKABLE static bool isLess(const QString& version1, const QString& version2);
    // True for one to four parts of decimal digits separated by ".", each at
    // most INT_MAX: the texts isLess reads whole. It reads others too, taking
    // what it cannot read as 0 ("v1.6" as 0.0.0.0).
    Q_INVOKABLE static bool isReadable(const QString& version);
    // "major.minor.third" when the third part is not 0, else "major.minor".
    Q_INVOKABLE static QString minimize(const QString& version);
};

} // namespace Base

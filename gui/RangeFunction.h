#pragma once

#include <QObject>

namespace Gui::Qml {

// Maps a position on a 0-100 scale onto a value range and back.
class RangeFunction : public QObject {
    Q_OBJECT

public:
    explicit RangeFunction(QObject* parent = nullptr);

    Q_INVOKABLE virtual double map(double x) const = 0;
    Q_INVOKABLE virtual double reverse(double y) const = 0;

protected:
    // Whether a written value differs enough from the stored one to count.
    static bool differs(double stored, double written);
};

} // namespace Gui::Qml

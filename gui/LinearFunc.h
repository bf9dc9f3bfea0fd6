#pragma once

#include "gui/RangeFunction.h"

namespace Gui::Qml {

// Maps 0 to a and 100 to b linearly.
class LinearFunc : public RangeFunction {
    Q_OBJECT
    Q_PROPERTY(double a READ a WRITE setA NOTIFY aChanged)
    Q_PROPERTY(double b READ b WRITE setB NOTIFY bChanged)

public:
    explicit LinearFunc(double a = 0, double b = 0);

    double map(double x) const override;
    // Infinite or NaN when a equals b.
    double reverse(double y) const override;

    double a() const;
    double b() const;
    void setA(double a);
    void setB(double b);

signals:
    void aChanged();
    void bChanged();

private:
    double m_a;
    double m_b;
};

} // namespace Gui::Qml

#pragma once

#include "gui/RangeFunction.h"

namespace Gui::Qml {

// Maps 0 to a and 100 to b along the hyperbola y = k / (x0 - x) + y0, which
// stays flat over most of the scale and rises steeply near its top; the larger
// c, the longer it stays flat. With c = 0 or a = b the results are infinite or
// NaN.
class SlowGrowthHyperbole : public RangeFunction {
    Q_OBJECT
    Q_PROPERTY(double a READ a WRITE setA NOTIFY aChanged)
    Q_PROPERTY(double b READ b WRITE setB NOTIFY bChanged)
    Q_PROPERTY(double c READ c WRITE setC NOTIFY cChanged)

public:
    explicit SlowGrowthHyperbole(double a = 0, double b = 0, double c = 1, QObject* parent = nullptr);

    double map(double x) const override;
    double reverse(double y) const override;

    double a() const;
    double b() const;
    double c() const;
    void setA(double a);
    void setB(double b);
    void setC(double c);

    // The scale position of the pole and the horizontal asymptote.
    double x0() const;
    double y0() const;

signals:
    void aChanged();
    void bChanged();
    void cChanged();

private:
    void computeCurve();

    double m_a;
    double m_b;
    double m_c;
    double m_x0 = 0;
    double m_y0 = 0;
};

} // namespace Gui::Qml

/*
 * Evaluates a hyperbola and its inverse from three parameters and two cached constants, the pole
 * x0 and the asymptote y0. The constants depend on all three parameters, so the constructor and
 * every effective setter recompute them.
 */
#include "gui/SlowGrowthHyperbole.h"

#include <cmath>

namespace Gui::Qml {

SlowGrowthHyperbole::SlowGrowthHyperbole(double a, double b, double c, QObject* parent)
    : RangeFunction(parent), m_a(a), m_b(b), m_c(c)
{
    computeCurve();
}

double SlowGrowthHyperbole::map(double x) const
{
    return (m_b - m_a) / ((m_x0 - x) * m_c) + m_y0;
}

double SlowGrowthHyperbole::reverse(double y) const
{
    // Solves the formula of map() for x, so it undoes map() as long as both use the same
    // constants.
    return m_x0 - (m_b - m_a) / ((y - m_y0) * m_c);
}

double SlowGrowthHyperbole::a() const
{
    return m_a;
}

double SlowGrowthHyperbole::b() const
{
    return m_b;
}

double SlowGrowthHyperbole::c() const
{
    return m_c;
}

void SlowGrowthHyperbole::setA(double a)
{
    if (!differs(m_a, a))
        return;
    m_a = a;
    emit aChanged();
    computeCurve();
}

void SlowGrowthHyperbole::setB(double b)
{
    if (!differs(m_b, b))
        return;
    m_b = b;
    emit bChanged();
    computeCurve();
}

void SlowGrowthHyperbole::setC(double c)
{
    if (!differs(m_c, c))
        return;
    m_c = c;
    emit cChanged();
    computeCurve();
}

double SlowGrowthHyperbole::x0() const
{
    return m_x0;
}

double SlowGrowthHyperbole::y0() const
{
    return m_y0;
}

// The curve through (0, a) and (100, b) with k = (b - a) / c.
void SlowGrowthHyperbole::computeCurve()
{
    // For a = 0, b = 100, c = 1, e is about 509.9, x0 about 100.99 and y0 about -0.99; map() then
    // gives 0 at 0, about 0.97 at 50 and 100 at 100. With c > 0 the pole lies at 50 + 10 *
    // sqrt(1/c + 25), beyond the scale's end.
    const double e = std::sqrt(1 / m_c + 25) * (m_b - m_a);
    m_x0 = 10 * (m_b - m_a) / ((e + 5 * m_a - 5 * m_b) * m_c);
    m_y0 = (5 * m_a - e + 5 * m_b) / 10;
}

} // namespace Gui::Qml

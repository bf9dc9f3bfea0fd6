/*
 * Interpolates between two ends over a 0 to 100 scale and back, without clamping inputs outside
 * it.
 */
#include "gui/LinearFunc.h"

namespace Gui::Qml {

LinearFunc::LinearFunc(double a, double b) : RangeFunction(nullptr), m_a(a), m_b(b)
{
}

double LinearFunc::map(double x) const
{
    // With a = 20 and b = 60, x = 25 gives 40 * 25 / 100 + 20 = 30.
    return ((m_b - m_a) * x) / 100 + m_a;
}

double LinearFunc::reverse(double y) const
{
    return ((y - m_a) * 100) / (m_b - m_a);
}

double LinearFunc::a() const
{
    return m_a;
}

double LinearFunc::b() const
{
    return m_b;
}

void LinearFunc::setA(double a)
{
    if (!differs(m_a, a))
        return;
    m_a = a;
    emit aChanged();
}

void LinearFunc::setB(double b)
{
    if (!differs(m_b, b))
        return;
    m_b = b;
    emit bChanged();
}

} // namespace Gui::Qml

/*
 * Stores a value and two movable bounds, and announces a change only when it reaches the
 * tolerance. Moving a bound may also move the value, through the same storeValue() that setValue()
 * uses.
 */
#include "gui/SliderModel.h"

#include <cmath>

namespace Gui {

namespace {
constexpr double tolerance = 0.1;
}

SliderModel::SliderModel(double min, double max, double value, QObject* parent)
    : QObject(parent), m_min(min), m_max(max), m_value(value)
{
}

double SliderModel::min() const
{
    return m_min;
}

double SliderModel::max() const
{
    return m_max;
}

double SliderModel::value() const
{
    return m_value;
}

void SliderModel::setMin(double min)
{
    if (isEqual(m_min, min))
        return;
    m_min = min;
    emit minChanged();
    // The bound is announced before the value follows. Raising the minimum from 0 to 5 turns a
    // value of 2 into 5, but leaves 4.95, which is within the tolerance.
    if (m_value < m_min && !isEqual(m_value, m_min))
        storeValue(m_min);
}

void SliderModel::setMax(double max)
{
    if (isEqual(m_max, max))
        return;
    m_max = max;
    emit maxChanged();
    if (m_value > m_max && !isEqual(m_value, m_max))
        storeValue(m_max);
}

void SliderModel::setValue(double value)
{
    if (isEqual(m_value, value))
        return;
    storeValue(value);
}

bool SliderModel::isEqual(double a, double b)
{
    return std::fabs(a - b) < tolerance;
}

void SliderModel::storeValue(double value)
{
    m_value = value;
    emit valueChanged();
}

} // namespace Gui

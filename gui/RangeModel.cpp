/*
 * Holds the two ends of a selection at full precision and rounds them only when they are read.
 * Writes compare with the stored ends, clamp to the outer bound and go through storeLeft() or
 * storeRight(), which announce the end and then the "set" state. Whether anything is selected, and
 * which ends are open, is derived from the stored ends and the bounds.
 */
#include "gui/RangeModel.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace Gui {

RangeModel::RangeModel(double min, double max, bool maxDefined, bool doublePermitted, QObject* parent)
    : QObject(parent),
      m_min(min),
      m_max(max),
      m_maxDefined(maxDefined),
      m_leftValue(min),
      m_rightValue(max),
      m_doublePermitted(doublePermitted)
{
}

double RangeModel::min() const
{
    return m_min;
}

double RangeModel::max() const
{
    return m_max;
}

bool RangeModel::maxDefined() const
{
    return m_maxDefined;
}

bool RangeModel::doublePermitted() const
{
    return m_doublePermitted;
}

double RangeModel::leftValue() const
{
    // Rounding down here and up in rightValue() makes the shown range enclose the stored one: 2.7
    // to 7.2 reads as 2 to 8.
    return presented(m_leftValue, [](double v) { return std::floor(v); });
}

double RangeModel::rightValue() const
{
    return presented(m_rightValue, [](double v) { return std::ceil(v); });
}

void RangeModel::setLeftValue(double value)
{
    if (isEqual(value, m_leftValue))
        return;
    // With a minimum of 0 already stored, writing -5 stores 0 again and still emits, so a bound
    // control reads the clamped value back.
    storeLeft(value < m_min ? m_min : value);
}

void RangeModel::setRightValue(double value)
{
    if (isEqual(value, m_rightValue))
        return;
    storeRight(value > m_max ? m_max : value);
}

void RangeModel::setValues(double left, double right)
{
    // Clamps before comparing, unlike the single setters: -5 against a stored minimum of 0 emits
    // nothing here.
    const double clampedLeft = std::max(m_min, left);
    if (!isEqual(clampedLeft, m_leftValue))
        storeLeft(clampedLeft);
    const double clampedRight = std::min(m_max, right);
    if (!isEqual(clampedRight, m_rightValue))
        storeRight(clampedRight);
}

bool RangeModel::isSet() const
{
    return !(isEqual(m_rightValue, m_max) && isEqual(m_leftValue, m_min));
}

bool RangeModel::isEqual(double a, double b) const
{
    return std::fabs(a - b) < tolerance();
}

RangeModel::Range RangeModel::selectedRange() const
{
    Range range;
    // With a minimum of 0, a left end of 0.4 stays open while 0.6 is returned as a limit.
    if (m_leftValue > m_min + 0.5)
        range.first = m_leftValue;
    if (m_rightValue < m_max - 0.5)
        range.second = m_rightValue;
    return range;
}

void RangeModel::reset()
{
    m_leftValue = m_min;
    m_rightValue = m_max;
    emit leftValueChanged();
    emit rightValueChanged();
    // Both ends are assigned before the first signal, so no handler sees a half-reset range.
    emit setChanged();
}

double RangeModel::tolerance() const
{
    return m_doublePermitted ? 0.001 : 0.1;
}

double RangeModel::presented(double value, double (*roundWhole)(double)) const
{
    // Rounds through text: 3.14159 becomes "3.14" and then 3.14.
    if (m_doublePermitted)
        return QString::number(value, 'f', 2).toDouble();
    return roundWhole(value);
}

void RangeModel::storeLeft(double value)
{
    m_leftValue = value;
    emit leftValueChanged();
    emit setChanged();
}

void RangeModel::storeRight(double value)
{
    m_rightValue = value;
    emit rightValueChanged();
    emit setChanged();
}

} // namespace Gui

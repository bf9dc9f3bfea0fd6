/*
 * Gives derived functions their change test; the negated comparison makes a NaN on either side
 * count as a difference.
 */
#include "gui/RangeFunction.h"

#include <cmath>
#include <limits>

namespace Gui::Qml {

RangeFunction::RangeFunction(QObject* parent) : QObject(parent)
{
}

bool RangeFunction::differs(double stored, double written)
{
    return !(std::fabs(written - stored) < std::numeric_limits<double>::epsilon());
}

} // namespace Gui::Qml

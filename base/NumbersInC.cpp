/*
 * Changes the C library's numeric category alone; the other locale categories stay as set.
 */
#include "base/NumbersInC.h"

#include <clocale>

namespace Base {

void readNumbersInC()
{
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace Base

/*
 * Lifts a bandwidth limit by setting it to the largest double.
 */
#include "lumora/http/HttpBandwidth.h"

#include <cfloat>

namespace lumora::http {

void HttpBandwidth::resetLimit()
{
    setLimit(DBL_MAX);
}

} // namespace lumora::http

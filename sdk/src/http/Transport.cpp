/*
 * Formats error codes for log lines. The category name goes before the number because equal
 * numbers mean different things in different categories.
 */
#include "lumora/http/detail/Transport.h"

#include "lumora/FormatSafe.h"

namespace lumora::http::detail {

std::string errorCodeText(const boost::system::error_code& ec)
{
    return formatSafe("%1%:%2%", ec.category().name(), ec.value());
}

std::string finishedText(const char* what, const boost::system::error_code& ec)
{
    return formatSafe("%1% finished with ec = %2%, %3%", what, errorCodeText(ec), ec.message());
}

} // namespace lumora::http::detail

/*
 * Reports unusable URL text. Both constructors hand the message to std::invalid_argument, so
 * handlers for that type catch it too.
 */
#include "lumora/http/UriException.h"

namespace lumora::http {

UriException::UriException(const std::string& message)
    : std::invalid_argument(message)
{
}

UriException::UriException(const char* message)
    : std::invalid_argument(message)
{
}

} // namespace lumora::http

/*
 * Gives the base performer its destructor and a cancel that throws std::logic_error
 * unconditionally.
 */
#include "lumora/http/HttpRequestPerform.h"

#include <stdexcept>

namespace lumora::http {

HttpRequestPerform::~HttpRequestPerform() = default;

void HttpRequestPerform::cancel()
{
    throw std::logic_error("HttpRequestPerform::cancel: Not implemented");
}

} // namespace lumora::http

/*
 * Copies connection settings field by field; a new field has to be added here too, or copies lose
 * its value.
 */
#include "lumora/http/HttpConnectionSettings.h"

namespace lumora::http {

HttpConnectionSettings::HttpConnectionSettings(const HttpConnectionSettings& other)
    : proxy(other.proxy)
    , openTimeout(other.openTimeout)
    , readTimeout(other.readTimeout)
    , totalTimeout(other.totalTimeout)
    , throttlePause(other.throttlePause)
    , maxRedirects(other.maxRedirects)
    , maxBodySize(other.maxBodySize)
{
}

} // namespace lumora::http

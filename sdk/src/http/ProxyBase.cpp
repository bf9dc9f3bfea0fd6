/*
 * Writes proxy connection warnings to the caller's logger. Both methods read the proxy's host and
 * port from the shared data_, so it must be set before either runs; the target's host and service
 * come from the caller.
 */
#include "lumora/http/detail/connect/ProxyBase.h"

namespace lumora::http::detail::connect {

void ProxyBase::logBadOwner(CoroLogger& logger, const std::string& host, const std::string& service) const
{
    logger.warning(formatSafe(
        "bad owner, proxy = %1%:%2%, host = %3%, service = %4%", data_->proxyHost, data_->proxyPort, host, service));
}

void ProxyBase::logFinished(CoroLogger& logger, const boost::system::error_code& ec, const std::string& host,
    const std::string& service) const
{
    logger.warning(formatSafe("coro finished with ec = %1%, %2%, proxy = %3%:%4%, host = %5%, service = %6%",
        errorCodeText(ec), ec.message(), data_->proxyHost, data_->proxyPort, host, service));
}

} // namespace lumora::http::detail::connect

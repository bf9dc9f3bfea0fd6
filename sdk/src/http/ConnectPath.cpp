/*
 * Reads the proxy settings of an option tree into one struct.
 */
#include "lumora/http/detail/connect/ConnectPath.h"

namespace lumora::http::detail::connect {

ProxyOptions readProxyOptions(const OptionTree& options)
{
    ProxyOptions proxy;
    proxy.enabled = options.get<bool>("proxy", false);
    // The struct's own value is passed as the fallback, so an absent key leaves that default in
    // place; "proxy" itself defaults to off.
    proxy.address = options.get<std::string>("proxy.address", proxy.address);
    proxy.port = options.get<std::string>("proxy.port", proxy.port);
    proxy.user = options.get<std::string>("proxy.user", proxy.user);
    proxy.password = options.get<std::string>("proxy.password", proxy.password);
    proxy.type = options.get<int>("proxy.type", proxy.type);
    return proxy;
}

} // namespace lumora::http::detail::connect

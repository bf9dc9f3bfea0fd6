#pragma once

#include "lumora/http/DefaultNetworkReachability.h"

namespace Base {

// The probe engine as the Qt object owns it.
class NetworkReachabilityImpl : public lumora::http::DefaultNetworkReachability {
public:
    using DefaultNetworkReachability::DefaultNetworkReachability;
    ~NetworkReachabilityImpl() override;
};

} // namespace Base

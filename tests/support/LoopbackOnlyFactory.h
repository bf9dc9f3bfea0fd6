#pragma once

#include "lumora/http/HttpFactory.h"

#include <string>

namespace lumora::test {

// Request performers that only reach 127.0.0.1, [::1] and local files
// (file:///): a request for any other host fails at once with
// network_unreachable, so that tests running the program's start-up never
// leave the machine.
class LoopbackOnlyFactory : public lumora::http::HttpFactory {
public:
    std::shared_ptr<lumora::http::HttpRequestPerform> create(const lumora::http::HttpApplicationContext& context,
        RedirectCallback redirectCallback, bool interruptOnHeaders) override;

    static bool isLoopbackUrl(const std::string& url);
};

} // namespace lumora::test

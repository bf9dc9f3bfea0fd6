#pragma once

#include <cstdint>
#include <string>

namespace lumora::advertisement::details {

// One weighted variant of an advertisement, as the feed gives it.
struct rotation {
    std::string id;
    std::string url;
    std::string text;
    std::string bannerUrl;
    std::uint32_t rate = 0;
};

} // namespace lumora::advertisement::details

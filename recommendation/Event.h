#pragma once

#include <string>
#include <unordered_map>

namespace Recommendation {

using Parameters = std::unordered_map<std::string, std::string>;

// One recommendation-statistics event: its own query parameters.
class Event {
public:
    virtual ~Event() = default;
    virtual Parameters parameters() const = 0;
};

} // namespace Recommendation

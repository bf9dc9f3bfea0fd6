#pragma once

namespace Recommendation {

// The log channel of the recommendation service.
struct RecommendationChannel {
    static constexpr const char* name = "Recommendation";
};

} // namespace Recommendation

#pragma once

namespace Feedback {

// The news-state store as the news centre sees it.
class NewsStorage {
public:
    virtual ~NewsStorage() = default;
};

} // namespace Feedback

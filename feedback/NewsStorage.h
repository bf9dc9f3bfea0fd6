#pragma once

#include "feedback/NewsId.h"

#include <optional>

namespace Feedback {

// The news-state store as the news centre sees it: per story id, 0 received,
// 1 seen, 2 watched.
class NewsStorage {
public:
    virtual ~NewsStorage() = default;

    // A stored state that cannot be read as a whole number. It is none of the
    // states above: the story is not new, and seeing all leaves it stored.
    static constexpr int unknownState = -1;

    // The stored state, or none when the story's state was never written.
    virtual std::optional<int> state(const NewsId& id) = 0;
    virtual void setState(const NewsId& id, int state) = 0;
    // Brings the store from layout `from` to layout `to`.
    virtual void migrate(int from, int to) = 0;
};

} // namespace Feedback

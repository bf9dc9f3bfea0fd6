#pragma once

// Reaches the news centre's parser and story list from tests and the fuzzer.
#include "base/NotifyList.h"
#include "feedback/NewsCenter.h"
#include "feedback/NewsFragment.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace Feedback {

class NewsCenterTestPeer {
public:
    static bool parse(NewsCenter& centre, const nlohmann::json& document) { return centre.parse(document); }

    // The stories in feed order.
    static std::vector<NewsFragment*> stories(const NewsCenter& centre)
    {
        std::vector<NewsFragment*> result;
        for (const Base::NotifyList::Item& item : *centre.stories_)
            result.push_back(qobject_cast<NewsFragment*>(item.data()));
        return result;
    }
};

} // namespace Feedback

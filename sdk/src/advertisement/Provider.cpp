/*
 * Owns a list of contexts and answers a lookup with a new instance made from the entry the
 * matching context picks.
 */
#include "lumora/advertisement/Provider.h"

#include "lumora/advertisement/InstanceImpl.h"

#include <boost/make_shared.hpp>

namespace lumora::advertisement {

// Takes ownership: the contexts must come from `new`, and the destructor deletes them.
provider::provider(Contexts* contexts)
    : contexts_(contexts)
{
}

provider::~provider()
{
    delete contexts_;
}

boost::shared_ptr<instance> provider::find(const std::string& context)
{
    if (!contexts_)
        return {};
    // Order matters: a context with an empty id matches every request and hides those behind it.
    for (const auto& candidate : *contexts_) {
        if (!candidate->id.empty() && candidate->id != context)
            continue;
        // Only the first matching context is asked, even when it has nothing.
        const auto chosen = candidate->pick();
        if (!chosen)
            return {};
        return boost::make_shared<instance_impl>(chosen->id, chosen->url, chosen->text, chosen->bannerUrl);
    }
    return {};
}

} // namespace lumora::advertisement

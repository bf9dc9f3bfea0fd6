// The news centre's feed parser: stories, slides and buttons.
#include "FuzzCheck.h"
#include "FuzzSupport.h"

#include "feedback/NewsFragment.h"
#include "tests/support/NewsCenterTestPeer.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::quietLogUnlessAsked();
    // No pool and no storage: nothing leaves the process.
    static Feedback::NewsCenter centre(nullptr, QString());
    const nlohmann::json document = nlohmann::json::parse(data, data + size, nullptr, false);
    if (document.is_discarded())
        return 0;
    const bool replaced = Feedback::NewsCenterTestPeer::parse(centre, document);
    const auto stories = Feedback::NewsCenterTestPeer::stories(centre);
    if (replaced)
        FUZZ_CHECK(stories.size() <= document.at("news").size());
    for (const Feedback::NewsFragment* story : stories) {
        FUZZ_CHECK(story != nullptr);
        FUZZ_CHECK(story->state() == Feedback::NewsFragment::Received);
        // Only a UUID's key is braced, so no other id meets a UUID's row.
        FUZZ_CHECK(story->id().isUuid() == (story->id().key().front() == '{'));
        FUZZ_CHECK(static_cast<std::size_t>(story->slideCount()) <= Feedback::NewsCenter::maxSlides);
    }
    FUZZ_CHECK(centre.receivedCount() == static_cast<int>(stories.size()));
    return 0;
}

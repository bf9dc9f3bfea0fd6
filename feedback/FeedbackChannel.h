#pragma once

namespace Feedback {

// The log channel of the feedback library's classes.
struct FeedbackChannel {
    static constexpr const char* name = "Feedback";
};

} // namespace Feedback

/*
 * Fixes the severity type and the attribute names that loggers and log setup share; boost.log
 * matches names exactly, case included.
 */
#pragma once

#include <boost/log/trivial.hpp>

namespace lumora {

// trace 0, debug 1, info 2, warning 3, error 4, fatal 5
using severity_level = boost::log::trivial::severity_level;

namespace attr_names {
// severity_logger stores its value under this name itself, so the text must not change.
inline constexpr const char* severity = "Severity";
inline constexpr const char* channel = "Channel";
inline constexpr const char* className = "Class";
inline constexpr const char* tag = "Tag";
inline constexpr const char* message = "Message";
inline constexpr const char* timeStamp = "TimeStamp";
inline constexpr const char* threadId = "ThreadID";
inline constexpr const char* lineId = "LineID";
inline constexpr const char* processId = "ProcessID";
} // namespace attr_names

} // namespace lumora

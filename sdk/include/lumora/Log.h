#pragma once

#include "lumora/ChannelLogger.h"
#include "lumora/Severity.h"

#include <boost/format/format_fwd.hpp>

#include <string>

// Global log functions for code that owns no logger. Without a "where" text
// they write on boost.log's trivial global logger (no channel, no class); with
// one they write on channelLogger with "where" as the channel.
namespace lumora::log {

void write(severity_level severity, const std::string& message);
void write(severity_level severity, const boost::format& message);
void write(severity_level severity, const std::string& where, const std::string& message);
void write(severity_level severity, const std::string& where, const boost::format& message);

#define LUMORA_LOG_SEVERITY_FUNCTIONS(name)                                                              \
    inline void name(const std::string& m) { write(severity_level::name, m); }                          \
    inline void name(const boost::format& m) { write(severity_level::name, m); }                        \
    inline void name(const std::string& w, const std::string& m) { write(severity_level::name, w, m); } \
    inline void name(const std::string& w, const boost::format& m) { write(severity_level::name, w, m); }

LUMORA_LOG_SEVERITY_FUNCTIONS(trace)
LUMORA_LOG_SEVERITY_FUNCTIONS(debug)
LUMORA_LOG_SEVERITY_FUNCTIONS(info)
LUMORA_LOG_SEVERITY_FUNCTIONS(warning)
LUMORA_LOG_SEVERITY_FUNCTIONS(error)
LUMORA_LOG_SEVERITY_FUNCTIONS(fatal)

#undef LUMORA_LOG_SEVERITY_FUNCTIONS

} // namespace lumora::log

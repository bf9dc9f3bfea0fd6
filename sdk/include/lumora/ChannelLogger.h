#pragma once

#include "lumora/Logger.h"

#include <boost/log/sources/severity_channel_logger.hpp>

#include <string>

namespace lumora {

// The process-wide logger whose statements name their channel one by one.
class ChannelLogger : public boost::log::sources::severity_channel_logger_mt<severity_level, std::string> {
public:
    template <class... Values>
    void log(severity_level severity, const std::string& channel, Values&&... values)
    {
        auto core = this->core();
        if (!core || !core->get_logging_enabled())
            return;
        boost::log::record rec = this->open_record(
            (boost::log::keywords::severity = severity, boost::log::keywords::channel = channel));
        if (!rec)
            return;
        detail::writeRecord(*this, std::move(rec), std::forward<Values>(values)...);
    }

    template <class P, class... A>
    void logFormat(severity_level severity, const std::string& channel, const P& pattern, A&&... args)
    {
        log(severity, channel, formatSafe(pattern, std::forward<A>(args)...));
    }
};

// Created on first use, destroyed at exit. globalLogger is the same object
// under the name the compression engine uses.
ChannelLogger& channelLogger();
ChannelLogger& globalLogger();

} // namespace lumora

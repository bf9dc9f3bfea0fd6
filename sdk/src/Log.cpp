/*
 * Sends messages to Boost.Log by two routes: without a source name they go through the trivial
 * logger, with one through the channel logger.
 */
#include "lumora/Log.h"

#include <boost/format.hpp>
#include <boost/log/core.hpp>
#include <boost/log/trivial.hpp>

namespace lumora::log {

namespace {

// Opens the record first and hands the message on only if that worked: a record that the filters
// reject comes back empty, and the call ends there.
template <class Message>
void writeTrivial(severity_level severity, const Message& message)
{
    auto& logger = boost::log::trivial::logger::get();
    if (!boost::log::core::get()->get_logging_enabled())
        return;
    boost::log::record rec = logger.open_record(boost::log::keywords::severity = severity);
    if (!rec)
        return;
    lumora::detail::writeRecord(logger, std::move(rec), message);
}

} // namespace

void write(severity_level severity, const std::string& message) { writeTrivial(severity, message); }
void write(severity_level severity, const boost::format& message) { writeTrivial(severity, message); }

void write(severity_level severity, const std::string& where, const std::string& message)
{
    channelLogger().log(severity, where, message);
}

void write(severity_level severity, const std::string& where, const boost::format& message)
{
    channelLogger().log(severity, where, message);
}

} // namespace lumora::log

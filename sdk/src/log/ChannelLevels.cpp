/*
 * Decides whether a log record passes, by its channel's own minimum severity or else by the
 * default. The levels sit in one process-wide table that setChannelLevel may change while other
 * threads are logging.
 */
#include "lumora/LogSetup.h"

#include <boost/log/attributes/value_extraction.hpp>

#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace lumora {

namespace {

struct ChannelLevelTable {
    std::shared_mutex mutex;
    std::unordered_map<std::string, int> levels;
};

ChannelLevelTable& channelLevelTable()
{
    // Built on first use, so it is ready even for calls made during static initialization.
    static ChannelLevelTable table;
    return table;
}

} // namespace

void setChannelLevel(const std::string& channel, int level)
{
    auto& table = channelLevelTable();
    std::unique_lock<std::shared_mutex> lock(table.mutex);
    table.levels[channel] = level;
}

bool channelLevelFilter(const boost::log::attribute_value_set& values, int defaultLevel)
{
    const auto severity = boost::log::extract<severity_level>(attr_names::severity, values);
    if (!severity)
        return false;
    const int level = static_cast<int>(*severity);

    if (const auto channel = boost::log::extract<std::string>(attr_names::channel, values)) {
        auto& table = channelLevelTable();
        // A shared lock lets logging threads look up levels at the same time; only setChannelLevel
        // excludes them.
        std::shared_lock<std::shared_mutex> lock(table.mutex);
        const auto it = table.levels.find(*channel);
        // The channel's level replaces the default in both directions: at level 3 a record of
        // severity 2 is dropped even if the default is 0.
        if (it != table.levels.end())
            return level >= it->second;
    }
    return level >= defaultLevel;
}

} // namespace lumora

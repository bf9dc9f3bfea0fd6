#pragma once

#include "lumora/Severity.h"

#include <boost/filesystem/path.hpp>
#include <boost/log/attributes/attribute_value_set.hpp>

#include <string>

// Where log records go and how they look: the per-channel level table, the
// core filter, the run's log file and the three asynchronous sinks (file,
// standard output below warning, standard error from warning on).
namespace lumora {

// Sets the level of one channel (exact, case-sensitive name); a later call wins.
void setChannelLevel(const std::string& channel, int level);

// The core filter: a record whose channel is in the level table passes from
// that channel's level on, every other record from defaultLevel on. A record
// without a severity never passes.
bool channelLevelFilter(const boost::log::attribute_value_set& values, int defaultLevel);

// Adds the common attributes (LineID, TimeStamp, ProcessID, ThreadID), creates
// a new file "<name>_<local start time><UTC offset>.log" in folder (the file
// system's bytes, used unchanged), installs the
// three sinks and the core filter. The file is created by this call only and
// readable by its user only; when the name is taken, a counter is appended.
// Without a folder, or when the file cannot be created, no file sink is
// installed and a warning goes to the console sinks.
void initLogging(const std::string& folder, const std::string& name, int defaultLevel);

// The file created for the log name, or empty when there is none.
boost::filesystem::path logFilePath(const std::string& name);

// The local offset from UTC at the first call, as "+HHMM" / "-HHMM".
const std::string& utcOffsetText();

// Stops logging, writes out everything queued and removes all sinks.
void shutdownLogging();

} // namespace lumora

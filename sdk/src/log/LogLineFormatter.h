#pragma once

#include <boost/log/core/record_view.hpp>
#include <boost/log/utility/formatting_ostream.hpp>

#include <cstdint>

namespace lumora::detail {

// Writes one record as a log line (without the final line feed):
// "2024-05-01 12:34:56.123456 +0200 (0x00001a2c) [info] [http] [Class_tag] text"
void formatLogLine(const boost::log::record_view& rec, boost::log::formatting_ostream& out);

// The kernel's id of the calling thread (what `ps -L` and debuggers show).
std::uint32_t currentKernelThreadId();

} // namespace lumora::detail

/*
 * Turns a log record's attributes into one line of text, and supplies the thread id and UTC offset
 * that go with it. An attribute missing from the record leaves its part empty or out, so
 * formatting does not fail on it. The attribute values are fixed when the record is made, while
 * formatLogLine may run later on another thread.
 */
#include "log/LogLineFormatter.h"

#include "lumora/LogSetup.h"
#include "lumora/Severity.h"

#include <boost/algorithm/string/replace.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/log/attributes/value_extraction.hpp>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include <sys/syscall.h>
#include <unistd.h>

namespace lumora {

namespace detail {

namespace {

// Indexed by the numeric value of severity_level, so the order must follow that enumeration.
const char* const severityNames[] = {"trace", "debug", "info", "warning", "error", "fatal"};

void writeTimeStamp(const boost::posix_time::ptime& time, boost::log::formatting_ostream& out)
{
    // A special value such as not_a_date_time has no calendar fields to print.
    if (time.is_special())
        return;
    const auto date = time.date().year_month_day();
    const auto day = time.time_of_day();
    // Scales clock ticks to microseconds whatever the clock's resolution: at a billion ticks per
    // second, 123456789 becomes 123456.
    const auto micro = day.fractional_seconds() * 1000000 / boost::posix_time::time_duration::ticks_per_second();
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%06lld ",
        static_cast<int>(date.year), static_cast<int>(date.month), static_cast<int>(date.day),
        static_cast<int>(day.hours()), static_cast<int>(day.minutes()), static_cast<int>(day.seconds()),
        static_cast<long long>(micro));
    out << text;
}

void writeSeverity(const boost::log::record_view& rec, boost::log::formatting_ostream& out)
{
    const auto severity = boost::log::extract<severity_level>(attr_names::severity, rec);
    if (!severity)
        return;
    const int value = static_cast<int>(*severity);
    // A value outside the table is printed as a number rather than read past its end.
    if (value >= 0 && value <= 5)
        out << severityNames[value];
    else
        out << value;
}

void writeClass(const boost::log::record_view& rec, boost::log::formatting_ostream& out)
{
    // The tag is written only together with a class name.
    const auto className = boost::log::extract<std::string>(attr_names::className, rec);
    if (!className)
        return;
    out << '[' << *className;
    if (const auto tag = boost::log::extract<const void*>(attr_names::tag, rec)) {
        char text[24];
        // The address is padded to at least 8 hex digits, so 0x1a2c gives "_00001a2c"; a 64-bit
        // address may take 16, which still fits the buffer.
        std::snprintf(text, sizeof text, "%08llx",
            static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(*tag)));
        out << '_' << text;
    }
    out << "] ";
}

} // namespace

void formatLogLine(const boost::log::record_view& rec, boost::log::formatting_ostream& out)
{
    if (const auto time = boost::log::extract<boost::posix_time::ptime>(attr_names::timeStamp, rec))
        writeTimeStamp(*time, out);
    // The time stamp ends with its own space, so the offset follows directly.
    out << utcOffsetText() << " (";
    if (const auto thread = boost::log::extract<std::uint32_t>(attr_names::threadId, rec)) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(*thread));
        out << text;
    }
    out << ") [";
    writeSeverity(rec, out);
    out << "] ";
    if (const auto channel = boost::log::extract<std::string>(attr_names::channel, rec))
        out << '[' << *channel << "] ";
    writeClass(rec, out);
    if (const auto message = boost::log::extract<std::string>(attr_names::message, rec))
        out << boost::algorithm::replace_all_copy(*message, "\r\n", "\n");
}

std::uint32_t currentKernelThreadId()
{
    // Cached per thread, so the system call is made once per thread and not once per record.
    thread_local const auto id = static_cast<std::uint32_t>(::syscall(SYS_gettid));
    return id;
}

} // namespace detail

const std::string& utcOffsetText()
{
    // Computed once, so log lines and the file name share one offset for the whole run.
    static const std::string text = [] {
        const std::time_t now = std::time(nullptr);
        std::tm local {};
        ::localtime_r(&now, &local);
        const long offset = local.tm_gmtoff;
        // The sign is split off first so that hours and minutes come out positive: -12600 seconds
        // make 210 minutes and "-0330".
        const long minutes = std::labs(offset) / 60;
        char buffer[48];
        std::snprintf(buffer, sizeof buffer, "%c%02ld%02ld", offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
        return std::string(buffer);
    }();
    return text;
}

} // namespace lumora

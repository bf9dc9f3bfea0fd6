/*
 * Builds boost.log records that carry their sender's channel, class and object address as constant
 * attributes. The constructors store these once in the logger. log then opens a record with the
 * severity, which lets the core's filters decide on it, and only an accepted record reaches
 * writeRecord to be filled and pushed. The severity-named methods, logError and write all end in
 * log, while the Format methods first turn their arguments into text with formatSafe.
 */
#pragma once

#include "lumora/FormatSafe.h"
#include "lumora/Severity.h"

#include <boost/log/attributes/constant.hpp>
#include <boost/log/core/core.hpp>
#include <boost/log/core/record.hpp>
#include <boost/log/sources/record_ostream.hpp>
#include <boost/log/sources/severity_logger.hpp>
#include <boost/log/utility/manipulators/dump.hpp>

#include <iterator>
#include <string>
#include <type_traits>
#include <utility>

namespace lumora {

namespace detail {

// Only declared, so an N other than 0 or 1 finds no base class and does not compile.
template <int N>
struct logger_base;
template <>
struct logger_base<0> {
    using type = boost::log::sources::severity_logger<severity_level>;
};
template <>
struct logger_base<1> {
    using type = boost::log::sources::severity_logger_mt<severity_level>;
};

// Writes the values into an open record and pushes it. When a value's stream
// operator throws, the record is dropped and the exception goes on.
template <class Logger, class... Values>
void writeRecord(Logger& logger, boost::log::record&& rec, Values&&... values)
{
    {
        // The fold streams the values from left to right with nothing between them: "n=" and 5
        // give "n=5".
        boost::log::record_ostream strm(rec);
        (void)(strm << ... << std::forward<Values>(values));
        // The stream buffers its text, so it must be flushed into the record and detached from it,
        // by the end of this block, before the push.
        strm.flush();
    }
    logger.push_record(std::move(rec));
}

} // namespace detail

// The SDK's per-object logger with constant "Channel", "Class" and "Tag".
// logger_t<0> is single-threaded, logger_t<1> is guarded by a reader/writer lock.
template <int N>
class logger_t : public detail::logger_base<N>::type {
    static_assert(N == 0 || N == 1, "logger_t<0> or logger_t<1>");
    using base_type = typename detail::logger_base<N>::type;

public:
    explicit logger_t(std::string channel)
    {
        addConstant(attr_names::channel, std::move(channel));
    }

    logger_t(std::string channel, std::string className)
    {
        addConstant(attr_names::channel, std::move(channel));
        addConstant(attr_names::className, std::move(className));
    }

    // The tag is kept as a bare address: nothing here reads through it or keeps the object alive.
    logger_t(std::string channel, std::string className, const void* tag)
    {
        addConstant(attr_names::channel, std::move(channel));
        addConstant(attr_names::className, std::move(className));
        this->add_attribute(attr_names::tag, boost::log::attributes::constant<const void*>(tag));
    }

    logger_t(const logger_t&) = default;
    logger_t(logger_t&&) = default;
    logger_t& operator=(const logger_t&) = delete;
    logger_t& operator=(logger_t&&) = delete;
    virtual ~logger_t() = default;

    template <class... Values>
    void log(severity_level severity, Values&&... values)
    {
        auto core = this->core();
        if (!core || !core->get_logging_enabled())
            return;
        // The filters run here on the severity and the logger's constants; a refused record is
        // empty, and the values are then never streamed.
        boost::log::record rec = this->open_record(boost::log::keywords::severity = severity);
        if (!rec)
            return;
        detail::writeRecord(*this, std::move(rec), std::forward<Values>(values)...);
    }

    template <class... V> void trace(V&&... v) { log(severity_level::trace, std::forward<V>(v)...); }
    template <class... V> void debug(V&&... v) { log(severity_level::debug, std::forward<V>(v)...); }
    template <class... V> void info(V&&... v) { log(severity_level::info, std::forward<V>(v)...); }
    template <class... V> void warning(V&&... v) { log(severity_level::warning, std::forward<V>(v)...); }
    template <class... V> void error(V&&... v) { log(severity_level::error, std::forward<V>(v)...); }
    template <class... V> void fatal(V&&... v) { log(severity_level::fatal, std::forward<V>(v)...); }

    // In the Format methods formatSafe runs before log, so the text is built even when the record
    // is then refused.
    template <class P, class... A> void traceFormat(const P& p, A&&... a) { log(severity_level::trace, formatSafe(p, std::forward<A>(a)...)); }
    template <class P, class... A> void debugFormat(const P& p, A&&... a) { log(severity_level::debug, formatSafe(p, std::forward<A>(a)...)); }
    template <class P, class... A> void infoFormat(const P& p, A&&... a) { log(severity_level::info, formatSafe(p, std::forward<A>(a)...)); }
    template <class P, class... A> void warningFormat(const P& p, A&&... a) { log(severity_level::warning, formatSafe(p, std::forward<A>(a)...)); }
    template <class P, class... A> void errorFormat(const P& p, A&&... a) { log(severity_level::error, formatSafe(p, std::forward<A>(a)...)); }
    template <class P, class... A> void fatalFormat(const P& p, A&&... a) { log(severity_level::fatal, formatSafe(p, std::forward<A>(a)...)); }

    // A null message is logged as empty text, since a null char pointer must not be streamed.
    void logError(const char* message) { log(severity_level::error, message ? message : ""); }

    // One trace record: the text, the bytes as boost::log::dump writes them
    // (two lower-case hex digits each, one space between bytes), then the tail.
    template <class Bytes>
    void write(const char* text, const Bytes& bytes, const char* tail = "")
    {
        // Bytes must be contiguous with one-byte elements, because std::size counts elements and
        // dump counts bytes. The text "id ", bytes 10 and 255 and the tail "." give "id 0a ff.".
        log(severity_level::trace, text, boost::log::dump(static_cast<const void*>(std::data(bytes)), std::size(bytes)),
            tail);
    }

private:
    void addConstant(const char* name, std::string value)
    {
        this->add_attribute(name, boost::log::attributes::constant<std::string>(std::move(value)));
    }
};

} // namespace lumora

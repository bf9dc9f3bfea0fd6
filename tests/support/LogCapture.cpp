/*
 * Collects log records in memory by adding a sink to the Boost.Log core for as long as the object
 * lives. The core passes each record to the backend, which copies its attributes into a plain
 * struct, and the readers get copies taken under the backend's mutex.
 */
#include "LogCapture.h"

#include <boost/log/attributes/value_extraction.hpp>
#include <boost/log/core.hpp>
#include <boost/log/sinks/basic_sink_backend.hpp>
#include <boost/make_shared.hpp>

namespace lumora::test {

class LogCapture::Backend
    : public boost::log::sinks::basic_sink_backend<boost::log::sinks::synchronized_feeding> {
public:
    void consume(const boost::log::record_view& rec)
    {
        CapturedRecord r;
        // Holds for a synchronous sink, which calls this on the logging thread.
        r.thread = std::this_thread::get_id();
        // An attribute the record lacks leaves its default in place.
        if (auto s = boost::log::extract<severity_level>(attr_names::severity, rec))
            r.severity = *s;
        if (auto c = boost::log::extract<std::string>(attr_names::channel, rec))
            r.channel = *c;
        if (auto c = boost::log::extract<std::string>(attr_names::className, rec))
            r.className = *c;
        if (auto t = boost::log::extract<const void*>(attr_names::tag, rec))
            r.tag = *t;
        if (auto m = boost::log::extract<std::string>(attr_names::message, rec))
            r.message = *m;
        // Readers call in from outside the sink, so its own feeding lock does not cover them.
        std::lock_guard<std::mutex> lock(mutex);
        records.push_back(std::move(r));
    }

    mutable std::mutex mutex;
    std::vector<CapturedRecord> records;
};


LogCapture::LogCapture()
{
    auto backend = boost::make_shared<Backend>();
    // The deleter owns a boost pointer and drops only that reference, so both pointer types share
    // one backend.
    backend_ = std::shared_ptr<Backend>(backend.get(), [backend](Backend*) mutable { backend.reset(); });
    sink_ = boost::make_shared<boost::log::sinks::synchronous_sink<Backend>>(backend);
    boost::log::core::get()->add_sink(sink_);
}

LogCapture::~LogCapture()
{
    boost::log::core::get()->remove_sink(sink_);
}

std::vector<CapturedRecord> LogCapture::records() const
{
    std::lock_guard<std::mutex> lock(backend_->mutex);
    return backend_->records;
}

std::vector<CapturedRecord> LogCapture::containing(const std::string& text) const
{
    std::vector<CapturedRecord> out;
    for (auto& r : records())
        if (r.message.find(text) != std::string::npos)
            out.push_back(r);
    return out;
}

void LogCapture::clear()
{
    std::lock_guard<std::mutex> lock(backend_->mutex);
    backend_->records.clear();
}

} // namespace lumora::test

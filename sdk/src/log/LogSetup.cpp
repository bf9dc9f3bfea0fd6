/*
 * Sets up Boost.Log with a file sink and two console sinks, and takes them down again. Each sink
 * queues records and writes them on its own thread, so they must be stopped and flushed for the
 * last lines to appear. A record first passes the core's filter, which applies the channel levels,
 * and then the filter of each sink. LoggingState holds the sinks and file paths under one mutex,
 * so setup, shutdown and path lookups do not overlap.
 */
#include "lumora/LogSetup.h"

#include "log/LogFile.h"
#include "log/LogLineFormatter.h"
#include "lumora/Log.h"
#include "lumora/Text.h"

#include <boost/core/null_deleter.hpp>
#include <boost/iostreams/device/file_descriptor.hpp>
#include <boost/iostreams/stream.hpp>
#include <boost/log/attributes/clock.hpp>
#include <boost/log/attributes/counter.hpp>
#include <boost/log/attributes/current_process_id.hpp>
#include <boost/log/attributes/function.hpp>
#include <boost/log/core.hpp>
#include <boost/log/sinks/async_frontend.hpp>
#include <boost/log/sinks/text_ostream_backend.hpp>
#include <boost/log/sinks/unbounded_fifo_queue.hpp>
#include <boost/make_shared.hpp>

#include <cstring>
#include <ctime>
#include <iostream>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace lumora {

namespace {

namespace logging = boost::log;
namespace sinks = boost::log::sinks;

using TextSink = sinks::asynchronous_sink<sinks::text_ostream_backend, sinks::unbounded_fifo_queue>;
using FileStream = boost::iostreams::stream<boost::iostreams::file_descriptor_sink>;

struct LoggingState {
    std::mutex mutex;
    std::vector<boost::shared_ptr<TextSink>> sinks;
    // Path of the latest log file for each name; entries outlive shutdownLogging, so the path can
    // still be asked for.
    std::unordered_map<std::string, boost::filesystem::path> files;
};

LoggingState& loggingState()
{
    static LoggingState state;
    return state;
}

void addCommonAttributes()
{
    auto core = logging::core::get();
    // The core does not replace a global attribute that already exists, so after a second
    // initLogging the line numbers run on.
    core->add_global_attribute(attr_names::lineId, logging::attributes::counter<unsigned int>(1, 1));
    core->add_global_attribute(attr_names::timeStamp, logging::attributes::local_clock());
    core->add_global_attribute(attr_names::processId, logging::attributes::current_process_id());
    // Evaluated on the thread that logs; the formatter could not ask for it, as it runs on the
    // sink's thread.
    core->add_global_attribute(attr_names::threadId, logging::attributes::make_function(&detail::currentKernelThreadId));
}

std::string startTimeText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    char text[64];
    // Gives, for example, "_2024_05_01__12_34_56".
    std::strftime(text, sizeof text, "_%Y_%m_%d__%H_%M_%S", &local);
    return text;
}

boost::shared_ptr<TextSink> makeSink(boost::shared_ptr<std::ostream> stream)
{
    auto backend = boost::make_shared<sinks::text_ostream_backend>();
    backend->add_stream(std::move(stream));
    // Flushing after each record keeps written lines from being lost in a buffer if the process
    // dies.
    backend->auto_flush(true);
    // formatLogLine writes no line feed at the end, so the backend adds it.
    backend->set_auto_newline_mode(sinks::auto_newline_mode::insert_if_missing);
    auto sink = boost::make_shared<TextSink>(backend);
    sink->set_formatter(&detail::formatLogLine);
    return sink;
}

boost::shared_ptr<std::ostream> consoleStream(std::ostream& stream)
{
    // The standard streams are not ours to delete, hence the deleter that does nothing.
    return boost::shared_ptr<std::ostream>(&stream, boost::null_deleter());
}

// Writes out what the sinks still hold and ends their feeding threads.
void stopSinks(std::vector<boost::shared_ptr<TextSink>>& sinks)
{
    auto core = logging::core::get();
    for (auto& sink : sinks) {
        // The order matters: removal keeps new records out, stop ends the feeding thread, and
        // flush then writes what is left in the queue from this thread.
        core->remove_sink(sink);
        sink->stop();
        sink->flush();
    }
    sinks.clear();
}

} // namespace

void initLogging(const std::string& folder, const std::string& name, int defaultLevel)
{
    auto core = logging::core::get();
    auto& state = loggingState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // A repeated call replaces the earlier sinks; keeping them would write records twice.
    stopSinks(state.sinks);

    addCommonAttributes();

    const auto file = detail::createLogFile(folder, name + startTimeText() + utcOffsetText());
    if (file.fd >= 0) {
        state.files[name] = boost::filesystem::path(file.path);
        // The stream now owns the descriptor and closes it when the sink lets go of it.
        auto stream = boost::make_shared<FileStream>(file.fd, boost::iostreams::close_handle);
        auto sink = makeSink(stream);
        core->add_sink(sink);
        state.sinks.push_back(sink);
    } else {
        // Otherwise logFilePath would return the file of an earlier setup under this name.
        state.files.erase(name);
    }

    auto out = makeSink(consoleStream(std::cout));
    // Records below warning go to standard output and the rest to standard error, so none shows up
    // twice. One without a severity goes to neither.
    out->set_filter([](const logging::attribute_value_set& values) {
        const auto severity = logging::extract<severity_level>(attr_names::severity, values);
        return severity && *severity < severity_level::warning;
    });
    core->add_sink(out);
    state.sinks.push_back(out);

    auto err = makeSink(consoleStream(std::cerr));
    err->set_filter([](const logging::attribute_value_set& values) {
        const auto severity = logging::extract<severity_level>(attr_names::severity, values);
        return severity && *severity >= severity_level::warning;
    });
    core->add_sink(err);
    state.sinks.push_back(err);

    // Runs before the sinks' own filters, so what it rejects does not reach the file either.
    core->set_filter([defaultLevel](const logging::attribute_value_set& values) {
        return channelLevelFilter(values, defaultLevel);
    });
    // Needed after shutdownLogging, which turns logging off.
    core->set_logging_enabled(true);

    // Reported only now, because the console sinks that carry the warning had to be in place
    // first.
    if (file.fd < 0) {
        if (folder.empty())
            log::warning("No folder for the log file; logging to the console only");
        else
            log::warning("Failed to create the log file in '" + oneLineForLog(folder) + "': " + std::strerror(file.error)
                + "; logging to the console only");
    }
}

boost::filesystem::path logFilePath(const std::string& name)
{
    auto& state = loggingState();
    std::lock_guard<std::mutex> lock(state.mutex);
    const auto it = state.files.find(name);
    return it == state.files.end() ? boost::filesystem::path() : it->second;
}

void shutdownLogging()
{
    auto core = logging::core::get();
    // Logging goes off before the sinks do: a core without sinks would pass records to Boost.Log's
    // default console sink.
    core->set_logging_enabled(false);
    core->flush();
    core->remove_all_sinks();
    auto& state = loggingState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // The core has already let go of the sinks, but their threads still have to be stopped and
    // their queues emptied.
    stopSinks(state.sinks);
}

} // namespace lumora

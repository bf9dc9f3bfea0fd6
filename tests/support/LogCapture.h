#pragma once

#include "lumora/Severity.h"

#include <boost/log/sinks/sync_frontend.hpp>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace lumora::test {

struct CapturedRecord {
    severity_level severity = severity_level::trace;
    std::optional<std::string> channel;
    std::optional<std::string> className;
    std::optional<const void*> tag;
    std::string message;
    std::thread::id thread; // the thread that wrote the record
};

// Records every log record that reaches the core while it lives.
// Install it before the code under test runs; it removes its sink on destruction.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<CapturedRecord> records() const;
    // Records whose message contains the text.
    std::vector<CapturedRecord> containing(const std::string& text) const;
    std::size_t count(const std::string& text) const { return containing(text).size(); }
    void clear();

private:
    class Backend;
    std::shared_ptr<Backend> backend_;
    boost::shared_ptr<boost::log::sinks::sink> sink_;
};

} // namespace lumora::test

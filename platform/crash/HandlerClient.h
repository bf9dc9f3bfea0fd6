#pragma once

#include <map>
#include <string>
#include <vector>

namespace Platform::Crash {

// Starts the crash handler process that uploads the reports of a report
// database, and sets up the capture of this process's crashes into it.
class HandlerClient {
public:
    virtual ~HandlerClient() = default;

    // True when the handler runs (with asynchronousStart false: answered that
    // it is ready). Paths and texts are UTF-8.
    virtual bool start(const std::string& handlerExe, const std::string& database, const std::string& metrics,
        const std::string& url, const std::string& proxy, const std::map<std::string, std::string>& annotations,
        const std::vector<std::string>& arguments, bool restartable, bool asynchronousStart,
        const std::vector<std::string>& attachments)
        = 0;
};

} // namespace Platform::Crash

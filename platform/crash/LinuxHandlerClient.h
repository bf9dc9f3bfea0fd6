#pragma once

#include "platform/crash/HandlerClient.h"

#include "lumora/OwnedFd.h"

#include <sys/types.h>

#include <chrono>

namespace Platform::Crash {

// Runs the handler program from an argument list: its standard input is a
// pipe that this process keeps open for its life (the handler's end of input
// is this process's end, however it ends) and it answers "R" on its standard
// output once it is ready. Both kept ends are close-on-exec. Once the handler
// has answered, the crash capture is installed on <database>/pending.
class LinuxHandlerClient : public HandlerClient {
public:
    static constexpr std::chrono::seconds readyWait{5};

    LinuxHandlerClient() = default;
    ~LinuxHandlerClient() override;
    LinuxHandlerClient(const LinuxHandlerClient&) = delete;
    LinuxHandlerClient& operator=(const LinuxHandlerClient&) = delete;

    // The proxy is not used (direct connections); the handler does not need
    // restarting, since the crashing process writes its own report.
    bool start(const std::string& handlerExe, const std::string& database, const std::string& metrics,
        const std::string& url, const std::string& proxy, const std::map<std::string, std::string>& annotations,
        const std::vector<std::string>& arguments, bool restartable, bool asynchronousStart,
        const std::vector<std::string>& attachments) override;

    // The running handler's process id; 0 when there is none.
    pid_t handlerPid() const { return pid_; }

private:
    bool waitForReady(int readEnd);
    void releaseHandler();

    pid_t pid_ = 0;
    lumora::OwnedFd pidfd_; // the handler's process descriptor, when one could be opened
    bool reaped_ = false; // reaped elsewhere before its descriptor could be opened
    lumora::OwnedFd input_; // the write end of the handler's standard input
};

} // namespace Platform::Crash

#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace lumora::test {

// A server program run in the foreground for one test, in a process group
// of its own, its output in a file. The destructor ends it (SIGTERM, then
// SIGKILL to the group after a bound) and reaps it and its orphans, which
// come to this process: the first Daemon makes it a child subreaper.
class Daemon {
public:
    static constexpr std::chrono::seconds bound{5};

    // Starts the program (args[0], a path) with its output going to logPath.
    Daemon(const std::vector<std::string>& args, std::string logPath);
    ~Daemon();
    Daemon(const Daemon&) = delete;
    Daemon& operator=(const Daemon&) = delete;

    // True once a TCP connection to 127.0.0.1:port succeeds; false when the
    // program ended or the bound passed first.
    bool waitForPort(unsigned short port);
    // What the program printed.
    std::string output() const;

    // The program's path: in PATH, /usr/sbin or /sbin; empty when absent.
    static std::string find(const std::string& name);
    // A port nothing listens on at the moment, on 127.0.0.1 (and ::1).
    static unsigned short freePort();
    static bool hasIpv6Loopback();

private:
    bool exited();

    std::string logPath_;
    pid_t pid_ = -1;
};

} // namespace lumora::test

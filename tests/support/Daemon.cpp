/*
 * Starts a server program in a process group of its own, watches it through polling, and tears
 * down the whole group afterwards. The spawned pid doubles as the group id, so the constructor,
 * the exit check and the destructor all work from that one number. A test typically takes a port,
 * builds the program's arguments with it, constructs the object and then waits until the port
 * accepts connections. The polling loops share one time bound and one sleep step.
 */
#include "Daemon.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace lumora::test {

namespace {

constexpr auto pollStep = std::chrono::milliseconds(20);

// Closes its descriptor on each way out of a scope; a failed socket() leaves -1, which is not
// closed.
class Fd {
public:
    explicit Fd(int fd)
        : fd_(fd)
    {
    }
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

bool connects(unsigned short port)
{
    const Fd fd(::socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return fd.get() >= 0 && ::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

// Binds to the port (0: any) on the address; the port bound, or 0.
unsigned short bindPort(int family, unsigned short port)
{
    const Fd fd(::socket(family, SOCK_STREAM, 0));
    if (fd.get() < 0)
        return 0;
    // Large enough and suitably aligned for either address family; size then tells bind how much
    // of it is in use.
    sockaddr_storage storage{};
    socklen_t size = 0;
    if (family == AF_INET) {
        auto& address = reinterpret_cast<sockaddr_in&>(storage);
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        size = sizeof address;
    } else {
        auto& address = reinterpret_cast<sockaddr_in6&>(storage);
        address.sin6_family = AF_INET6;
        address.sin6_port = htons(port);
        address.sin6_addr = in6addr_loopback;
        size = sizeof address;
    }
    if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&storage), size) != 0)
        return 0;
    // With port 0 the kernel picks the port during bind, so the number has to be read back from
    // the socket.
    if (::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&storage), &size) != 0)
        return 0;
    return ntohs(family == AF_INET ? reinterpret_cast<sockaddr_in&>(storage).sin_port
                                   : reinterpret_cast<sockaddr_in6&>(storage).sin6_port);
}

} // namespace

Daemon::Daemon(const std::vector<std::string>& args, std::string logPath)
    : logPath_(std::move(logPath))
{
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, logPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Runs after the log is open as descriptor 1, so stderr shares its file offset and the two
    // streams do not overwrite each other.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group whose id is the child's own pid, which is what lets the destructor
    // signal -pid_.
    posix_spawnattr_setpgroup(&attributes, 0);

    std::vector<char*> argv;
    for (const auto& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // The error comes back as the return value, not through errno. When this throws, the
    // destructor does not run.
    const int spawned = posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + args[0] + ": " + std::strerror(spawned));
}

Daemon::~Daemon()
{
    // The program ends its own children; it stays a zombie until it is
    // reaped below, so its group id cannot name another group meanwhile.
    if (!exited()) {
        ::kill(pid_, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + bound;
        while (!exited() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(pollStep);
    }
    ::kill(-pid_, SIGKILL); // the program if it lingers, and children that outlived it
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // Orphans of the group came to this process (a subreaper).
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (std::chrono::steady_clock::now() < deadline) {
        // A negative pid waits for any child in that group: a positive result means one was reaped
        // and the loop looks again at once, 0 means some still run, and an error means none are
        // left.
        const pid_t reaped = ::waitpid(-pid_, &status, WNOHANG);
        if (reaped < 0)
            break;
        if (reaped == 0)
            std::this_thread::sleep_for(pollStep);
    }
}

bool Daemon::exited()
{
    // WNOWAIT leaves an ended program as a zombie for the destructor to reap. While it still runs,
    // WNOHANG also returns 0, so the zeroed si_pid is what tells the two apart.
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_;
}

bool Daemon::waitForPort(unsigned short port)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (std::chrono::steady_clock::now() < deadline) {
        if (connects(port))
            return true;
        if (exited())
            return false;
        std::this_thread::sleep_for(pollStep);
    }
    return false;
}

std::string Daemon::output() const
{
    std::ifstream in(logPath_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Daemon::find(const std::string& name)
{
    std::string dirs = std::getenv("PATH") ? std::getenv("PATH") : "";
    // Searched last, so a match in PATH wins. Without PATH the list is ":/usr/sbin:/sbin", whose
    // empty first entry is skipped below.
    dirs += ":/usr/sbin:/sbin";
    std::stringstream list(dirs);
    std::string dir;
    while (std::getline(list, dir, ':')) {
        if (dir.empty())
            continue;
        const auto path = dir + "/" + name;
        if (::access(path.c_str(), X_OK) == 0)
            return path;
    }
    return {};
}

unsigned short Daemon::freePort()
{
    // Never the same port twice in one process, though nothing listens yet.
    static std::mutex mutex;
    static std::set<unsigned short> given;
    std::lock_guard<std::mutex> guard(mutex);
    const bool ipv6 = hasIpv6Loopback();
    for (int attempt = 0; attempt < 50; ++attempt) {
        const auto port = bindPort(AF_INET, 0);
        // The probing sockets are closed again by now, so the port is free but not reserved. With
        // IPv6 present, the same number must also bind on ::1, or another attempt is made.
        if (port != 0 && given.count(port) == 0 && (!ipv6 || bindPort(AF_INET6, port) == port)) {
            given.insert(port);
            return port;
        }
    }
    throw std::runtime_error("no free port on the loopback addresses");
}

bool Daemon::hasIpv6Loopback()
{
    // Probed once, on the first call; the answer then holds for the life of the process.
    static const bool present = bindPort(AF_INET6, 0) != 0;
    return present;
}

} // namespace lumora::test

#include "platform/HelperProcess.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Platform {

namespace {

constexpr int childSocket = 3;
// The write end of a pipe the child closes once it runs its own code, with
// every other descriptor it did not ask for.
constexpr int childStarted = childSocket + 1;
constexpr auto kStartWait = std::chrono::seconds(2);

// Above the child's numbers: a dup2 onto itself would keep close-on-exec.
OwnedFd aboveChildNumbers(int fd)
{
    OwnedFd moved(::fcntl(fd, F_DUPFD_CLOEXEC, childStarted + 1));
    const int failed = errno;
    ::close(fd);
    errno = failed;
    return moved;
}

QString lastError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The ending of a child that waitpid cannot tell, as when SIGCHLD is ignored
// and the kernel reaps children itself.
QString unknownEnding(int error)
{
    return QStringLiteral("not known (waitpid: %1)").arg(QString::fromLocal8Bit(std::strerror(error)));
}

// Reaps the child if it has ended: through its pidfd where there is one,
// since a child reaped elsewhere (the kernel, with SIGCHLD ignored, or code
// that waits for every child) leaves a pid that may be another child's by
// now. The child's pid once reaped, with ending set; 0 while it runs; -1
// with errno set when it cannot be waited for.
pid_t reapIfEnded(pid_t pid, const OwnedFd& pidfd, QString& ending)
{
    int code = 0;
    int value = 0;
    pid_t ended = 0;
    if (pidfd) {
        siginfo_t info{};
        if (::waitid(P_PIDFD, static_cast<id_t>(pidfd.get()), &info, WEXITED | WNOHANG) != 0)
            return -1;
        ended = info.si_pid;
        code = info.si_code;
        value = info.si_status;
    } else {
        int status = 0;
        ended = ::waitpid(pid, &status, WNOHANG);
        if (ended <= 0)
            return ended;
        code = WIFEXITED(status) ? CLD_EXITED : WIFSIGNALED(status) ? CLD_KILLED : 0;
        value = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    if (code == CLD_EXITED)
        ending = QStringLiteral("exit code %1").arg(value);
    else if (code == CLD_KILLED || code == CLD_DUMPED)
        ending = QStringLiteral("signal %1").arg(value);
    return ended;
}

// Until the pipe's write end is closed by the child (or the child ended),
// at most kStartWait or until giveUp says so.
void awaitStart(const OwnedFd& started, const std::function<bool()>& giveUp)
{
    constexpr int kSliceMs = 50;
    const auto until = std::chrono::steady_clock::now() + kStartWait;
    while (std::chrono::steady_clock::now() < until && !(giveUp && giveUp())) {
        pollfd closed{started.get(), POLLIN, 0};
        const int polled = ::poll(&closed, 1, kSliceMs);
        if (polled > 0 || (polled < 0 && errno != EINTR))
            return;
    }
}

// Reaps the children killed that had not ended yet, so that whoever kills one
// never waits for it: a child under a tracer, or one the kernel is slow to
// tear down, may take seconds. One thread waits on the children's process
// descriptors; never destroyed, since it may outlive the program's statics.
class Reaper {
public:
    static Reaper& instance()
    {
        static Reaper* const reaper = new Reaper;
        return *reaper;
    }

    // Reaped on a thread that runs while there is a child to reap.
    void adopt(int pid, OwnedFd pidfd)
    {
        if (pidfd && wake_) {
            std::lock_guard<std::mutex> lock(mutex_);
            adopted_.push_back({pid, std::move(pidfd), false});
            if (running_) {
                const uint64_t one = 1;
                while (::write(wake_.get(), &one, sizeof one) < 0 && errno == EINTR) {
                }
                return;
            }
            try {
                std::thread([this] { run(); }).detach();
                running_ = true;
                return;
            } catch (const std::system_error&) {
                adopted_.pop_back();
            }
        }
        // No process descriptors: a thread of its own waits for it.
        try {
            std::thread([pid] {
                int status = 0;
                while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
                }
            }).detach();
        } catch (const std::system_error&) {
            // No thread either: the child stays a zombie until the program ends.
        }
    }

private:
    Reaper()
        : wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    {
    }

    void run()
    {
        for (;;) {
            // A child that has ended but cannot be reaped yet (its tracer
            // has not let it go) keeps its descriptor readable: it is tried
            // again now and then instead of being polled.
            bool held = false;
            std::vector<pollfd> waited{{wake_.get(), POLLIN, 0}};
            {
                std::lock_guard<std::mutex> lock(mutex_);
                for (const Child& child : adopted_) {
                    held = held || child.ended;
                    if (!child.ended)
                        waited.push_back({child.pidfd.get(), POLLIN, 0});
                }
            }
            if (::poll(waited.data(), waited.size(), held ? 100 : -1) < 0)
                continue;
            uint64_t count = 0;
            while (::read(wake_.get(), &count, sizeof count) < 0 && errno == EINTR) {
            }
            std::lock_guard<std::mutex> lock(mutex_);
            for (auto child = adopted_.begin(); child != adopted_.end();) {
                const auto polled = std::find_if(waited.cbegin() + 1, waited.cend(),
                    [&](const pollfd& entry) { return entry.fd == child->pidfd.get(); });
                QString ending;
                const pid_t ended = reapIfEnded(child->pid, child->pidfd, ending);
                if (ended > 0 || (ended < 0 && errno != EINTR)) {
                    child = adopted_.erase(child);
                    continue;
                }
                if (polled != waited.cend() && polled->revents != 0)
                    child->ended = true;
                ++child;
            }
            if (adopted_.empty()) {
                running_ = false;
                return;
            }
        }
    }

    struct Child {
        int pid = -1;
        OwnedFd pidfd;
        bool ended = false;
    };

    const OwnedFd wake_;
    std::mutex mutex_;
    std::vector<Child> adopted_;
    bool running_ = false;
};

} // namespace

std::unique_ptr<HelperProcess> HelperProcess::start(const QString& program, const QStringList& arguments,
    QString& error, const std::function<bool()>& giveUp)
{
    // The reaper's descriptor is made with the first helper, so that a kill
    // never has to open one: made at a kill, when descriptors may have run
    // out, it would be missing for good.
    Reaper::instance();
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) {
        error = QStringLiteral("no socket: %1").arg(lastError());
        return nullptr;
    }
    OwnedFd ours(ends[0]);
    OwnedFd theirs = aboveChildNumbers(ends[1]);
    if (!theirs) {
        error = QStringLiteral("no socket: %1").arg(lastError());
        return nullptr;
    }
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        error = QStringLiteral("no pipe: %1").arg(lastError());
        return nullptr;
    }
    OwnedFd started(pipeEnds[0]);
    OwnedFd startedEnd = aboveChildNumbers(pipeEnds[1]);
    if (!startedEnd) {
        error = QStringLiteral("no pipe: %1").arg(lastError());
        return nullptr;
    }
    const QByteArray path = QFile::encodeName(program);
    std::vector<QByteArray> encoded{path};
    for (const QString& argument : arguments)
        encoded.push_back(argument.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& argument : encoded)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    // posix_spawn does not copy the program's address space (vfork), which a
    // fork of a program holding gigabytes of pictures would.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // What a helper says goes through the socket, bounded; whatever a library
    // of its writes to standard output or error goes nowhere.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // dup2 drops close-on-exec from the copies; the parent's ends keep it.
    posix_spawn_file_actions_adddup2(&actions, theirs.get(), childSocket);
    posix_spawn_file_actions_adddup2(&actions, startedEnd.get(), childStarted);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int failed = ::posix_spawn(&pid, path.constData(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) {
        error = QStringLiteral("%1 cannot be started: %2").arg(program, QString::fromLocal8Bit(std::strerror(failed)));
        return nullptr;
    }
    // The child is not reaped yet, unless the kernel reaped one that ended at
    // once (SIGCHLD ignored): its pid may be another process's by then.
    const int opened = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    const bool reaped = opened < 0 && errno == ESRCH;
    OwnedFd pidfd(opened);
    startedEnd.reset();
    awaitStart(started, giveUp);
    std::unique_ptr<HelperProcess> process(new HelperProcess(pid, std::move(pidfd), std::move(ours)));
    if (reaped) {
        process->ending_
            = QStringLiteral("not known (pidfd_open: %1)").arg(QString::fromLocal8Bit(std::strerror(ESRCH)));
        process->pid_ = -1;
    }
    return process;
}

HelperProcess::HelperProcess(int pid, OwnedFd pidfd, OwnedFd socket)
    : pid_(pid)
    , pidfd_(std::move(pidfd))
    , channel_(std::move(socket))
{
}

HelperProcess::~HelperProcess()
{
    kill();
}

void HelperProcess::kill()
{
    if (pid_ <= 0)
        return;
    // Through the pidfd where there is one: a child the kernel has reaped
    // already (SIGCHLD ignored) leaves a pid that may be another process's
    // by now, which is then neither signalled nor waited for.
    const bool sent = pidfd_ && ::syscall(SYS_pidfd_send_signal, pidfd_.get(), SIGKILL, nullptr, 0) == 0;
    if (pidfd_ && !sent && errno == ESRCH) {
        ending_ = QStringLiteral("not known (pidfd_send_signal: %1)").arg(QString::fromLocal8Bit(std::strerror(ESRCH)));
        pid_ = -1;
        pidfd_.reset();
        return;
    }
    if (!sent)
        ::kill(pid_, SIGKILL);
    pid_t ended = 0;
    while ((ended = reapIfEnded(pid_, pidfd_, ending_)) < 0 && errno == EINTR) {
    }
    if (ended == 0) {
        ending_ = QStringLiteral("signal %1").arg(SIGKILL);
        Reaper::instance().adopt(pid_, std::move(pidfd_));
    } else if (ended < 0) {
        ending_ = unknownEnding(errno);
    }
    pid_ = -1;
    pidfd_.reset();
}

QString HelperProcess::ending(const std::function<bool()>& giveUp)
{
    constexpr int kSliceMs = 10;
    for (int waited = 0; pid_ > 0 && waited < 1000 && !(giveUp && giveUp()); waited += kSliceMs) {
        const pid_t ended = reapIfEnded(pid_, pidfd_, ending_);
        if (ended > 0 || (ended < 0 && errno != EINTR)) {
            if (ended < 0)
                ending_ = unknownEnding(errno);
            pid_ = -1;
            pidfd_.reset();
            break;
        }
        pollfd exited{pidfd_.get(), POLLIN, 0};
        if (!pidfd_ || ::poll(&exited, 1, kSliceMs) < 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(kSliceMs));
    }
    kill();
    return ending_;
}

} // namespace Platform

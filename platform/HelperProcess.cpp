#include "platform/HelperProcess.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Platform {

namespace {

constexpr int childSocket = 3;

} // namespace

std::unique_ptr<HelperProcess> HelperProcess::start(const QString& program, const QStringList& arguments,
    QString& error)
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) {
        error = QStringLiteral("no socket: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return nullptr;
    }
    OwnedFd ours(ends[0]);
    // Above the child's number: a dup2 onto itself would keep close-on-exec.
    OwnedFd theirs(::fcntl(ends[1], F_DUPFD_CLOEXEC, childSocket + 1));
    ::close(ends[1]);
    if (!theirs) {
        error = QStringLiteral("no socket: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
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
    // dup2 drops close-on-exec from the copy; the socket's own end keeps it.
    posix_spawn_file_actions_adddup2(&actions, theirs.get(), childSocket);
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
    return std::unique_ptr<HelperProcess>(new HelperProcess(pid, std::move(ours)));
}

HelperProcess::HelperProcess(int pid, OwnedFd socket)
    : pid_(pid)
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
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    reap(status);
}

QString HelperProcess::ending()
{
    for (int i = 0; i < 100 && pid_ > 0; ++i) {
        int status = 0;
        const pid_t ended = ::waitpid(pid_, &status, WNOHANG);
        if (ended == pid_ || (ended < 0 && errno != EINTR))
            reap(status);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill();
    return ending_;
}

void HelperProcess::reap(int status)
{
    pid_ = -1;
    if (WIFSIGNALED(status))
        ending_ = QStringLiteral("signal %1").arg(WTERMSIG(status));
    else if (WIFEXITED(status))
        ending_ = QStringLiteral("exit code %1").arg(WEXITSTATUS(status));
}

} // namespace Platform

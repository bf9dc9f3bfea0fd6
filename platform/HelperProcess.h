#pragma once

#include "platform/HelperChannel.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace Platform {

// A program of the project's own started beside the program, that talks to
// it over one socket. It inherits no other descriptor that it keeps (it is
// to close those it did not ask for), reads nothing from standard input,
// writes to no output of the program's and starts with default signal
// handling. Ended with its owner.
class HelperProcess {
public:
    // Starts program (a full path) with arguments; the child's descriptor 3
    // is the other end of channel(). Null, with error set, when it cannot.
    // Returns once the child runs its own code: it closes its descriptor 4,
    // as it closes every descriptor it did not ask for. Linking a helper's
    // libraries is most of what its start costs, and helpers linking at once
    // each cost several times as much as one alone, so a caller that starts
    // one after the other has them linked one at a time. A child that has
    // not closed it after two seconds, or once giveUp says so, is not waited
    // for any longer.
    static std::unique_ptr<HelperProcess> start(const QString& program, const QStringList& arguments, QString& error,
        const std::function<bool()>& giveUp = {});

    // Kills the child.
    ~HelperProcess();

    HelperChannel& channel() { return channel_; }
    int pid() const { return pid_; }

    // Kills the child (SIGKILL) without waiting for it: a child that has not
    // ended yet is reaped by a thread of its own.
    void kill();
    // Waits for the child to end, at most a second or until giveUp says so,
    // before it is killed, and says how it ended: "exit code N", "signal N",
    // or "not known (waitpid: why)" when it cannot be waited for, as when
    // it was reaped elsewhere ("not known (pidfd_send_signal: why)" when the
    // kill finds it reaped already, "not known (pidfd_open: why)" when it was
    // before its pidfd could be opened). Waited for through its pidfd where
    // it has one, never by a pid that may be another child's by then.
    QString ending(const std::function<bool()>& giveUp = {});

private:
    HelperProcess(int pid, OwnedFd pidfd, OwnedFd socket);

    int pid_ = -1;
    // The child's process descriptor, readable once it has ended.
    OwnedFd pidfd_;
    HelperChannel channel_;
    QString ending_;
};

} // namespace Platform

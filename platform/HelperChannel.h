#pragma once

#include "platform/OwnedFd.h"

#include <QByteArray>

#include <vector>

namespace Platform {

// One end of the socket between the program and a helper program of its own:
// messages arrive whole, each with the open descriptors sent along.
class HelperChannel {
public:
    enum class Status { Received, TimedOut, Closed };

    struct Message {
        QByteArray bytes;
        std::vector<OwnedFd> fds;
    };

    static constexpr int maxMessageBytes = 64 * 1024;
    static constexpr int maxDescriptors = 4;

    HelperChannel() = default;
    explicit HelperChannel(OwnedFd socket);

    // False when the other end is gone or the message is too long.
    bool send(const QByteArray& bytes, const std::vector<int>& fds = {}) const;
    // Waits up to timeoutMs (-1: for ever) for the next message. A message
    // that was cut, or with more descriptors than allowed, counts as the end.
    Status receive(Message& message, int timeoutMs) const;

    int fd() const { return socket_.get(); }

private:
    OwnedFd socket_;
};

} // namespace Platform

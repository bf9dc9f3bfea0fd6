/*
 * Passes one message per call over a socket, with open descriptors carried beside the bytes as
 * SCM_RIGHTS control data. Sending and receiving share the same limits, so the receive buffers
 * have room for whatever send() lets through. Socket calls interrupted by a signal are repeated.
 */
#include "platform/HelperChannel.h"

#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>

namespace Platform {

HelperChannel::HelperChannel(OwnedFd socket)
    : socket_(std::move(socket))
{
}

bool HelperChannel::send(const QByteArray& bytes, const std::vector<int>& fds) const
{
    // Checked before the copy below, as the control buffer has room for maxDescriptors only.
    if (bytes.size() > maxMessageBytes || fds.size() > static_cast<size_t>(maxDescriptors))
        return false;
    iovec part{const_cast<char*>(bytes.constData()), static_cast<size_t>(bytes.size())};
    msghdr header{};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * maxDescriptors)] = {};
    if (!fds.empty()) {
        header.msg_control = control;
        header.msg_controllen = CMSG_SPACE(sizeof(int) * fds.size());
        cmsghdr* rights = CMSG_FIRSTHDR(&header);
        rights->cmsg_level = SOL_SOCKET;
        rights->cmsg_type = SCM_RIGHTS;
        rights->cmsg_len = CMSG_LEN(sizeof(int) * fds.size());
        std::memcpy(CMSG_DATA(rights), fds.data(), sizeof(int) * fds.size());
    }
    // MSG_NOSIGNAL turns a peer that has gone into an error return; otherwise SIGPIPE could end
    // the program.
    ssize_t sent;
    do
        sent = ::sendmsg(socket_.get(), &header, MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    return sent == bytes.size();
}

HelperChannel::Status HelperChannel::receive(Message& message, int timeoutMs) const
{
    pollfd wait{socket_.get(), POLLIN, 0};
    int ready;
    do
        ready = ::poll(&wait, 1, timeoutMs);
    while (ready < 0 && errno == EINTR);
    // The message is untouched on a time-out.
    if (ready == 0)
        return Status::TimedOut;
    if (ready < 0)
        return Status::Closed;
    message.bytes.resize(maxMessageBytes);
    message.fds.clear();
    iovec part{message.bytes.data(), static_cast<size_t>(message.bytes.size())};
    msghdr header{};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * maxDescriptors)] = {};
    header.msg_control = control;
    header.msg_controllen = sizeof(control);
    // The flag sets close-on-exec as the descriptors arrive, leaving no moment in which a program
    // started by another thread could inherit them.
    ssize_t received;
    do
        received = ::recvmsg(socket_.get(), &header, MSG_CMSG_CLOEXEC);
    while (received < 0 && errno == EINTR);
    // Descriptors that came along are owned here whatever else is wrong.
    for (cmsghdr* part = CMSG_FIRSTHDR(&header); part; part = CMSG_NXTHDR(&header, part)) {
        if (part->cmsg_level != SOL_SOCKET || part->cmsg_type != SCM_RIGHTS)
            continue;
        // The length includes the header: with 4-byte ints, two descriptors make it CMSG_LEN(0) +
        // 8, and 8 / 4 = 2.
        const size_t count = (part->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (size_t i = 0; i < count; ++i) {
            int fd;
            std::memcpy(&fd, CMSG_DATA(part) + i * sizeof(int), sizeof(int));
            message.fds.emplace_back(fd);
        }
    }
    // Zero bytes is how the end of the connection shows, so an empty message reads as Closed too.
    if (received <= 0 || (header.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) != 0) {
        message.fds.clear();
        return Status::Closed;
    }
    message.bytes.resize(static_cast<int>(received));
    return Status::Received;
}

} // namespace Platform

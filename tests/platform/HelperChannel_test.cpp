// The channel between the program and a helper: what it sends, and what it
// takes of what the other end sends (whole messages, a few descriptors).
#include "platform/HelperChannel.h"

#include <gtest/gtest.h>

#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

using Platform::HelperChannel;
using Platform::OwnedFd;

namespace {

struct Ends {
    HelperChannel channel;
    // The other end, written raw as a helper that breaks the rules could.
    OwnedFd peer;
};

Ends connected()
{
    int ends[2] = {-1, -1};
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends), 0);
    return {HelperChannel(OwnedFd(ends[0])), OwnedFd(ends[1])};
}

// Sends bytes with count descriptors (each a copy of /dev/null) past the
// channel's own checks; the numbers the receiver gets are not known here.
bool sendRaw(int socket, const QByteArray& bytes, int count)
{
    std::vector<int> fds;
    for (int i = 0; i < count; ++i)
        fds.push_back(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    iovec part{const_cast<char*>(bytes.constData()), static_cast<size_t>(bytes.size())};
    msghdr header{};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    std::vector<char> control(CMSG_SPACE(sizeof(int) * fds.size()));
    if (!fds.empty()) {
        header.msg_control = control.data();
        header.msg_controllen = control.size();
        cmsghdr* rights = CMSG_FIRSTHDR(&header);
        rights->cmsg_level = SOL_SOCKET;
        rights->cmsg_type = SCM_RIGHTS;
        rights->cmsg_len = CMSG_LEN(sizeof(int) * fds.size());
        std::memcpy(CMSG_DATA(rights), fds.data(), sizeof(int) * fds.size());
    }
    const bool sent = ::sendmsg(socket, &header, MSG_NOSIGNAL) == bytes.size();
    for (const int fd : fds)
        ::close(fd);
    return sent;
}

int openDescriptors()
{
    DIR* listing = ::opendir("/proc/self/fd");
    if (!listing)
        return -1;
    int count = 0;
    while (const dirent* entry = ::readdir(listing))
        count += entry->d_name[0] != '.';
    ::closedir(listing);
    return count;
}

} // namespace

TEST(HelperChannel, SendsUpToItsLimitsAndNoMore)
{
    const struct {
        const char* name;
        int bytes;
        int descriptors;
        bool sent;
    } cases[] = {
        {"longest message", HelperChannel::maxMessageBytes, 0, true},
        {"one byte too many", HelperChannel::maxMessageBytes + 1, 0, false},
        {"most descriptors", 16, HelperChannel::maxDescriptors, true},
        {"one descriptor too many", 16, HelperChannel::maxDescriptors + 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Ends ends = connected();
        std::vector<OwnedFd> owned;
        std::vector<int> fds;
        for (int i = 0; i < c.descriptors; ++i) {
            owned.emplace_back(::open("/dev/null", O_RDONLY | O_CLOEXEC));
            fds.push_back(owned.back().get());
        }
        const QByteArray bytes(c.bytes, 'x');
        EXPECT_EQ(ends.channel.send(bytes, fds), c.sent);
        // Nothing of a message refused reaches the other end.
        char first = 0;
        const ssize_t got = ::recv(ends.peer.get(), &first, 1, MSG_DONTWAIT | MSG_TRUNC);
        EXPECT_EQ(got, c.sent ? c.bytes : -1);
    }
}

// What the other end sends whole, within the limits, arrives as it was sent;
// a message cut on the way (longer than the channel reads, or with more
// descriptors than it takes) and the other end's close count as the end,
// with no descriptor of it left open.
TEST(HelperChannel, ReceivesOnlyWholeMessagesAndNoDescriptorOfACutOne)
{
    const struct {
        const char* name;
        int bytes;
        int descriptors;
        HelperChannel::Status status;
    } cases[] = {
        {"longest message, most descriptors", HelperChannel::maxMessageBytes, HelperChannel::maxDescriptors,
            HelperChannel::Status::Received},
        {"one byte too many", HelperChannel::maxMessageBytes + 1, 0, HelperChannel::Status::Closed},
        {"one descriptor too many", 16, HelperChannel::maxDescriptors + 1, HelperChannel::Status::Closed},
        {"many descriptors too many", 16, 4 * HelperChannel::maxDescriptors, HelperChannel::Status::Closed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Ends ends = connected();
        const QByteArray bytes(c.bytes, 'y');
        ASSERT_TRUE(sendRaw(ends.peer.get(), bytes, c.descriptors));
        const int before = openDescriptors();
        HelperChannel::Message message;
        EXPECT_EQ(ends.channel.receive(message, 10000), c.status);
        if (c.status == HelperChannel::Status::Received) {
            EXPECT_EQ(message.bytes, bytes);
            EXPECT_EQ(message.fds.size(), static_cast<size_t>(c.descriptors));
        } else {
            EXPECT_TRUE(message.fds.empty());
            EXPECT_EQ(openDescriptors(), before);
        }
    }
}

TEST(HelperChannel, OtherEndClosedIsTheEndAndSilenceIsNot)
{
    Ends ends = connected();
    HelperChannel::Message message;
    EXPECT_EQ(ends.channel.receive(message, 10), HelperChannel::Status::TimedOut);
    ends.peer.reset();
    EXPECT_EQ(ends.channel.receive(message, 10000), HelperChannel::Status::Closed);
    EXPECT_FALSE(ends.channel.send(QByteArray("after the end")));
}

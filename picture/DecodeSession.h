#pragma once

#include <QSize>

#include <boost/shared_ptr.hpp>

#include <atomic>
#include <cstddef>

namespace Platform {
class HelperChannel;
}

namespace Picture {

// The decoder process's side of its decodes, one after the other: reads the program's Measure
// with the picture's descriptor, runs the header rules on it, answers with
// their verdict, and once told to go on, decodes under the address-space
// limit it is given and hands the frames back in a memfd sealed against
// shrinking (the one the program gave back for reuse, when it did).
class DecodeSession {
public:
    explicit DecodeSession(Platform::HelperChannel& channel);

    // Serves one picture; true when it went as the protocol says and the
    // process may serve another.
    bool serve();

    // Set by the process's allocator when an allocation fails; read when a
    // decode gives nothing, to tell a lack of memory from a bad file.
    static std::atomic<bool> allocationFailed;
    // Called with every message of Qt's readers, which the decoder does not
    // print: the last warning of a decode that gives nothing tells why.
    static void readerSaid(const QString& message);
    // Free heap kept between pictures; more is given back after a picture.
    // Pictures' buffers of 1 MiB and more are mapped of their own and go
    // back when freed.
    static constexpr std::size_t keptHeapBytes = std::size_t(16) << 20;

    // The size a picture of that size is decoded at to be drawn over target
    // (cover: the target covered, else the picture fits in it), never larger
    // than the picture; the picture's own size for an empty target.
    static QSize scaledSize(const QSize& picture, const QSize& target, bool cover);

    class LogKeeper;

private:
    Platform::HelperChannel& channel_;
    const boost::shared_ptr<LogKeeper> keeper_;
};

} // namespace Picture

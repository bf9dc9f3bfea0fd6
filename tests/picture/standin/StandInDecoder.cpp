// A picture decoder that speaks the protocol but answers as the test tells
// it (LUMORA_STANDIN_ANSWER), for a 64 x 48 picture whatever it is sent.
// Built as "picture_decoder" in a folder of its own, which the tests name in
// PICTURE_DECODER_PATH.
#include "picture/DecodeProtocol.h"
#include "platform/HelperChannel.h"
#include "platform/HelperSide.h"
#include "platform/SharedMemory.h"

#include <QByteArray>
#include <QFile>
#include <QImage>

#include <cstdint>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Picture::DecodeProtocol;
using Platform::HelperChannel;
using Platform::OwnedFd;
using Platform::SharedMemory;

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr quint64 kFrameBytes = quint64(kWidth) * kHeight * 4;

QByteArray answer()
{
    return qgetenv("LUMORA_STANDIN_ANSWER");
}

// A file in the folder the test names (LUMORA_STANDIN_DIR).
QString shared(const char* name)
{
    return QFile::decodeName(qgetenv("LUMORA_STANDIN_DIR")) + QLatin1Char('/') + QLatin1String(name);
}

void note(const char* name, const QByteArray& text)
{
    QFile file(shared(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
}

// Waits for the program to close the channel (or kill this process).
int waitForTheEnd(const HelperChannel& channel)
{
    HelperChannel::Message message;
    while (channel.receive(message, -1) == HelperChannel::Status::Received) {
    }
    return 0;
}

// A child of this process traces it and never waits for it, so that this
// process, once killed, cannot be reaped until the tracer ends (when the
// test says so, or after a while). False when tracing is not allowed here.
bool traceByAChild()
{
    int ready[2];
    if (::pipe(ready) != 0)
        return false;
    // The tracer is no ancestor: Yama's restriction asks for leave.
    ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    const pid_t tracer = ::fork();
    if (tracer == 0) {
        ::close(3);
        const char attached = ::ptrace(PTRACE_SEIZE, ::getppid(), nullptr, nullptr) == 0 ? 'y' : 'n';
        (void)!::write(ready[1], &attached, 1);
        if (attached != 'y')
            ::_exit(0);
        const QByteArray release = QFile::encodeName(shared("release"));
        for (int waited = 0; waited < 15000 && ::access(release.constData(), F_OK) != 0; waited += 20)
            ::usleep(20 * 1000);
        ::_exit(0);
    }
    char attached = 'n';
    return tracer > 0 && ::read(ready[0], &attached, 1) == 1 && attached == 'y';
}

} // namespace

int main(int, char*[])
{
    // As a helper does: the program waits for this before it starts another.
    if (!Platform::HelperSide::closeDescriptorsFrom(Platform::HelperSide::socket + 1))
        return 2;
    const HelperChannel channel{OwnedFd(Platform::HelperSide::socket)};
    HelperChannel::Message message;
    Measure request;
    if (channel.receive(message, -1) != HelperChannel::Status::Received || !read(message.bytes, request))
        return 2;
    const QByteArray mode = answer();
    note("pid", QByteArray::number(::getpid()));
    // The size of the picture's file, told with its frames.
    struct stat picture {};
    if (message.fds.size() != 1 || ::fstat(message.fds.front().get(), &picture) != 0)
        return 2;

    if (mode == "traced") {
        if (!traceByAChild()) {
            note("untraceable", "");
            return 3;
        }
        channel.send(QByteArray("\x02 not a Measured", 16));
        return waitForTheEnd(channel);
    }
    if (mode == "unreadableMeasured") {
        channel.send(QByteArray("\x02 not a Measured", 16));
        return waitForTheEnd(channel);
    }

    Measured measured;
    measured.decoder = 1;
    measured.footprint = kFrameBytes;
    // As the real decoder reports it: the size described, or counted.
    measured.size = QSize(kWidth, kHeight);
    if (request.describe)
        measured.frameCount = 1;
    // The engine's HEIF decoder reports no size.
    if (mode == "heifOtherSize" || mode == "unsized")
        measured.size = QSize();
    if (mode == "heifOtherSize")
        measured.decoder = 2;
    // As the real decoder tells it when asked: one frame, or a refusal; or,
    // asked of the output's type, nothing for a picture of another type.
    if (request.refuseAnimation != RefuseAnimation::None && mode != "otherType")
        measured.animation = Animation::Still;
    if (mode == "animationUnasked" || mode == "animatedLetThrough")
        measured.animation = Animation::Animated;
    if (mode == "animatedRefused") {
        measured.decoder = 0;
        measured.footprint = 0;
        measured.refusal = QStringLiteral("animated");
        measured.animation = Animation::Animated;
    }
    if (mode == "hugeFootprint")
        measured.footprint = UINT64_MAX;
    if (mode == "otherDecoder")
        measured.decoder = 3;
    if (mode == "wideFrame")
        measured.footprint = quint64(1) << 28;
    if (mode == "newlines") {
        LogRecord record;
        record.severity = 3;
        record.channel = QStringLiteral("Stand\nIn");
        record.message = QStringLiteral("first\nERROR forged\x1b[2J");
        measured.log.append(record);
    }
    if (mode == "severities") {
        for (const qint32 severity : {-7, 99}) {
            LogRecord record;
            record.severity = severity;
            record.channel = QStringLiteral("StandIn");
            record.message = severity < 0 ? QStringLiteral("below trace") : QStringLiteral("above fatal");
            measured.log.append(record);
        }
    }
    if (!channel.send(write(measured)))
        return 2;

    Decode go;
    if (channel.receive(message, -1) != HelperChannel::Status::Received || !read(message.bytes, go))
        return 2;

    Decoded decoded;
    Frame frame;
    frame.width = kWidth;
    frame.height = kHeight;
    frame.bytesPerLine = kWidth * 4;
    frame.format = QImage::Format_ARGB32;
    decoded.bytes = kFrameBytes;
    quint64 fileBytes = kFrameBytes;
    if (mode == "bigBytes") {
        decoded.bytes = quint64(256) << 20;
        fileBytes = decoded.bytes;
    } else if (mode == "sparse") {
        decoded.bytes = quint64(64) << 20;
        fileBytes = decoded.bytes;
    } else if (mode == "wideFrame") {
        frame.width = 1 << 25;
        frame.height = 1;
        frame.format = QImage::Format_RGBA64;
        frame.bytesPerLine = 1 << 28;
        decoded.bytes = quint64(1) << 28;
        fileBytes = decoded.bytes;
    } else if (mode == "otherSize" || mode == "heifOtherSize" || mode == "unsized") {
        frame.width = kWidth / 2;
        frame.bytesPerLine = kWidth * 2;
    }
    decoded.frames.append(frame);
    if (mode != "fileUnsized")
        decoded.fileBytes = static_cast<quint64>(picture.st_size);
    if (mode == "manyFrames")
        decoded.frames.fill(frame, Decoded::maxFrames);

    const OwnedFd pixels = SharedMemory::create("picture", fileBytes);
    if (!pixels)
        return 2;
    const QByteArray grey(static_cast<int>(kFrameBytes), '\x80');
    if (::pwrite(pixels.get(), grey.constData(), static_cast<size_t>(grey.size()), 0) != grey.size()
        || !SharedMemory::sealAgainstShrinking(pixels.get()))
        return 2;
    if (mode == "futureWrite" && ::fcntl(pixels.get(), F_ADD_SEALS, F_SEAL_FUTURE_WRITE) != 0)
        return 2;
    std::vector<int> memory{pixels.get()};
    if (mode == "noMemory")
        memory.clear();
    if (!channel.send(write(decoded), memory))
        return 2;
    return waitForTheEnd(channel);
}

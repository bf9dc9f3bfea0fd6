// A hostile picture through the picture decoder's own protocol, as the
// program speaks it: Measure with the picture's descriptor, Measured (the
// header rules' verdict), Decode, Decoded with the frames in a sealed memfd.
// The decoder's side (Picture::DecodeSession) serves on this thread, as in
// its process; the program's side talks to it from a second one. Each file
// goes in twice: as a dropped file (one frame at its own size) and as a feed
// picture (sized for a tile, every second frame of a few, counted).
//
// What must hold, besides what the sanitizers see:
// - the heap the decode takes at its most, from just before Measure to
//   Decoded, stays within the share the rules counted plus the margin the
//   decoder process gets beyond its share; a refused picture takes no more
//   than the rules may (embedded pictures, readers that tell less than they
//   decode); counted with the sanitizer's allocator hooks, where there are;
// - Measure and Decode together take at most kDecodeSeconds of the
//   process's CPU time (LUMORA_FUZZ_DECODE_SECONDS overrides it);
// - the frames are as many as asked at most, each one as the program checks
//   it, back to back in a sealed memfd, each within the decode limit and the
//   share, together within the bytes asked (the first one always).
// The decode limit is low, so a case stays fast.
#include "FuzzCheck.h"
#include "FuzzSupport.h"

#include "base/NumbersInC.h"
#include "picture/DecodeProtocol.h"
#include "picture/DecodeSession.h"
#include "picture/ExtensionType.h"
#include "picture/PictureDecoder.h"
#include "platform/HelperChannel.h"
#include "platform/SharedMemory.h"

#include <QGuiApplication>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

#include <sys/socket.h>
#include <unistd.h>

// The sanitizers' allocator hooks; absent (null) in a build without one,
// where the heap is not measured.
extern "C" {
__attribute__((weak)) int __sanitizer_install_malloc_and_free_hooks(
    void (*malloc_hook)(const volatile void*, std::size_t), void (*free_hook)(const volatile void*));
__attribute__((weak)) std::size_t __sanitizer_get_allocated_size(const volatile void* pointer);
}

namespace {

namespace Protocol = Picture::DecodeProtocol;
using Picture::PictureDecoder;

constexpr std::uint64_t decodedLimit = 4u << 20;
// CPU seconds a picture's Measure and Decode may take together.
constexpr double kDecodeSeconds = 5;
constexpr int kPollMs = 50;

double decodeSeconds()
{
    static const double seconds = [] {
        const char* told = std::getenv("LUMORA_FUZZ_DECODE_SECONDS");
        const double value = told ? std::atof(told) : 0;
        return value > 0 ? value : kDecodeSeconds;
    }();
    return seconds;
}

// The process's CPU time: the decode's own work whatever the machine's load,
// also where a reader hands it to threads of its own (libheif's tiles).
double cpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The live heap and its highest point since the last reset, over all threads.
std::atomic<std::int64_t> liveBytes{0};
std::atomic<std::int64_t> peakBytes{0};

void onMalloc(const volatile void*, std::size_t size)
{
    const std::int64_t live = liveBytes.fetch_add(static_cast<std::int64_t>(size), std::memory_order_relaxed)
        + static_cast<std::int64_t>(size);
    std::int64_t peak = peakBytes.load(std::memory_order_relaxed);
    while (live > peak && !peakBytes.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
    }
}

void onFree(const volatile void* pointer)
{
    if (pointer)
        liveBytes.fetch_sub(static_cast<std::int64_t>(__sanitizer_get_allocated_size(pointer)),
            std::memory_order_relaxed);
}

bool heapMeasured()
{
    static const bool installed = __sanitizer_install_malloc_and_free_hooks && __sanitizer_get_allocated_size
        && __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
    return installed;
}

// The live heap now; its peak counts from here on.
std::int64_t heapBaseline()
{
    const std::int64_t live = liveBytes.load(std::memory_order_relaxed);
    peakBytes.store(live, std::memory_order_relaxed);
    return live;
}

void startApplication()
{
    static int argc = 1;
    static char name[] = "fuzz_picture_bound";
    static char* argv[] = {name, nullptr};
    // Qt's and its readers' warnings about hostile files are not findings.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: Qt's offscreen platform leaves its screens behind at
    // the application's end, which the leak check at exit would report.
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    (void)application;
    // Numbers read as a decoder reads them.
    Base::readNumbersInC();
}

// The two ends of one decoder's socket, kept for the whole run as a spare
// decoder serves picture after picture.
struct Sockets {
    Sockets()
    {
        int ends[2] = {-1, -1};
        FUZZ_CHECK(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) == 0);
        program = Platform::HelperChannel(Platform::OwnedFd(ends[0]));
        decoder = Platform::HelperChannel(Platform::OwnedFd(ends[1]));
    }
    Platform::HelperChannel program;
    Platform::HelperChannel decoder;
};

// Where one picture's decode stands, as the program's side sees it.
struct Watch {
    double startCpu = 0;
    std::int64_t heapStart = 0;
    // The heap allowed above heapStart; 0 when not measured.
    std::uint64_t heapAllowed = 0;

    void check() const
    {
        const double cpu = cpuSeconds() - startCpu;
        if (cpu > decodeSeconds()) {
            std::fprintf(stderr, "the decode took %.3f s of CPU, past %.3f s\n", cpu, decodeSeconds());
            FUZZ_CHECK(cpu <= decodeSeconds());
        }
        const std::int64_t heap = peakBytes.load(std::memory_order_relaxed) - heapStart;
        if (heapAllowed > 0 && heap > 0 && static_cast<std::uint64_t>(heap) > heapAllowed) {
            std::fprintf(stderr, "the decode took %lld bytes of heap at its most, past %llu\n",
                static_cast<long long>(heap), static_cast<unsigned long long>(heapAllowed));
            FUZZ_CHECK(static_cast<std::uint64_t>(heap) <= heapAllowed);
        }
    }
};

// The next message, the limits checked while it is waited for.
Platform::HelperChannel::Message await(const Platform::HelperChannel& channel, const Watch& watch)
{
    Platform::HelperChannel::Message reply;
    for (;;) {
        watch.check();
        const auto status = channel.receive(reply, kPollMs);
        if (status == Platform::HelperChannel::Status::Received)
            break;
        FUZZ_CHECK(status == Platform::HelperChannel::Status::TimedOut);
    }
    watch.check();
    return reply;
}

// The frames as the program takes them, and what the decoder promised.
void checkFrames(const Platform::HelperChannel::Message& reply, const Protocol::Measure& request,
    const Protocol::Measured& measured)
{
    Protocol::Decoded decoded;
    FUZZ_CHECK(Protocol::kindOf(reply.bytes) == Protocol::Kind::Decoded && Protocol::read(reply.bytes, decoded));
    if (decoded.frames.isEmpty()) {
        FUZZ_CHECK(decoded.bytes == 0 && reply.fds.empty());
        return;
    }
    const int asked = std::min(std::max(1, request.frameCount), Protocol::Decoded::maxFrames);
    FUZZ_CHECK(decoded.frames.size() <= asked && reply.fds.size() == 1);
    const QSize agreed = measured.decoder == 1 && request.target.isValid()
        ? Picture::DecodeSession::scaledSize(measured.size, request.target, request.cover)
        : QSize();
    std::uint64_t offset = 0;
    for (const Protocol::Frame& frame : decoded.frames) {
        FUZZ_CHECK(Protocol::validFrame(frame, decoded.bytes));
        FUZZ_CHECK(frame.offset == offset && frame.delay >= 0);
        const auto bytes = static_cast<std::uint64_t>(frame.bytesPerLine) * static_cast<std::uint64_t>(frame.height);
        FUZZ_CHECK(bytes <= request.decodeLimit);
        // A frame at its own size is counted in the share; one drawn over a
        // target has the size both sides work out from the size told.
        if (agreed.isValid())
            FUZZ_CHECK(frame.width == agreed.width() && frame.height == agreed.height());
        else
            FUZZ_CHECK(measured.decoder != 1 || bytes <= measured.footprint);
        offset += bytes;
    }
    FUZZ_CHECK(offset == decoded.bytes);
    const quint64 first = static_cast<quint64>(decoded.frames.front().bytesPerLine)
        * static_cast<quint64>(decoded.frames.front().height);
    FUZZ_CHECK(decoded.frames.size() == 1 || decoded.bytes <= std::max(first, request.frameBytes));
    const auto pixels = Platform::SharedMemory::mapUnshrinkable(reply.fds.front().get(), decoded.bytes);
    FUZZ_CHECK(pixels != nullptr);
    // The last byte is there to read.
    const volatile unsigned char last = pixels.get()[decoded.bytes - 1];
    (void)last;
}

// The program's side of one picture: Measure, Measured, Decode, Decoded.
void program(const Platform::HelperChannel& channel, int picture, const Protocol::Measure& request, Watch watch)
{
    FUZZ_CHECK(channel.send(Protocol::write(request), {picture}));
    Protocol::Measured measured;
    FUZZ_CHECK(Protocol::read(await(channel, watch).bytes, measured));
    FUZZ_CHECK(measured.decoder <= 2);
    if (measured.decoder == 0) {
        FUZZ_CHECK(!measured.refusal.isEmpty() && measured.footprint == 0);
        return;
    }
    FUZZ_CHECK(measured.refusal.isEmpty());
    // A size is told as the picture decodes, or not at all: never with a
    // negative side (a top-down BMP tells its height negated).
    FUZZ_CHECK(measured.size == QSize() || (measured.size.width() >= 0 && measured.size.height() >= 0));
    if (watch.heapAllowed > 0)
        watch.heapAllowed = measured.footprint + PictureDecoder::defaultMargin;
    Protocol::Decode go;
    go.addressBytes = measured.footprint + PictureDecoder::defaultMargin;
    // The sanitizer's allocator cannot live under an address-space limit.
    go.limitAddressSpace = false;
    FUZZ_CHECK(channel.send(Protocol::write(go)));
    checkFrames(await(channel, watch), request, measured);
}

void decode(Sockets& sockets, Picture::DecodeSession& session, int picture, const Protocol::Measure& request)
{
    Watch watch;
    if (heapMeasured()) {
        // The rules' allowance until they let the picture through.
        watch.heapAllowed = PictureDecoder::measureBytes;
        watch.heapStart = heapBaseline();
    }
    watch.startCpu = cpuSeconds();
    std::thread side(program, std::cref(sockets.program), picture, std::cref(request), watch);
    // Served as the protocol says, the program's side has its answers.
    FUZZ_CHECK(session.serve());
    side.join();
}

} // namespace

// Fontconfig (SVG text) keeps its caches until exit, where the leak check
// runs; GLib (Qt's event dispatcher) keeps a little of the threads Qt starts
// for scaling and converting larger pictures.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libglib-2.0.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::quietLogUnlessAsked();
    static const bool started = (startApplication(), true);
    (void)started;
    static Sockets sockets;
    static Picture::DecodeSession session(sockets.decoder);

    const Platform::OwnedFd picture = Platform::SharedMemory::create("picture", std::max<std::size_t>(1, size));
    FUZZ_CHECK(picture && ::ftruncate(picture.get(), static_cast<off_t>(size)) == 0);
    if (size > 0)
        FUZZ_CHECK(::pwrite(picture.get(), data, size, 0) == static_cast<ssize_t>(size));

    Protocol::Measure file;
    file.name = QStringLiteral("picture");
    // The format from the content, as for a file the program does not know.
    file.inputType = ViewModel::Unknown;
    file.decodeLimit = decodedLimit;
    // The address-space limits are the kernel's, not the sanitizer's.
    file.measureBytes = 0;
    decode(sockets, session, picture.get(), file);

    Protocol::Measure feed = file;
    feed.inputType = ViewModel::SameAsInput;
    feed.target = QSize(64, 48);
    feed.cover = true;
    feed.frameCount = 4;
    feed.frameStep = 2;
    feed.frameBytes = decodedLimit;
    feed.countFrames = true;
    feed.describe = true;
    decode(sockets, session, picture.get(), feed);
    return 0;
}

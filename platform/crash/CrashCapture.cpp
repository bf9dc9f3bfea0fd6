#include "platform/crash/CrashCapture.h"

#include "platform/crash/MinidumpWriter.h"
#include "platform/crash/RawIo.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <mutex>

namespace Platform::Crash {

namespace {

constexpr int fatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr std::size_t signalCount = sizeof fatalSignals / sizeof fatalSignals[0];
constexpr std::size_t alternateStackSize = 64 * 1024;
// How long a second faulting thread waits for the first to end the process.
constexpr int waitForOtherMilliseconds = 10000;

// What a crash writes; made by install, only read by the handler.
struct Prepared {
    std::string id;
    std::string folder;
    std::string metaPath;
    std::string temporaryMetaPath;
    std::string temporaryPath;
    std::string dumpPath;
    std::string meta;
};

std::mutex installMutex;
MinidumpWriter* writer = nullptr;
std::atomic<const Prepared*> prepared{nullptr};
// Earlier reports stay alive: a crash on another thread may still read one.
std::vector<std::unique_ptr<Prepared>>* retired = nullptr;
struct sigaction previous[signalCount];
bool installed = false;
std::atomic<pid_t> writingThread{0};

std::string randomId()
{
    unsigned char bytes[16];
    const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::size_t done = 0;
    while (done < sizeof bytes) {
        const ssize_t n = ::read(fd, bytes + done, sizeof bytes - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (done != sizeof bytes)
        return {};
    static const char digits[] = "0123456789abcdef";
    std::string id;
    for (unsigned char byte : bytes) {
        id += digits[byte >> 4];
        id += digits[byte & 0xf];
    }
    return id;
}

// Puts the earlier actions back (the default for an ignored signal) and sends
// the signal again; it arrives once the handler returns.
void restoreAndRaise(int sig)
{
    for (std::size_t i = 0; i < signalCount; ++i) {
        struct sigaction action = previous[i];
        if (action.sa_handler == SIG_IGN) {
            action.sa_handler = SIG_DFL;
            action.sa_flags = 0;
        }
        sigaction(fatalSignals[i], &action, nullptr);
    }
    RawIo::signalThread(RawIo::tid(), sig);
}

void endNow(int sig)
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigaction(sig, &action, nullptr);
    RawIo::signalThread(RawIo::tid(), sig);
}

// Writes a file under a temporary name, syncs it and renames it into place,
// so that what is at path is whole; on a failure the temporary file goes.
template <typename Write>
bool placeWhole(const std::string& temporary, const std::string& path, Write write)
{
    const int fd = RawIo::createExclusive(temporary.c_str());
    if (fd < 0)
        return false;
    const bool written = write(fd);
    const bool synced = RawIo::fsync(fd) == 0;
    RawIo::close(fd);
    if (written && synced && RawIo::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    RawIo::unlink(temporary.c_str());
    return false;
}

// Makes the renames in folder durable.
void syncFolder(const std::string& folder)
{
    const int fd = RawIo::openFolder(folder.c_str());
    if (fd < 0)
        return;
    RawIo::fsync(fd);
    RawIo::close(fd);
}

// The .meta is whole and on disk before the .dmp, which makes the report,
// gets its name: a report never comes with a .meta cut short. A .meta that
// cannot be written leaves a report without one.
void writeReport(const Prepared& report, int sig, siginfo_t* info, const ucontext_t& context)
{
    const bool metaPlaced = placeWhole(report.temporaryMetaPath, report.metaPath,
        [&](int fd) { return RawIo::writeAll(fd, report.meta.data(), report.meta.size()); });
    if (metaPlaced)
        syncFolder(report.folder);
    if (placeWhole(report.temporaryPath, report.dumpPath, [&](int fd) { return writer->write(fd, context, sig, info); }))
        syncFolder(report.folder);
}

void handleSignal(int sig, siginfo_t* info, void* context)
{
    const int savedErrno = errno;
    const pid_t self = RawIo::tid();
    pid_t expected = 0;
    if (!writingThread.compare_exchange_strong(expected, self)) {
        if (expected == self) {
            // A fault while writing: no report, end at once.
            endNow(sig);
            return;
        }
        // Another thread writes the report and will end the process.
        for (int waited = 0; waited < waitForOtherMilliseconds; waited += 10)
            RawIo::sleepMilliseconds(10);
        restoreAndRaise(sig);
        return;
    }
    const Prepared* report = prepared.load();
    if (report && writer && context)
        writeReport(*report, sig, info, *static_cast<const ucontext_t*>(context));
    restoreAndRaise(sig);
    errno = savedErrno;
}

// A stack overflow needs a stack of its own to run the handler on.
bool ensureAlternateStack()
{
    stack_t current {};
    if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)
        && current.ss_size >= alternateStackSize)
        return true;
    void* memory = mmap(nullptr, alternateStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return false;
    stack_t stack {};
    stack.ss_sp = memory;
    stack.ss_size = alternateStackSize;
    if (sigaltstack(&stack, nullptr) != 0) {
        munmap(memory, alternateStackSize);
        return false;
    }
    return true; // kept for the life of the thread
}

} // namespace

bool CrashCapture::install(const std::string& pendingFolder, const std::map<std::string, std::string>& annotations,
    const std::vector<std::string>& attachments)
{
    std::lock_guard lock(installMutex);
    auto report = std::make_unique<Prepared>();
    report->id = randomId();
    if (report->id.empty())
        return false;
    const std::string base = pendingFolder + "/" + report->id;
    report->folder = pendingFolder;
    report->metaPath = base + ".meta";
    report->temporaryMetaPath = base + ".meta.tmp";
    report->temporaryPath = base + ".dmp.tmp";
    report->dumpPath = base + ".dmp";
    nlohmann::json meta = {{"annotations", nlohmann::json::object()}, {"attachments", nlohmann::json::array()}};
    for (const auto& [key, value] : annotations)
        meta["annotations"][key] = value;
    for (const auto& path : attachments)
        meta["attachments"].push_back(path);
    report->meta = meta.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

    if (!writer) {
        auto made = std::make_unique<MinidumpWriter>();
        if (!made->isValid())
            return false;
        writer = made.release(); // lives until the process ends
        retired = new std::vector<std::unique_ptr<Prepared>>;
    }
    ensureAlternateStack();

    if (!installed) {
        struct sigaction action {};
        action.sa_sigaction = handleSignal;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        // A fault while the handler runs meets a blocked signal, which the
        // kernel turns into the default action at once.
        for (int sig : fatalSignals)
            sigaddset(&action.sa_mask, sig);
        for (std::size_t i = 0; i < signalCount; ++i) {
            if (sigaction(fatalSignals[i], &action, &previous[i]) != 0) {
                for (std::size_t j = 0; j < i; ++j)
                    sigaction(fatalSignals[j], &previous[j], nullptr);
                return false;
            }
        }
        installed = true;
    }
    prepared.store(report.get());
    retired->push_back(std::move(report));
    return true;
}

std::string CrashCapture::reportId()
{
    const Prepared* report = prepared.load();
    return report ? report->id : std::string();
}

} // namespace Platform::Crash

#pragma once

#include <signal.h>
#include <ucontext.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Platform::Crash {

struct ModuleSlot;

// Writes a minidump of the calling thread: system info, the thread with its
// registers and stack, the exception, the mapped ELF modules with their build
// ids, the thread's stack memory and the text of /proc/self/maps and
// /proc/self/status. Everything it needs is allocated by the constructor;
// write() is async-signal-safe and may run in a signal handler.
class MinidumpWriter {
public:
    static constexpr std::size_t mapsBufferSize = 1 << 20;
    static constexpr std::size_t moduleSlotCount = 1024;
    static constexpr std::uint64_t maxStackBytes = 256 * 1024;
    static constexpr std::uint64_t redZoneBytes = 128;
    // The exception code of a dump taken without a signal.
    static constexpr std::uint32_t dumpRequested = 0xffffffff;

    MinidumpWriter();
    ~MinidumpWriter();
    MinidumpWriter(const MinidumpWriter&) = delete;
    MinidumpWriter& operator=(const MinidumpWriter&) = delete;

    // False when the buffers could not be made.
    bool isValid() const;

    // Writes the dump into fd, an empty file open for writing. The thread is
    // the calling one; signal and info describe its fault (0 and nullptr for a
    // context taken by getcontext). False when the file could not be written.
    bool write(int fd, const ucontext_t& context, int signal, const siginfo_t* info);

private:
    class Output;

    bool readMaps();
    bool readMemory(void* to, std::uint64_t from, std::size_t size) const;
    std::uint32_t writeSystemInfo(Output& out);
    // The list's offset; its size goes to size.
    std::uint32_t writeModuleList(Output& out, std::uint32_t& size);
    bool readBuildId(std::uint64_t base, std::uint8_t* id, std::size_t& size) const;

    std::unique_ptr<char[]> maps_;
    std::size_t mapsLength_ = 0;
    std::unique_ptr<ModuleSlot[]> modules_;
    int pipe_[2] = {-1, -1}; // copies memory through the kernel: a bad page is an error, not a fault
    std::uint8_t cpuCount_ = 0;
    std::uint32_t cpuVendor_[3] = {};
    std::uint32_t cpuVersion_ = 0;
    std::uint32_t cpuFeatures_ = 0;
};

} // namespace Platform::Crash

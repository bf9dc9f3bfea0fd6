/*
 * Raises one fault per function, using volatile objects where the compiler could otherwise prove
 * the outcome and drop or reshape the faulting code. Functions marked noinline keep a frame of
 * their own in the backtrace. The thread variants print their kernel thread id first, then fault
 * while the starting thread waits in join.
 */
#include "CrashProbeFaults.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

volatile bool keepGoing = true;

void printTid()
{
    const std::string line = "tid " + std::to_string(syscall(SYS_gettid)) + "\n";
    if (write(1, line.data(), line.size()) < 0)
        std::abort();
}

} // namespace

__attribute__((noinline)) void crashNullWrite()
{
    volatile int* volatile target = nullptr;
    *target = 1;
}

// Reading a mapped page that lies wholly past the end of its file raises SIGBUS, so the file is
// mapped at 8192 bytes and cut to 0 before byte 100 is read.
__attribute__((noinline)) void crashBusError(const char* folder)
{
    const std::string path = std::string(folder) + "/truncated.bin";
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ftruncate(fd, 8192) != 0)
        std::abort();
    auto* bytes = static_cast<volatile char*>(mmap(nullptr, 8192, PROT_READ, MAP_SHARED, fd, 0));
    if (bytes == MAP_FAILED || ftruncate(fd, 0) != 0)
        std::abort();
    keepGoing = bytes[100] != 0;
}

__attribute__((noinline)) void crashTrap()
{
    __builtin_trap();
}

__attribute__((noinline)) int crashDivideByZero(int value)
{
    volatile int zero = 0;
    return value / zero;
}

__attribute__((noinline)) void crashAbort()
{
    std::abort();
}

// The point of this one: a throw that can only end in std::terminate.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wterminate"
__attribute__((noinline)) void crashThrowFromNoexcept() noexcept
{
    if (keepGoing)
        throw std::runtime_error("thrown out of a noexcept function");
}
#pragma GCC diagnostic pop

__attribute__((noinline)) int crashRecursion(int depth)
{
    volatile char pad[512];
    pad[depth % 512] = static_cast<char>(depth);
    if (!keepGoing)
        return 0;
    // Adding pad[0] after the call keeps it from becoming a tail call, so each level holds its 512
    // bytes until the stack runs out.
    return crashRecursion(depth + 1) + pad[0];
}

__attribute__((noinline)) void faultOnSecondThread()
{
    printTid();
    crashNullWrite();
}

void crashOnSecondThread()
{
    std::thread thread(faultOnSecondThread);
    thread.join();
}

namespace {
std::atomic<int> arrived{0};
}

__attribute__((noinline)) void faultTogether()
{
    printTid();
    ++arrived;
    // Neither thread passes until both have arrived, so both ids are printed before the first
    // fault.
    while (arrived.load() < 2) {
    }
    volatile int* volatile target = nullptr;
    *target = 2;
}

void crashOnTwoThreads()
{
    std::thread first(faultTogether);
    std::thread second(faultTogether);
    first.join();
    second.join();
}

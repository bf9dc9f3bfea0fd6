// The picture decoder: decodes the pictures the program hands it, one at a
// time, each under the limits the program sets for it. Started by Picture::PictureDecoder with
// its socket as descriptor 3 and "--parent <pid>".
#include "picture/DecodeProtocol.h"
#include "picture/DecodeSession.h"
#include "platform/HelperChannel.h"
#include "platform/HelperSide.h"

#include <QtGlobal>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>

#include <malloc.h>
#include <sys/socket.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PICTURE_DECODER_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define PICTURE_DECODER_SANITIZED 1
#endif

#ifndef PICTURE_DECODER_SANITIZED
// The allocator's entry points, to see an allocation refused by the
// address-space limit: a reader that meets one mostly gives up quietly, as
// on a bad file. The sanitizers bring allocators of their own.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);

namespace {

void* noted(void* pointer, size_t size)
{
    if (!pointer && size != 0)
        Picture::DecodeSession::allocationFailed.store(true, std::memory_order_relaxed);
    return pointer;
}

} // namespace

void* malloc(size_t size)
{
    return noted(__libc_malloc(size), size);
}

void* calloc(size_t count, size_t size)
{
    // A product that wraps is an allocation refused too, never one of 0 bytes.
    size_t bytes = 0;
    if (__builtin_mul_overflow(count, size, &bytes))
        bytes = SIZE_MAX;
    return noted(__libc_calloc(count, size), bytes);
}

void* realloc(void* pointer, size_t size)
{
    return noted(__libc_realloc(pointer, size), size);
}

void* memalign(size_t alignment, size_t size)
{
    return noted(__libc_memalign(alignment, size), size);
}

void* aligned_alloc(size_t alignment, size_t size)
{
    return memalign(alignment, size);
}

int posix_memalign(void** result, size_t alignment, size_t size)
{
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* pointer = memalign(alignment, size);
    if (!pointer && size != 0)
        return ENOMEM;
    *result = pointer;
    return 0;
}
}
#endif

namespace {

// A reader that does not survive a refused allocation (an exception thrown
// through C code, a null pointer used) still says why it ended.
void reportAndEnd(int signal)
{
    if (Picture::DecodeSession::allocationFailed.load(std::memory_order_relaxed)) {
        static const char outOfMemory = static_cast<char>(Picture::DecodeProtocol::Kind::OutOfMemory);
        ::send(Platform::HelperSide::socket, &outOfMemory, 1, MSG_NOSIGNAL);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Readers' complaints about bad files are no news to anyone, but the last
// one tells why a picture gave nothing.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        Picture::DecodeSession::readerSaid(message);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3 || std::strcmp(argv[1], "--parent") != 0
        || !Platform::HelperSide::followParent(std::atoi(argv[2])))
        return 2;
    // One heap: arenas of other threads would reserve address space of their own.
    mallopt(M_ARENA_MAX, 1);
    // Pictures' buffers mapped of their own, so that freeing one gives its
    // address space back before the next picture's limit is set.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    // The heap's top kept between pictures: given back and taken again for
    // each small picture, it cost more than decoding it (page faults, and
    // the kernel's flush of every processor's mappings).
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(Picture::DecodeSession::keptHeapBytes));
    // The raw reader's OpenMP threads sleep when idle, as the program's do,
    // unless the user chose otherwise; read as the library is loaded.
    ::setenv("OMP_WAIT_POLICY", "PASSIVE", 0);
    for (const int signal : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL})
        std::signal(signal, reportAndEnd);
    std::set_terminate([] { reportAndEnd(SIGABRT); });
    qInstallMessageHandler(quietMessages);
    Platform::HelperChannel channel{Platform::OwnedFd(Platform::HelperSide::socket)};
    Picture::DecodeSession session(channel);
    while (session.serve()) {
    }
    return 0;
}

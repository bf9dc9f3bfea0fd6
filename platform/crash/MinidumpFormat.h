/*
 * Lays out the records of a minidump as plain structs, so that a record filled in memory can be
 * written to the file byte for byte. A Header points to an array of Directory entries, and each
 * entry gives a stream's type and where its bytes lie. Records refer to each other by offsets from
 * the start of the file, not by pointers. The packing and the size checks at the end belong
 * together: a field added, removed or widened shifts what readers find behind it.
 */
#pragma once

// The records of the minidump file format as little-endian x86-64 readers
// expect them: packed to 4 bytes, so that a list of records follows its
// 32-bit count without padding.

#include <cstdint>

namespace Platform::Crash::Minidump {

constexpr std::uint32_t signature = 0x504d444d; // "MDMP"
constexpr std::uint32_t version = 0xa793;

// Goes into Directory::streamType. The two Linux streams carry plain text from /proc; the others
// carry the structs below.
enum StreamType : std::uint32_t {
    threadList = 3,
    moduleList = 4,
    memoryList = 5,
    exception = 6,
    systemInfo = 7,
    linuxProcStatus = 0x47670004,
    linuxMaps = 0x47670009,
};

constexpr std::uint16_t architectureAmd64 = 9;
constexpr std::uint32_t platformLinux = 0x8201;
constexpr std::uint32_t codeViewElfSignature = 0x4270454c; // "BpEL"

// CONTEXT_AMD64 | CONTROL | INTEGER | FLOATING_POINT
constexpr std::uint32_t contextFlagsAmd64 = 0x0010000b;

#pragma pack(push, 4)

// rva counts bytes from the start of the file. Both fields have 32 bits, so nothing beyond 4 GiB
// can be located.
struct LocationDescriptor {
    std::uint32_t dataSize;
    std::uint32_t rva;
};

// startOfMemoryRange is an address in the dumped process, while memory tells where the copy of
// those bytes lies in the file.
struct MemoryDescriptor {
    std::uint64_t startOfMemoryRange;
    LocationDescriptor memory;
};

struct Header {
    std::uint32_t signature;
    std::uint32_t version;
    std::uint32_t numberOfStreams;
    std::uint32_t streamDirectoryRva;
    std::uint32_t checkSum;
    std::uint32_t timeDateStamp;
    std::uint64_t flags;
};

struct Directory {
    std::uint32_t streamType;
    LocationDescriptor location;
};

struct SystemInfo {
    std::uint16_t processorArchitecture;
    std::uint16_t processorLevel;
    std::uint16_t processorRevision;
    std::uint8_t numberOfProcessors;
    std::uint8_t productType;
    std::uint32_t majorVersion;
    std::uint32_t minorVersion;
    std::uint32_t buildNumber;
    std::uint32_t platformId;
    std::uint32_t csdVersionRva;
    std::uint16_t suiteMask;
    std::uint16_t reserved2;
    std::uint32_t vendorId[3];
    std::uint32_t versionInformation;
    std::uint32_t featureInformation;
    std::uint32_t amdExtendedCpuFeatures;
};

struct Thread {
    std::uint32_t threadId;
    std::uint32_t suspendCount;
    std::uint32_t priorityClass;
    std::uint32_t priority;
    std::uint64_t teb;
    MemoryDescriptor stack;
    LocationDescriptor threadContext;
};

struct Exception {
    std::uint32_t exceptionCode;
    std::uint32_t exceptionFlags;
    std::uint64_t exceptionRecord;
    std::uint64_t exceptionAddress;
    std::uint32_t numberParameters;
    std::uint32_t unusedAlignment;
    std::uint64_t exceptionInformation[15];
};

// The threadContext here may name the same bytes as the one in Thread, so the registers need to be
// stored just once.
struct ExceptionStream {
    std::uint32_t threadId;
    std::uint32_t alignment;
    Exception exceptionRecord;
    LocationDescriptor threadContext;
};

struct FixedFileInfo {
    std::uint32_t words[13];
};

// The packing matters here: reserved0 starts at offset 92, and with natural alignment it would
// move to 96 and the record would grow from 108 to 112 bytes.
struct Module {
    std::uint64_t baseOfImage;
    std::uint32_t sizeOfImage;
    std::uint32_t checkSum;
    std::uint32_t timeDateStamp;
    std::uint32_t moduleNameRva;
    FixedFileInfo versionInfo;
    LocationDescriptor cvRecord;
    LocationDescriptor miscRecord;
    std::uint64_t reserved0;
    std::uint64_t reserved1;
};

struct Uint128 {
    std::uint64_t low;
    std::uint64_t high;
};

// The fields up to rip fill 256 bytes, so fltSave starts at offset 256 and vectorRegister at 768.
struct ContextAmd64 {
    std::uint64_t pHome[6];
    std::uint32_t contextFlags;
    std::uint32_t mxCsr;
    std::uint16_t segCs, segDs, segEs, segFs, segGs, segSs;
    std::uint32_t eFlags;
    std::uint64_t dr0, dr1, dr2, dr3, dr6, dr7;
    std::uint64_t rax, rcx, rdx, rbx, rsp, rbp, rsi, rdi;
    std::uint64_t r8, r9, r10, r11, r12, r13, r14, r15;
    std::uint64_t rip;
    std::uint8_t fltSave[512]; // the FXSAVE image
    Uint128 vectorRegister[26];
    std::uint64_t vectorControl;
    std::uint64_t debugControl;
    std::uint64_t lastBranchToRip;
    std::uint64_t lastBranchFromRip;
    std::uint64_t lastExceptionToRip;
    std::uint64_t lastExceptionFromRip;
};

#pragma pack(pop)

static_assert(sizeof(Header) == 32);
static_assert(sizeof(Directory) == 12);
static_assert(sizeof(SystemInfo) == 56);
static_assert(sizeof(Thread) == 48);
static_assert(sizeof(ExceptionStream) == 168);
static_assert(sizeof(Module) == 108);
static_assert(sizeof(MemoryDescriptor) == 16);
static_assert(sizeof(ContextAmd64) == 1232);

} // namespace Platform::Crash::Minidump

/*
 * Writes a minidump of the calling thread from inside that thread's own signal handler, when the
 * heap and parts of memory may be broken. The constructor therefore allocates the buffers, opens a
 * pipe and asks for the processor's details beforehand; write allocates nothing itself. It first
 * reads /proc/self/maps into maps_, which then serves the module list, the build ids and the
 * bounds of the stack. Output hands out file regions and remembers a failure, and the header and
 * directory are filled in last, once all offsets are known. maps_, modules_ and the pipe are
 * shared state, so two writes must not overlap.
 */
#include "platform/crash/MinidumpWriter.h"

#include "platform/crash/MinidumpFormat.h"
#include "platform/crash/ProcMaps.h"
#include "platform/crash/RawIo.h"

#include <cpuid.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace Platform::Crash {

namespace md = Minidump;

// One mapped file, from the start of its first mapping to the highest end seen. The path is not
// copied and goes with its length, so it holds only while the maps text it was taken from stays
// unchanged.
struct ModuleSlot {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    const char* path = nullptr;
    std::size_t pathLength = 0;
};

namespace {

// Bounds the id buffer in writeModuleList; a build id longer than this is passed over.
constexpr std::size_t maxBuildIdSize = 64;
// Must match the number of addStream calls in write: it sizes the directory, and addStream does
// not check its index.
constexpr std::uint32_t streamCount = 7;

template <typename T>
void zero(T& value)
{
    // volatile keeps the compiler from turning the loop into a call to memset. The loop clears
    // padding too, so no leftover stack bytes reach the file.
    auto* bytes = reinterpret_cast<volatile unsigned char*>(&value);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = 0;
}

void copyBytes(void* to, const void* from, std::size_t size)
{
    // volatile for the same reason as in zero, here against a call to memcpy.
    auto* out = static_cast<volatile unsigned char*>(to);
    const auto* in = static_cast<const unsigned char*>(from);
    for (std::size_t i = 0; i < size; ++i)
        out[i] = in[i];
}

std::size_t textLength(const char* text, std::size_t max)
{
    std::size_t n = 0;
    while (n < max && text[n] != '\0')
        ++n;
    return n;
}

// Two lines of the maps text hold the same path at different addresses, so the bytes are compared,
// not the pointers.
bool samePath(const ModuleSlot& slot, const MapsEntry& entry)
{
    if (slot.pathLength != entry.pathLength)
        return false;
    for (std::size_t i = 0; i < slot.pathLength; ++i) {
        if (slot.path[i] != entry.path[i])
            return false;
    }
    return true;
}

// The next code point of UTF-8 text; a malformed sequence gives U+FFFD and
// moves one byte on.
std::uint32_t nextCodePoint(const unsigned char*& p, const unsigned char* end)
{
    // The lead byte is consumed before any check, so callers advance even on bad text. They must
    // make sure that p is before end.
    const std::uint32_t lead = *p++;
    if (lead < 0x80)
        return lead;
    int extra = 0;
    std::uint32_t value = 0;
    std::uint32_t minimum = 0;
    if ((lead & 0xe0) == 0xc0) {
        extra = 1, value = lead & 0x1f, minimum = 0x80;
    } else if ((lead & 0xf0) == 0xe0) {
        extra = 2, value = lead & 0x0f, minimum = 0x800;
    } else if ((lead & 0xf8) == 0xf0) {
        extra = 3, value = lead & 0x07, minimum = 0x10000;
    } else {
        return 0xfffd;
    }
    // Checked before the continuation bytes are touched, so a sequence cut off at the end is not
    // read past it.
    if (end - p < extra)
        return 0xfffd;
    for (int i = 0; i < extra; ++i) {
        if ((p[i] & 0xc0) != 0x80)
            return 0xfffd;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20ac.
        value = value << 6 | (p[i] & 0x3f);
    }
    // Refuses overlong forms, values beyond Unicode and lone surrogates. C0 AF decodes to 0x2f,
    // below the minimum 0x80, so each of its two bytes ends up as a U+FFFD.
    if (value < minimum || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
        return 0xfffd;
    p += extra;
    return value;
}

// Counts with the decoder that appendString writes with, so the reserved size fits the output even
// for malformed text.
std::uint32_t utf16Length(const char* text, std::size_t length)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const auto* end = p + length;
    std::uint32_t units = 0;
    while (p < end)
        units += nextCodePoint(p, end) >= 0x10000 ? 2 : 1;
    return units;
}

// The leading decimal number of text, moving past it and one following dot.
std::uint32_t leadingNumber(const char*& text)
{
    // Three calls on "1.2.3-4" give 1, 2 and 3 and leave "-4"; a further call gives 0 and does not
    // move.
    std::uint32_t value = 0;
    while (*text >= '0' && *text <= '9')
        value = value * 10 + static_cast<std::uint32_t>(*text++ - '0');
    if (*text == '.')
        ++text;
    return value;
}

} // namespace

// The dump file: regions are reserved in order and written at their offsets,
// so a region that cannot be read (a stack page gone bad) leaves zeros and
// the rest of the file stays in place.
class MinidumpWriter::Output {
public:
    // The descriptor stays the caller's and is not closed here. Writes go to explicit offsets, so
    // the file must be seekable.
    explicit Output(int fd)
        : fd_(fd)
    {
    }

    std::uint32_t reserve(std::uint64_t size, std::uint64_t alignment = 8)
    {
        // Rounds up to the alignment: after the 32-byte header and the 84-byte directory next_ is
        // 116, and the next region starts at (116 + 7) / 8 * 8 = 120. Nothing is written for the
        // gap, which reads as zeros.
        next_ = (next_ + alignment - 1) / alignment * alignment;
        const std::uint64_t rva = next_;
        next_ += size;
        // next_ has 64 bits so that crossing the 32-bit limit is noticed. The offset returned then
        // is cut off, but ok_ already marks the dump as failed.
        if (next_ > 0xffffffffu)
            ok_ = false;
        return static_cast<std::uint32_t>(rva);
    }

    void put(std::uint32_t rva, const void* data, std::size_t size)
    {
        // A failure sticks, and later writes are still tried; callers need not check each put,
        // since write asks ok() at the end.
        if (!RawIo::writeAllAt(fd_, data, size, rva))
            ok_ = false;
    }

    std::uint32_t append(const void* data, std::size_t size)
    {
        const std::uint32_t rva = reserve(size);
        put(rva, data, size);
        return rva;
    }

    // Copies memory of this process into the file; a page that cannot be read
    // is left as zeros.
    void putMemory(std::uint32_t rva, std::uint64_t address, std::size_t size)
    {
        // The kernel reads the source memory here, so a bad page shows up as a short count or
        // EFAULT and not as a second fault in the handler.
        const auto n = syscall(SYS_pwrite64, fd_, reinterpret_cast<const void*>(address), size, rva);
        if (n == static_cast<long>(size))
            return;
        // Any other error comes from the file itself, such as a full disk, and fails the dump.
        if (n < 0 && errno != EFAULT) {
            ok_ = false;
            return;
        }
        // Grow the file to its full size; the unread part reads as zeros.
        const char last = 0;
        // Needs a size above 0. With 8192 bytes at rva 4096, the zero goes to offset 12287 and the
        // file reaches its full length.
        put(static_cast<std::uint32_t>(rva + size - 1), &last, 1);
    }

    // A string of the format: its length in bytes, UTF-16 units and a zero unit.
    std::uint32_t appendString(const char* text, std::size_t length)
    {
        const std::uint32_t units = utf16Length(text, length);
        const std::uint32_t rva = reserve(4 + (static_cast<std::uint64_t>(units) + 1) * 2, 4);
        // The length leaves out the closing zero unit, while the region includes it: "/a" stores
        // the length 4 in a region of 4 + 6 = 10 bytes.
        const std::uint32_t bytes = units * 2;
        put(rva, &bytes, sizeof bytes);

        std::uint16_t chunk[256];
        std::size_t used = 0;
        std::uint32_t at = rva + 4;
        auto flush = [&] {
            put(at, chunk, used * 2);
            at += static_cast<std::uint32_t>(used * 2);
            used = 0;
        };
        const auto* p = reinterpret_cast<const unsigned char*>(text);
        const auto* end = p + length;
        while (p < end) {
            if (used + 2 > sizeof chunk / sizeof chunk[0])
                flush();
            const std::uint32_t c = nextCodePoint(p, end);
            if (c >= 0x10000) {
                // Splits the code point into a surrogate pair: U+1F600 leaves 0xf600, whose upper
                // bits 0x3d give 0xd83d and whose lower ten bits 0x200 give 0xde00.
                chunk[used++] = static_cast<std::uint16_t>(0xd800 + ((c - 0x10000) >> 10));
                chunk[used++] = static_cast<std::uint16_t>(0xdc00 + ((c - 0x10000) & 0x3ff));
            } else {
                chunk[used++] = static_cast<std::uint16_t>(c);
            }
        }
        chunk[used++] = 0;
        flush();
        return rva;
    }

    // Everything readable from an open file, appended as one region.
    md::LocationDescriptor appendFile(int in)
    {
        char chunk[4096];
        // Reserving nothing only aligns the start and tells where it is; the total size is not
        // known until the file has been read.
        md::LocationDescriptor where{0, reserve(0)};
        for (;;) {
            const auto n = RawIo::read(in, chunk, sizeof chunk);
            if (n <= 0)
                break;
            // Alignment 1 puts each chunk right behind the last, so together they form one region.
            // No other region may be reserved while this loop runs.
            put(reserve(static_cast<std::uint64_t>(n), 1), chunk, static_cast<std::size_t>(n));
            where.dataSize += static_cast<std::uint32_t>(n);
        }
        return where;
    }

    bool ok() const { return ok_; }

private:
    int fd_;
    std::uint64_t next_ = 0;
    bool ok_ = true;
};

// Runs at a calm moment, before any crash, and does the work that a signal handler should not do.
MinidumpWriter::MinidumpWriter()
    : maps_(new char[mapsBufferSize])
    , modules_(new ModuleSlot[moduleSlotCount])
{
    // Non-blocking, so that a full or empty pipe gives an error in the handler and does not hang
    // it. On failure both ends become -1, which isValid reports.
    if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0)
        pipe_[0] = pipe_[1] = -1;
    const long cpus = sysconf(_SC_NPROCESSORS_ONLN);
    // The record has a single byte for the count, and sysconf gives -1 on failure, so the value is
    // held between 1 and 255.
    cpuCount_ = static_cast<std::uint8_t>(cpus < 1 ? 1 : cpus > 255 ? 255 : cpus);
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(0, &eax, &ebx, &ecx, &edx)) {
        // CPUID leaf 0 returns the vendor text in the order EBX, EDX, ECX.
        cpuVendor_[0] = ebx;
        cpuVendor_[1] = edx;
        cpuVendor_[2] = ecx;
    }
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
        cpuVersion_ = eax;
        cpuFeatures_ = edx;
    }
}

MinidumpWriter::~MinidumpWriter()
{
    for (int fd : pipe_) {
        if (fd >= 0)
            ::close(fd);
    }
}

bool MinidumpWriter::isValid() const
{
    // Looking at one end is enough, since the constructor sets both or neither.
    return pipe_[0] >= 0;
}

bool MinidumpWriter::readMaps()
{
    // Reset first, so that a failed read leaves an empty map and not the text of an earlier dump.
    mapsLength_ = 0;
    const int fd = RawIo::openRead("/proc/self/maps");
    if (fd < 0)
        return false;
    mapsLength_ = RawIo::readAll(fd, maps_.get(), mapsBufferSize);
    RawIo::close(fd);
    return mapsLength_ > 0;
}

// Copies memory that may not be readable by sending it through the pipe: write reports a bad
// address as an error, where a plain load would fault. On false, part of the target may already be
// filled.
bool MinidumpWriter::readMemory(void* to, std::uint64_t from, std::size_t size) const
{
    auto* out = static_cast<char*>(to);
    while (size > 0) {
        // A chunk of at most 4096 bytes fits into the empty pipe, and it is drained before the
        // next one goes in: 5000 bytes go as 4096 and 904.
        const std::size_t chunk = size < 4096 ? size : 4096;
        const auto written = syscall(SYS_write, pipe_[1], reinterpret_cast<const void*>(from), chunk);
        // Even a short write is drained, or its bytes would come out at the start of the next
        // read.
        if (written > 0)
            RawIo::readAll(pipe_[0], out, static_cast<std::size_t>(written));
        if (written != static_cast<long>(chunk))
            return false;
        out += chunk;
        from += chunk;
        size -= chunk;
    }
    return true;
}

// False means that no usable 64-bit ELF image starts at base. True with size 0 means an ELF image
// in which no build id was found. id must have room for maxBuildIdSize bytes.
bool MinidumpWriter::readBuildId(std::uint64_t base, std::uint8_t* id, std::size_t& size) const
{
    size = 0;
    const ProcMaps maps(maps_.get(), mapsLength_);
    Elf64_Ehdr header;
    if (!maps.isReadable(base, sizeof header) || !readMemory(&header, base, sizeof header))
        return false;
    // The entry size is checked too, because the loops below step through the program headers by
    // sizeof ph.
    if (header.e_ident[EI_MAG0] != ELFMAG0 || header.e_ident[EI_MAG1] != ELFMAG1 || header.e_ident[EI_MAG2] != ELFMAG2
        || header.e_ident[EI_MAG3] != ELFMAG3 || header.e_ident[EI_CLASS] != ELFCLASS64
        || header.e_phentsize != sizeof(Elf64_Phdr))
        return false;

    // The load bias: where the first loaded segment starts against its address in the file.
    std::uint64_t firstVaddr = ~std::uint64_t{0};
    Elf64_Phdr ph;
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        const std::uint64_t at = base + header.e_phoff + i * sizeof ph;
        if (!maps.isReadable(at, sizeof ph) || !readMemory(&ph, at, sizeof ph))
            return false;
        // Only the segment that holds the start of the file counts, since base is where file
        // offset 0 is mapped.
        if (ph.p_type == PT_LOAD && ph.p_offset == 0 && ph.p_vaddr < firstVaddr)
            firstVaddr = ph.p_vaddr;
    }
    if (firstVaddr == ~std::uint64_t{0})
        firstVaddr = 0;
    // A library linked at address 0 gets its base as bias; a program linked at 0x400000 and loaded
    // there gets 0, so its addresses hold as they are.
    const std::uint64_t bias = base - (firstVaddr & ~std::uint64_t{0xfff});

    for (unsigned i = 0; i < header.e_phnum; ++i) {
        readMemory(&ph, base + header.e_phoff + i * sizeof ph, sizeof ph);
        if (ph.p_type != PT_NOTE)
            continue;
        std::uint64_t note = bias + ph.p_vaddr;
        const std::uint64_t end = note + ph.p_memsz;
        if (!maps.isReadable(note, ph.p_memsz))
            continue;
        while (note + sizeof(Elf64_Nhdr) <= end) {
            Elf64_Nhdr nh;
            if (!readMemory(&nh, note, sizeof nh))
                break;
            const std::uint64_t name = note + sizeof nh;
            // Name and descriptor are each padded to 4 bytes: a 5-byte descriptor takes (5 + 3) &
            // ~3 = 8.
            const std::uint64_t desc = name + ((nh.n_namesz + 3u) & ~3u);
            const std::uint64_t next = desc + ((nh.n_descsz + 3u) & ~3u);
            // Stops at a note that runs past its segment, and makes sure that the loop moves
            // forward.
            if (next > end || next <= note)
                break;
            char owner[4];
            // Note types are numbered per owner, so the type counts only together with the name
            // "GNU" and its zero byte.
            if (nh.n_type == NT_GNU_BUILD_ID && nh.n_namesz == 4 && nh.n_descsz > 0 && nh.n_descsz <= maxBuildIdSize
                && readMemory(owner, name, 4) && owner[0] == 'G' && owner[1] == 'N' && owner[2] == 'U'
                && owner[3] == '\0' && readMemory(id, desc, nh.n_descsz)) {
                size = nh.n_descsz;
                return true;
            }
            note = next;
        }
    }
    return true;
}

std::uint32_t MinidumpWriter::writeSystemInfo(Output& out)
{
    md::SystemInfo info;
    zero(info);
    info.processorArchitecture = md::architectureAmd64;
    // CPUID packs family, model and stepping into one word. 0x906ea gives family 6, model 0x9e and
    // stepping 0xa, so the revision is 0x9e0a. The extended family is added only when the base
    // family is 0xf: 0x800f12 gives 0xf + 8 = 0x17.
    const std::uint32_t family = (cpuVersion_ >> 8) & 0xf;
    info.processorLevel = static_cast<std::uint16_t>(family == 0xf ? family + ((cpuVersion_ >> 20) & 0xff) : family);
    const std::uint32_t model = ((cpuVersion_ >> 4) & 0xf) | ((cpuVersion_ >> 12) & 0xf0);
    info.processorRevision = static_cast<std::uint16_t>(model << 8 | (cpuVersion_ & 0xf));
    info.numberOfProcessors = cpuCount_;
    info.platformId = md::platformLinux;
    for (int i = 0; i < 3; ++i)
        info.vendorId[i] = cpuVendor_[i];
    info.versionInformation = cpuVersion_;
    info.featureInformation = cpuFeatures_;

    struct utsname names;
    zero(names);
    // Room for four full fields and the spaces between them. The text gets no closing zero; its
    // length goes with it.
    char version[sizeof names.sysname * 4 + 4];
    std::size_t length = 0;
    // If this fails, the version numbers stay 0 and the version string is written empty.
    if (syscall(SYS_uname, &names) == 0) {
        const char* release = names.release;
        info.majorVersion = leadingNumber(release);
        info.minorVersion = leadingNumber(release);
        info.buildNumber = leadingNumber(release);
        for (const char* field : {names.sysname, names.release, names.version, names.machine}) {
            if (length > 0)
                version[length++] = ' ';
            const std::size_t n = textLength(field, sizeof names.sysname);
            copyBytes(version + length, field, n);
            length += n;
        }
    }
    // The record's place is taken before the string is appended, but its bytes follow after, when
    // csdVersionRva is known.
    const std::uint32_t rva = out.reserve(sizeof info);
    info.csdVersionRva = out.appendString(version, length);
    out.put(rva, &info, sizeof info);
    return rva;
}

std::uint32_t MinidumpWriter::writeModuleList(Output& out, std::uint32_t& size)
{
    // Group the file mappings by path; a module starts at a mapping of offset 0.
    const ProcMaps maps(maps_.get(), mapsLength_);
    std::size_t count = 0;
    std::size_t cursor = 0;
    MapsEntry entry;
    while (maps.next(cursor, entry)) {
        // Leaves out anonymous memory and names such as [heap] or [stack], which are not files.
        if (entry.pathLength == 0 || entry.path[0] != '/')
            continue;
        ModuleSlot* slot = nullptr;
        for (std::size_t i = 0; i < count && !slot; ++i) {
            if (samePath(modules_[i], entry))
                slot = &modules_[i];
        }
        if (slot) {
            // Mappings at 0x1000-0x2000 and 0x2000-0x5000 of one file become one module of 0x4000
            // bytes.
            if (entry.end > slot->end)
                slot->end = entry.end;
        } else if (entry.offset == 0 && count < moduleSlotCount) {
            // A file whose first listed mapping has another offset gets no slot from it, and a
            // full table takes no more modules.
            modules_[count++] = ModuleSlot{entry.start, entry.end, entry.path, entry.pathLength};
        }
    }

    std::uint8_t id[4 + maxBuildIdSize];
    std::uint32_t written = 0;
    // Room for every candidate, since it is not known yet which ones are ELF files. The records
    // are packed to the front, and the count and size written later cover only those.
    const std::uint32_t listRva = out.reserve(4 + count * sizeof(md::Module), 4);
    for (std::size_t i = 0; i < count; ++i) {
        const ModuleSlot& slot = modules_[i];
        std::size_t idSize = 0;
        // The id goes behind the four bytes kept for the signature, so both can be appended as one
        // record; without a build id the record is the signature alone.
        if (!readBuildId(slot.start, id + 4, idSize))
            continue; // not an ELF file
        md::Module module;
        zero(module);
        module.baseOfImage = slot.start;
        module.sizeOfImage = static_cast<std::uint32_t>(slot.end - slot.start);
        module.moduleNameRva = out.appendString(slot.path, slot.pathLength);
        const std::uint32_t signature = md::codeViewElfSignature;
        copyBytes(id, &signature, 4);
        module.cvRecord.dataSize = static_cast<std::uint32_t>(4 + idSize);
        module.cvRecord.rva = out.append(id, 4 + idSize);
        out.put(listRva + 4 + written * sizeof module, &module, sizeof module);
        ++written;
    }
    out.put(listRva, &written, sizeof written);
    size = static_cast<std::uint32_t>(4 + written * sizeof(md::Module));
    return listRva;
}

// context must belong to the calling thread, whose id is recorded with it. info may be null, and a
// signal of 0 or less marks a dump made on request. A failed write does not stop the rest, but the
// result is then false.
bool MinidumpWriter::write(int fd, const ucontext_t& context, int signal, const siginfo_t* info)
{
    if (!isValid())
        return false;
    // The result is not needed: without the maps the dump still carries the registers, with no
    // stack and no modules.
    readMaps();
    Output out(fd);
    md::Directory directory[streamCount];
    zero(directory);
    // Reserved first so that the header lands at offset 0, where readers look for it.
    const std::uint32_t headerRva = out.reserve(sizeof(md::Header));
    const std::uint32_t directoryRva = out.reserve(sizeof directory, 4);
    std::uint32_t stream = 0;
    auto addStream = [&](std::uint32_t type, std::uint32_t rva, std::uint32_t size) {
        directory[stream++] = md::Directory{type, {size, rva}};
    };

    addStream(md::systemInfo, writeSystemInfo(out), sizeof(md::SystemInfo));

    // The registers.
    const greg_t* gregs = context.uc_mcontext.gregs;
    md::ContextAmd64 registers;
    zero(registers);
    registers.contextFlags = md::contextFlagsAmd64;
    // One 64-bit slot holds four 16-bit selectors: 0x002b000000000033 gives cs 0x33, gs 0, fs 0
    // and ss 0x2b.
    const auto csgsfs = static_cast<std::uint64_t>(gregs[REG_CSGSFS]);
    registers.segCs = static_cast<std::uint16_t>(csgsfs);
    registers.segGs = static_cast<std::uint16_t>(csgsfs >> 16);
    registers.segFs = static_cast<std::uint16_t>(csgsfs >> 32);
    registers.segSs = static_cast<std::uint16_t>(csgsfs >> 48);
    registers.eFlags = static_cast<std::uint32_t>(gregs[REG_EFL]);
    registers.rax = static_cast<std::uint64_t>(gregs[REG_RAX]);
    registers.rcx = static_cast<std::uint64_t>(gregs[REG_RCX]);
    registers.rdx = static_cast<std::uint64_t>(gregs[REG_RDX]);
    registers.rbx = static_cast<std::uint64_t>(gregs[REG_RBX]);
    registers.rsp = static_cast<std::uint64_t>(gregs[REG_RSP]);
    registers.rbp = static_cast<std::uint64_t>(gregs[REG_RBP]);
    registers.rsi = static_cast<std::uint64_t>(gregs[REG_RSI]);
    registers.rdi = static_cast<std::uint64_t>(gregs[REG_RDI]);
    registers.r8 = static_cast<std::uint64_t>(gregs[REG_R8]);
    registers.r9 = static_cast<std::uint64_t>(gregs[REG_R9]);
    registers.r10 = static_cast<std::uint64_t>(gregs[REG_R10]);
    registers.r11 = static_cast<std::uint64_t>(gregs[REG_R11]);
    registers.r12 = static_cast<std::uint64_t>(gregs[REG_R12]);
    registers.r13 = static_cast<std::uint64_t>(gregs[REG_R13]);
    registers.r14 = static_cast<std::uint64_t>(gregs[REG_R14]);
    registers.r15 = static_cast<std::uint64_t>(gregs[REG_R15]);
    registers.rip = static_cast<std::uint64_t>(gregs[REG_RIP]);
    // May be null, in which case the floating-point state stays zero. Only the 512-byte FXSAVE
    // part is copied, not any extended state behind it.
    if (context.uc_mcontext.fpregs) {
        copyBytes(registers.fltSave, context.uc_mcontext.fpregs, sizeof registers.fltSave);
        registers.mxCsr = context.uc_mcontext.fpregs->mxcsr;
    }
    const std::uint32_t contextRva = out.append(&registers, sizeof registers);
    const md::LocationDescriptor contextLocation{sizeof registers, contextRva};

    // The stack from just below the stack pointer (the red zone) to the end of
    // its mapping. After a stack overflow the pointer lies in the guard gap
    // below the mapping.
    const ProcMaps maps(maps_.get(), mapsLength_);
    const std::uint64_t sp = registers.rsp;
    md::MemoryDescriptor stack;
    zero(stack);
    MapsEntry mapping;
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    if (maps.find(sp, mapping)) {
        // Near the bottom of the mapping the range starts at the mapping itself, so it does not
        // reach into memory below.
        low = sp > mapping.start + redZoneBytes ? sp - redZoneBytes : mapping.start;
        // The whole mapping is taken when the pointer lies at most 64 KiB below it: a pointer 8
        // bytes under the start still finds its stack.
        high = mapping.end;
    } else if (maps.findAbove(sp, mapping) && mapping.start - sp <= 65536) {
        low = mapping.start;
        high = mapping.end;
    }
    // The cut is made at the high end, because the stack grows down and the newest calls lie at
    // the low one.
    if (high > low + maxStackBytes)
        high = low + maxStackBytes;
    if (high > low) {
        stack.startOfMemoryRange = low;
        stack.memory.dataSize = static_cast<std::uint32_t>(high - low);
        stack.memory.rva = out.reserve(high - low);
        out.putMemory(stack.memory.rva, low, high - low);
    }

    const std::uint32_t tid = static_cast<std::uint32_t>(RawIo::tid());
    struct {
        std::uint32_t count;
        md::Thread thread;
    } __attribute__((packed)) threads;
    zero(threads);
    threads.count = 1;
    threads.thread.threadId = tid;
    // The memory list below gets this same descriptor, so the stack bytes are in the file once.
    // When no stack was found it is all zeros.
    threads.thread.stack = stack;
    threads.thread.threadContext = contextLocation;
    addStream(md::threadList, out.append(&threads, sizeof threads), sizeof threads);

    md::ExceptionStream exception;
    zero(exception);
    exception.threadId = tid;
    exception.exceptionRecord.exceptionCode = signal > 0 ? static_cast<std::uint32_t>(signal) : dumpRequested;
    if (info) {
        exception.exceptionRecord.exceptionFlags = static_cast<std::uint32_t>(info->si_code);
        exception.exceptionRecord.exceptionAddress = reinterpret_cast<std::uint64_t>(info->si_addr);
    }
    exception.threadContext = contextLocation;
    addStream(md::exception, out.append(&exception, sizeof exception), sizeof exception);

    std::uint32_t moduleListSize = 0;
    const std::uint32_t moduleListRva = writeModuleList(out, moduleListSize);
    addStream(md::moduleList, moduleListRva, moduleListSize);

    struct {
        std::uint32_t count;
        md::MemoryDescriptor range;
    } __attribute__((packed)) memory;
    zero(memory);
    memory.count = stack.memory.dataSize > 0 ? 1 : 0;
    memory.range = stack;
    // With a stack the stream is 4 + 16 = 20 bytes; without one only the zero count is written.
    const std::uint32_t memorySize = 4 + memory.count * sizeof(md::MemoryDescriptor);
    addStream(md::memoryList, out.append(&memory, memorySize), memorySize);

    addStream(md::linuxMaps, out.append(maps_.get(), mapsLength_), static_cast<std::uint32_t>(mapsLength_));

    const int status = RawIo::openRead("/proc/self/status");
    // If the file cannot be opened, the stream is still listed with size 0.
    md::LocationDescriptor statusText{0, out.reserve(0)};
    if (status >= 0) {
        statusText = out.appendFile(status);
        RawIo::close(status);
    }
    addStream(md::linuxProcStatus, statusText.rva, statusText.dataSize);

    md::Header header;
    zero(header);
    header.signature = md::signature;
    header.version = md::version;
    header.numberOfStreams = stream;
    header.streamDirectoryRva = directoryRva;
    header.timeDateStamp = static_cast<std::uint32_t>(RawIo::secondsSinceEpoch());
    // Written last, when the number of streams and their places are known; until then the reserved
    // start of the file carries no signature.
    out.put(headerRva, &header, sizeof header);
    out.put(directoryRva, directory, sizeof directory);
    return out.ok();
}

} // namespace Platform::Crash

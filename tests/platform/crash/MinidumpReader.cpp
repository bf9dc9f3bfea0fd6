/*
 * Holds a whole minidump in memory and decodes it on demand. A query finds its stream's directory
 * entry by type number, follows the file offset stored there and reads fields at fixed positions.
 * Every field read goes through one bounds-checked copy, so damaged offsets end in
 * std::out_of_range, while a stream that is absent gives an empty vector or nullopt. The queries
 * rely on a load that returned true, because they take the stream count and directory position
 * from the header without checking them again.
 */
#include "MinidumpReader.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace lumora::test {

namespace {
constexpr std::uint32_t threadListStream = 3;
constexpr std::uint32_t moduleListStream = 4;
constexpr std::uint32_t memoryListStream = 5;
constexpr std::uint32_t exceptionStream = 6;
constexpr std::uint32_t systemInfoStream = 7;
// Distances between neighbouring records in the file's arrays. An array follows a 4-byte count, so
// thread 2 (counting from 0) starts 4 + 2 * 48 = 100 bytes into its stream.
constexpr std::size_t threadSize = 48;
constexpr std::size_t moduleSize = 108;
constexpr std::size_t memoryDescriptorSize = 16;
// Positions inside the x86-64 context record; they do not hold for a dump of another architecture.
constexpr std::size_t contextRspOffset = 152;
constexpr std::size_t contextRipOffset = 248;
constexpr std::size_t contextFlagsOffset = 48;
} // namespace

bool MinidumpReader::load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Replaces what an earlier load read. A file that cannot be opened gives no bytes and is
    // rejected by the header check below.
    data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // The size test comes first because at() would throw on a shorter file. The number is the
    // bytes "MDMP" read as a little-endian integer.
    if (!has(0, 32) || at<std::uint32_t>(0) != 0x504d444d) {
        error_ = "no MDMP header";
        return false;
    }
    const auto count = at<std::uint32_t>(8);
    const auto directory = at<std::uint32_t>(12);
    // The count is widened before the multiplication: 0x40000000 entries of 12 bytes would wrap to
    // 0 in 32 bits and pass. Only the directory is checked here; the streams are checked when they
    // are read.
    if (!has(directory, std::size_t{count} * 12)) {
        error_ = "directory outside the file";
        return false;
    }
    return true;
}

template <typename T>
T MinidumpReader::at(std::size_t offset) const
{
    if (!has(offset, sizeof(T)))
        throw std::out_of_range("minidump read past the end at " + std::to_string(offset));
    T value;
    // Fields may lie at unaligned offsets, so the bytes are copied instead of read through a cast
    // pointer. They are taken in the host's byte order.
    std::memcpy(&value, data_.data() + offset, sizeof value);
    return value;
}

bool MinidumpReader::has(std::size_t offset, std::size_t size) const
{
    // Subtracting avoids the overflow that offset + size could have, and the first test keeps the
    // subtraction from wrapping. With 100 bytes of data, offset 96 and size 8 fail because only 4
    // remain.
    return offset <= data_.size() && size <= data_.size() - offset;
}

std::uint32_t MinidumpReader::version() const
{
    return at<std::uint32_t>(4);
}

std::vector<std::uint32_t> MinidumpReader::streamTypes() const
{
    std::vector<std::uint32_t> types;
    const auto count = at<std::uint32_t>(8);
    const auto directory = at<std::uint32_t>(12);
    // Directory order is kept, and so are repeated types.
    for (std::uint32_t i = 0; i < count; ++i)
        types.push_back(at<std::uint32_t>(directory + i * 12));
    return types;
}

std::optional<std::string> MinidumpReader::stream(std::uint32_t type) const
{
    const auto count = at<std::uint32_t>(8);
    const auto directory = at<std::uint32_t>(12);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = directory + i * 12;
        if (at<std::uint32_t>(entry) != type)
            continue;
        const auto size = at<std::uint32_t>(entry + 4);
        const auto rva = at<std::uint32_t>(entry + 8);
        // Checked explicitly because substr would quietly shorten a stream that runs past the end.
        if (!has(rva, size))
            throw std::out_of_range("stream outside the file");
        return data_.substr(rva, size);
    }
    return std::nullopt;
}

std::string MinidumpReader::utf16String(std::uint32_t rva) const
{
    // The length prefix counts bytes, not characters: "ab" is stored as 4, with its units at rva +
    // 4 and rva + 6.
    const auto bytes = at<std::uint32_t>(rva);
    std::u16string units;
    for (std::uint32_t i = 0; i < bytes / 2; ++i)
        units += static_cast<char16_t>(at<std::uint16_t>(rva + 4 + i * 2));
    std::string text;
    for (std::size_t i = 0; i < units.size(); ++i) {
        std::uint32_t c = units[i];
        // Joins a surrogate pair and skips its second unit: d83d de00 becomes 0x10000 + 0xf400 +
        // 0x200 = 0x1f600. A high surrogate that ends the string stays as it is and takes the
        // three-byte form.
        if (c >= 0xd800 && c < 0xdc00 && i + 1 < units.size())
            c = 0x10000 + ((c - 0xd800) << 10) + (units[++i] - 0xdc00);
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else if (c < 0x800) {
            // Shifts bind tighter than & and |. For 0xe9 the two bytes are 0xc0 | 3 = c3 and 0x80
            // | 0x29 = a9.
            text += static_cast<char>(0xc0 | c >> 6);
            text += static_cast<char>(0x80 | (c & 0x3f));
        } else if (c < 0x10000) {
            text += static_cast<char>(0xe0 | c >> 12);
            text += static_cast<char>(0x80 | (c >> 6 & 0x3f));
            text += static_cast<char>(0x80 | (c & 0x3f));
        } else {
            text += static_cast<char>(0xf0 | c >> 18);
            text += static_cast<char>(0x80 | (c >> 12 & 0x3f));
            text += static_cast<char>(0x80 | (c >> 6 & 0x3f));
            text += static_cast<char>(0x80 | (c & 0x3f));
        }
    }
    return text;
}

// Gives only the position of the first match, not its size, so callers are held to the end of the
// file, not to the end of the stream.
std::optional<std::uint32_t> MinidumpReader::streamRva(std::uint32_t type) const
{
    const auto count = at<std::uint32_t>(8);
    const auto directory = at<std::uint32_t>(12);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (at<std::uint32_t>(directory + i * 12) == type)
            return at<std::uint32_t>(directory + i * 12 + 8);
    }
    return std::nullopt;
}

std::vector<MinidumpReader::Thread> MinidumpReader::threads() const
{
    std::vector<Thread> result;
    const auto found = streamRva(threadListStream);
    if (!found)
        return result;
    const auto rva = *found;
    const auto count = at<std::uint32_t>(rva);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t t = rva + 4 + i * threadSize;
        Thread thread;
        thread.id = at<std::uint32_t>(t);
        thread.stackStart = at<std::uint64_t>(t + 24);
        thread.stackSize = at<std::uint32_t>(t + 32);
        thread.contextSize = at<std::uint32_t>(t + 40);
        // The registers lie outside the thread record, at an offset counted from the start of the
        // file. Reading rip needs 248 + 8 = 256 bytes there, whatever contextSize says.
        const auto context = at<std::uint32_t>(t + 44);
        thread.contextFlags = at<std::uint32_t>(context + contextFlagsOffset);
        thread.rsp = at<std::uint64_t>(context + contextRspOffset);
        thread.rip = at<std::uint64_t>(context + contextRipOffset);
        result.push_back(thread);
    }
    return result;
}

std::optional<MinidumpReader::Exception> MinidumpReader::exception() const
{
    const auto found = streamRva(exceptionStream);
    if (!found)
        return std::nullopt;
    const auto rva = *found;
    Exception exception;
    exception.threadId = at<std::uint32_t>(rva);
    exception.code = at<std::uint32_t>(rva + 8);
    exception.address = at<std::uint64_t>(rva + 24);
    // The context's size follows the exception record, which starts at 8 and takes 32 bytes plus
    // 15 parameters of 8: 8 + 32 + 120 = 160.
    exception.contextSize = at<std::uint32_t>(rva + 160);
    return exception;
}

std::vector<MinidumpReader::Range> MinidumpReader::memoryRanges() const
{
    std::vector<Range> result;
    const auto found = streamRva(memoryListStream);
    if (!found)
        return result;
    const auto rva = *found;
    const auto count = at<std::uint32_t>(rva);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t d = rva + 4 + i * memoryDescriptorSize;
        const auto size = at<std::uint32_t>(d + 8);
        // The descriptor's first field is an address in the dumped process; the bytes themselves
        // are at this file offset and must all be present.
        if (!has(at<std::uint32_t>(d + 12), size))
            throw std::out_of_range("memory range outside the file");
        result.push_back(Range{at<std::uint64_t>(d), size});
    }
    return result;
}

std::vector<MinidumpReader::Module> MinidumpReader::modules() const
{
    std::vector<Module> result;
    const auto found = streamRva(moduleListStream);
    if (!found)
        return result;
    const auto rva = *found;
    const auto count = at<std::uint32_t>(rva);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t m = rva + 4 + i * moduleSize;
        Module module;
        module.base = at<std::uint64_t>(m);
        module.size = at<std::uint32_t>(m + 8);
        module.name = utf16String(at<std::uint32_t>(m + 20));
        const auto cvSize = at<std::uint32_t>(m + 76);
        const auto cvRva = at<std::uint32_t>(m + 80);
        // Without room for a signature, the signature stays 0 and the build id empty.
        if (cvSize >= 4) {
            module.codeViewSignature = at<std::uint32_t>(cvRva);
            static const char digits[] = "0123456789abcdef";
            // All bytes after the signature form the id, in file order with two digits each: a
            // record of 24 bytes gives 40 digits, and 0x0f gives "0f".
            for (std::uint32_t b = 4; b < cvSize; ++b) {
                const auto byte = at<std::uint8_t>(cvRva + b);
                module.buildId += digits[byte >> 4];
                module.buildId += digits[byte & 0xf];
            }
        }
        result.push_back(module);
    }
    return result;
}

std::optional<MinidumpReader::SystemInfo> MinidumpReader::systemInfo() const
{
    const auto found = streamRva(systemInfoStream);
    if (!found)
        return std::nullopt;
    const auto rva = *found;
    SystemInfo info;
    info.architecture = at<std::uint16_t>(rva);
    info.processors = at<std::uint8_t>(rva + 6);
    info.platform = at<std::uint32_t>(rva + 20);
    info.version = utf16String(at<std::uint32_t>(rva + 24));
    return info;
}

} // namespace lumora::test

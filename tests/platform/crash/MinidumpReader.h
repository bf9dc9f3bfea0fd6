#pragma once

// A small reader of minidump files for the tests, written from the format's
// documentation and independent of the writer: it reads fields at their
// offsets.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumora::test {

class MinidumpReader {
public:
    struct Thread {
        std::uint32_t id = 0;
        std::uint64_t stackStart = 0;
        std::uint32_t stackSize = 0;
        std::uint32_t contextSize = 0;
        std::uint32_t contextFlags = 0;
        std::uint64_t rsp = 0;
        std::uint64_t rip = 0;
    };
    struct Exception {
        std::uint32_t threadId = 0;
        std::uint32_t code = 0;
        std::uint64_t address = 0;
        std::uint32_t contextSize = 0;
    };
    struct Range {
        std::uint64_t start = 0;
        std::uint64_t size = 0;
    };
    struct Module {
        std::uint64_t base = 0;
        std::uint32_t size = 0;
        std::string name;
        std::uint32_t codeViewSignature = 0;
        std::string buildId; // lower-case hex
    };
    struct SystemInfo {
        std::uint16_t architecture = 0;
        std::uint32_t platform = 0;
        std::uint8_t processors = 0;
        std::string version;
    };

    // Reads the file; false when it is not a minidump.
    bool load(const std::string& path);
    const std::string& error() const { return error_; }

    std::uint32_t version() const;
    std::vector<std::uint32_t> streamTypes() const;
    // The bytes of the first stream of that type.
    std::optional<std::string> stream(std::uint32_t type) const;

    std::vector<Thread> threads() const;
    std::optional<Exception> exception() const;
    std::vector<Range> memoryRanges() const;
    std::vector<Module> modules() const;
    std::optional<SystemInfo> systemInfo() const;

private:
    template <typename T>
    T at(std::size_t offset) const;
    std::optional<std::uint32_t> streamRva(std::uint32_t type) const;
    std::string utf16String(std::uint32_t rva) const;
    bool has(std::size_t offset, std::size_t size) const;

    std::string data_;
    std::string error_;
};

} // namespace lumora::test

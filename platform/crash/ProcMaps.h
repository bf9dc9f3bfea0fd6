#pragma once

#include <cstddef>
#include <cstdint>

namespace Platform::Crash {

// One line of /proc/<pid>/maps.
struct MapsEntry {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    std::uint64_t offset = 0;
    bool readable = false;
    const char* path = nullptr; // not terminated; empty for anonymous memory
    std::size_t pathLength = 0;
};

// Reads the text of /proc/<pid>/maps in place; safe in a signal handler. A
// last line without its line end (a truncated text) is not an entry.
class ProcMaps {
public:
    ProcMaps(const char* text, std::size_t length);

    // The entry at cursor (0 for the first one), moving cursor past it;
    // false at the end.
    bool next(std::size_t& cursor, MapsEntry& entry) const;
    // The entry that holds address.
    bool find(std::uint64_t address, MapsEntry& entry) const;
    // The lowest entry that starts above address.
    bool findAbove(std::uint64_t address, MapsEntry& entry) const;
    // True when [address, address + size) lies in readable entries that
    // follow each other without a gap.
    bool isReadable(std::uint64_t address, std::uint64_t size) const;

private:
    const char* text_;
    std::size_t length_;
};

} // namespace Platform::Crash

/*
 * Walks the text of a maps listing in place and allocates nothing, so an entry's path points into
 * the caller's text and lives no longer than it. The caller's cursor is the only state of a walk;
 * next takes one line at a time and skips lines that do not parse. The lookups build on it and
 * start again at the first line, so each one costs a pass over the text.
 */
#include "platform/crash/ProcMaps.h"

namespace Platform::Crash {

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads hex digits at p up to end; false when there is none.
bool readHex(const char*& p, const char* end, std::uint64_t& value)
{
    // Digits shift in from the right, so past sixteen of them the highest drop out without an
    // error.
    value = 0;
    const char* begin = p;
    for (int digit; p < end && (digit = hexDigit(*p)) >= 0; ++p)
        value = value << 4 | static_cast<std::uint64_t>(digit);
    return p != begin;
}

bool skip(const char*& p, const char* end, char c)
{
    if (p >= end || *p != c)
        return false;
    ++p;
    return true;
}

void skipField(const char*& p, const char* end)
{
    while (p < end && *p != ' ')
        ++p;
}

void skipSpaces(const char*& p, const char* end)
{
    while (p < end && *p == ' ')
        ++p;
}

bool parseLine(const char* p, const char* end, MapsEntry& entry)
{
    // Fields left by an earlier line are cleared first. For "1000-3000 r-xp 00000200 08:01 42
    // /lib/a" this gives start 0x1000, end 0x3000, readable, offset 0x200 and the path "/lib/a".
    entry = MapsEntry{};
    if (!readHex(p, end, entry.start) || !skip(p, end, '-') || !readHex(p, end, entry.end) || !skip(p, end, ' '))
        return false;
    // Four permission characters and the space after them must be there before p[0] is read and p
    // moves by four.
    if (end - p < 5)
        return false;
    entry.readable = p[0] == 'r';
    p += 4;
    if (!skip(p, end, ' ') || !readHex(p, end, entry.offset) || !skip(p, end, ' '))
        return false;
    skipField(p, end); // device
    skipSpaces(p, end);
    skipField(p, end); // inode
    skipSpaces(p, end);
    entry.path = p;
    entry.pathLength = static_cast<std::size_t>(end - p);
    return entry.start < entry.end;
}

} // namespace

ProcMaps::ProcMaps(const char* text, std::size_t length)
    : text_(text)
    , length_(length)
{
}

bool ProcMaps::next(std::size_t& cursor, MapsEntry& entry) const
{
    while (cursor < length_) {
        const char* line = text_ + cursor;
        const char* end = line;
        const char* const textEnd = text_ + length_;
        while (end < textEnd && *end != '\n')
            ++end;
        if (end == textEnd)
            return false;
        cursor = static_cast<std::size_t>(end - text_) + 1;
        if (parseLine(line, end, entry))
            return true;
    }
    return false;
}

bool ProcMaps::find(std::uint64_t address, MapsEntry& entry) const
{
    std::size_t cursor = 0;
    while (next(cursor, entry)) {
        if (address >= entry.start && address < entry.end)
            return true;
    }
    return false;
}

bool ProcMaps::findAbove(std::uint64_t address, MapsEntry& entry) const
{
    bool found = false;
    MapsEntry candidate;
    std::size_t cursor = 0;
    while (next(cursor, candidate)) {
        // Compares starts instead of taking the first match, so the result does not depend on the
        // order of the lines.
        if (candidate.start > address && (!found || candidate.start < entry.start)) {
            entry = candidate;
            found = true;
        }
    }
    return found;
}

bool ProcMaps::isReadable(std::uint64_t address, std::uint64_t size) const
{
    // The second test catches a range that wraps past the top of the address space.
    if (size == 0 || address + size < address)
        return false;
    const std::uint64_t end = address + size;
    MapsEntry entry;
    while (address < end) {
        if (!find(address, entry) || !entry.readable)
            return false;
        // Moves on by at least one byte, since find answers only entries ending above address.
        // With entries 0x1000-0x2000 and 0x2000-0x3000, a query for 0x1000 bytes at 0x1800 steps
        // to 0x2000, then 0x3000, and passes its end 0x2800.
        address = entry.end;
    }
    return true;
}

} // namespace Platform::Crash

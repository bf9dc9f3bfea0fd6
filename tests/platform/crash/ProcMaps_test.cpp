/*
 * Feeds a fixed memory map text through the parser and checks stepping over its lines, looking up
 * addresses and testing ranges for readability. Each test builds its own reader over the same
 * constant text, so the tests depend on no order. The position of a walk is kept by the caller,
 * while lookups need no earlier call.
 */
#include "platform/crash/ProcMaps.h"

#include <gtest/gtest.h>

#include <string>

using Platform::Crash::MapsEntry;
using Platform::Crash::ProcMaps;

namespace {

// The last line has no newline, so it counts as cut off: a walk gives five entries of the six
// lines.
const std::string text = "00400000-00452000 r-xp 00000000 08:02 173521      /usr/bin/with space\n"
                         "00651000-00652000 rw-p 00051000 08:02 173521      /usr/bin/with space\n"
                         "00652000-00655000 ---p 00000000 00:00 0 \n"
                         "00655000-00656000 rw-p 00000000 00:00 0\n"
                         "7ffc0000-7ffc2000 rw-p 00000000 00:00 0                          [stack]\n"
                         "7ffd0000-7ffd1000 r--p 00000000 00:00 0   truncated";

std::string pathOf(const MapsEntry& entry)
{
    return std::string(entry.path, entry.pathLength);
}

TEST(ProcMaps, ReadsEveryCompleteLine)
{
    const ProcMaps maps(text.data(), text.size());
    std::size_t cursor = 0;
    MapsEntry entry;
    std::vector<std::string> paths;
    while (maps.next(cursor, entry))
        paths.push_back(pathOf(entry));
    EXPECT_EQ(paths, (std::vector<std::string>{"/usr/bin/with space", "/usr/bin/with space", "", "", "[stack]"}));

    // Setting the cursor back to 0 starts the walk again on the same reader.
    cursor = 0;
    ASSERT_TRUE(maps.next(cursor, entry));
    EXPECT_EQ(entry.start, 0x400000u);
    EXPECT_EQ(entry.end, 0x452000u);
    EXPECT_EQ(entry.offset, 0u);
    EXPECT_TRUE(entry.readable);
    ASSERT_TRUE(maps.next(cursor, entry));
    EXPECT_EQ(entry.offset, 0x51000u);
    ASSERT_TRUE(maps.next(cursor, entry));
    EXPECT_FALSE(entry.readable);
}

TEST(ProcMaps, FindsTheEntryOfAnAddressAndTheOneAbove)
{
    const ProcMaps maps(text.data(), text.size());
    MapsEntry entry;
    ASSERT_TRUE(maps.find(0x7ffc1000, entry));
    EXPECT_EQ(pathOf(entry), "[stack]");
    // One below the stack's start, 0x7ffc0000, and in no entry.
    EXPECT_FALSE(maps.find(0x7ffbffff, entry));
    ASSERT_TRUE(maps.findAbove(0x7ffbf000, entry));
    EXPECT_EQ(entry.start, 0x7ffc0000u);
    // Above means strictly above: the entry starting at the address itself does not count, nor
    // does the truncated line.
    EXPECT_FALSE(maps.findAbove(0x7ffc0000, entry));
}

TEST(ProcMaps, ReadableRangesMustBeReadableWithoutGaps)
{
    struct Case {
        std::uint64_t address;
        std::uint64_t size;
        bool readable;
    };
    const ProcMaps maps(text.data(), text.size());
    // Ends are exclusive: 0x651000 + 0x1000 stops exactly at 0x652000 and passes, while 0x451ff0 +
    // 32 goes 16 bytes past 0x452000. From 0x651800 the range enters the ---p entry. A size of 0
    // is not readable, and the last sum wraps around to 0xb.
    for (const Case& c : {Case{0x400000, 64, true}, Case{0x451ff0, 32, false}, Case{0x651000, 0x1000, true},
             Case{0x651800, 0x1000, false}, Case{0x655000, 0x800, true}, Case{0x7ffd0000, 4, false},
             Case{0x400000, 0, false}, Case{~std::uint64_t{0} - 4, 16, false}})
        EXPECT_EQ(maps.isReadable(c.address, c.size), c.readable) << std::hex << c.address << " + " << c.size;
}

} // namespace

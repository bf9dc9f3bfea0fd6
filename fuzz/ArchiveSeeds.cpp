// Writes the seed corpus of the archive harness into the folder given as the
// one argument: valid and hostile archives of both kinds.

#include "ArchiveWriter.h"

#include <boost/filesystem/operations.hpp>

#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = boost::filesystem;
using lumora::test::ArchiveCompression;
using lumora::test::ArchiveEntry;
using Kind = lumora::test::ArchiveEntry::Kind;

namespace {

// Turns a table of named entry lists into one zip and one 7z each, then adds archives the table
// cannot describe: a pair with a flipped byte and a zip with an overlong name. The exit code is 2
// for a wrong argument count, 1 after an exception and 0 once everything is written.
struct Seed {
    std::string name;
    std::vector<ArchiveEntry> entries;
    ArchiveCompression compression;
};

std::vector<Seed> seeds()
{
    const std::vector<ArchiveEntry> tree {
        { "app/", "", Kind::Folder, 0755 },
        { "app/lumora", "#!/bin/sh\n", Kind::File, 0755 },
        { "app/lib/data.txt", std::string(3000, 'd'), Kind::File, 0666 },
        { "app/empty", "", Kind::File, 0644 },
    };
    // Listed ahead of the bad entry, so an extractor has already handled a good file when it meets
    // the bad one.
    const ArchiveEntry companion { "companion-with-a-long-name.txt", "fine" };
    // Order matters in the last seeds: "link" precedes "link/x", so following the link would lead
    // to /etc/passwd/x, and the file "blocker" takes the name that "blocker/sub/" then needs as a
    // folder.
    return {
        { "tree-stored", tree, ArchiveCompression::Store },
        { "tree-compressed", tree, ArchiveCompression::Compress },
        { "empty", {}, ArchiveCompression::Store },
        { "climb", { companion, { "../evil.txt", "evil" } }, ArchiveCompression::Store },
        { "climb-backslash", { companion, { "a\\..\\..\\evil.txt", "evil" } }, ArchiveCompression::Store },
        { "absolute", { companion, { "/tmp/lumora-fuzz-absolute.txt", "evil" } }, ArchiveCompression::Store },
        { "drive", { companion, { "C:\\evil.txt", "evil" } }, ArchiveCompression::Store },
        { "empty-name", { companion, { "", "evil" } }, ArchiveCompression::Store },
        { "symlink", { { "link", "/etc/passwd", Kind::Symlink, 0777 }, { "link/x", "evil" } }, ArchiveCompression::Store },
        { "fifo", { { "pipe", "", Kind::Fifo, 0644 } }, ArchiveCompression::Store },
        { "blocked-folder", { { "blocker", "x" }, { "blocker/sub/", "", Kind::Folder, 0755 } }, ArchiveCompression::Store },
    };
}

// The archive with one byte of its last entry's data changed.
void damage(const fs::path& file, const std::string& data)
{
    std::ifstream in(file.string(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // Finds the payload only where it lies uncompressed in the archive; otherwise the bytes go
    // back unchanged. The flip turns the leading 'p' (0x70) into 'q' (0x71) and keeps the length,
    // so offsets still fit while the stored checksum no longer does.
    const auto at = bytes.rfind(data);
    if (at != std::string::npos)
        bytes[at] ^= 0x01;
    std::ofstream(file.string(), std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " <folder>\n";
        return 2;
    }
    const fs::path folder(argv[1]);
    try {
        fs::create_directories(folder);
        for (const auto& seed : seeds()) {
            // The name becomes the file stem, so it must be unique and differ from "damaged" and
            // "long-name", which are written below.
            lumora::test::writeZip(folder / (seed.name + ".zip"), seed.entries, seed.compression);
            lumora::test::write7z(folder / (seed.name + ".7z"), seed.entries, seed.compression);
        }
        const std::vector<ArchiveEntry> damaged { { "data.txt", "payload that gets one byte changed" } };
        lumora::test::writeZip(folder / "damaged.zip", damaged);
        lumora::test::write7z(folder / "damaged.7z", damaged);
        damage(folder / "damaged.zip", damaged.front().data);
        damage(folder / "damaged.7z", damaged.front().data);
        // 1100 bytes still fit the 16-bit name length of a zip header.
        lumora::test::writeZip(folder / "long-name.zip", { { std::string(1100, 'n'), "evil" } });
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}

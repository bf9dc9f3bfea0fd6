#pragma once

#include <boost/filesystem/path.hpp>

#include <string>
#include <vector>

// Writes zip and 7z archives for the extraction tests and the fuzz seeds.
namespace lumora::test {

struct ArchiveEntry {
    enum class Kind { File, Folder, Symlink, Fifo };

    std::string name;      // stored as given, byte for byte
    std::string data;      // a file's content or a link's target
    Kind kind = Kind::File;
    unsigned mode = 0644;  // permission bits, set-id bits included
    bool utf8Name = true;  // zip: general-purpose flag bit 11
};

enum class ArchiveCompression { Store, Compress };

// Zip through minizip: a Unix "version made by", the Unix type and mode in the
// high half of the external attributes. Throws std::runtime_error.
void writeZip(const boost::filesystem::path& file, const std::vector<ArchiveEntry>& entries,
    ArchiveCompression compression = ArchiveCompression::Store);

// 7z through libarchive's writer; names are taken as UTF-8. Throws
// std::runtime_error.
void write7z(const boost::filesystem::path& file, const std::vector<ArchiveEntry>& entries,
    ArchiveCompression compression = ArchiveCompression::Store);

} // namespace lumora::test

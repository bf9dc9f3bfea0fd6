/*
 * Turns a list of entries into a zip through minizip or a 7z through libarchive. Both writers open
 * the output, add the entries in the order given and then finish the archive, and a failure on the
 * way is thrown as std::runtime_error. They share the mapping from entry kind to Unix type bits.
 * Zip takes one more pass after closing, which puts NUL bytes back into names that minizip could
 * only take as C strings.
 */
#include "ArchiveWriter.h"

#include "lumora/Utf8ThreadLocale.h"

#include <archive.h>
#include <archive_entry.h>
#include <minizip/zip.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace lumora::test {

namespace {

unsigned typeBits(ArchiveEntry::Kind kind)
{
    switch (kind) {
    case ArchiveEntry::Kind::File: return S_IFREG;
    case ArchiveEntry::Kind::Folder: return S_IFDIR;
    case ArchiveEntry::Kind::Symlink: return S_IFLNK;
    case ArchiveEntry::Kind::Fifo: return S_IFIFO;
    }
    // Reached only by a value outside the enumeration, which then counts as a regular file.
    return S_IFREG;
}

constexpr int unixHost = 3;
constexpr int zipVersion = 20;
constexpr unsigned long utf8NameFlag = 0x800;

// minizip takes names as C strings: a NUL goes in as this byte and is put
// back into the finished file's headers.
constexpr char nulStandIn = '\x01';

std::string zipWrittenName(const std::string& name)
{
    std::string written = name;
    for (char& c : written) {
        if (c == '\0')
            c = nulStandIn;
    }
    return written;
}

void restoreNulNames(const boost::filesystem::path& file, const std::vector<ArchiveEntry>& entries)
{
    std::string bytes;
    {
        std::ifstream in(file.string(), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool changed = false;
    for (const auto& entry : entries) {
        if (entry.name.find('\0') == std::string::npos)
            continue;
        const std::string written = zipWrittenName(entry.name);
        for (std::size_t at = bytes.find(written); at != std::string::npos; at = bytes.find(written, at + written.size())) {
            bytes.replace(at, written.size(), entry.name);
            changed = true;
        }
    }
    // Without a NUL in a name the file stays exactly as minizip wrote it.
    if (!changed)
        return;
    std::ofstream out(file.string(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("zip: cannot rewrite " + file.string());
}

void addZipEntry(zipFile zip, const ArchiveEntry& entry, ArchiveCompression compression)
{
    zip_fileinfo info {};
    // The type and mode go in the upper 16 bits: a file with mode 0644 is 0100644 octal, 0x81A4,
    // and becomes 0x81A40000. The mask keeps the set-id and sticky bits but stops a stray mode bit
    // from changing the type.
    info.external_fa = static_cast<uLong>(typeBits(entry.kind) | (entry.mode & 07777)) << 16;
    const bool hasData = entry.kind == ArchiveEntry::Kind::File || entry.kind == ArchiveEntry::Kind::Symlink;
    // Method 0 is "stored". Folders and fifos have no data, so they are stored even when
    // compression is asked for.
    const int method = compression == ArchiveCompression::Compress && hasData ? Z_DEFLATED : 0;
    if (zipOpenNewFileInZip4_64(zip, zipWrittenName(entry.name).c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
            Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
            (unixHost << 8) | zipVersion, entry.utf8Name ? utf8NameFlag : 0, 0)
        != ZIP_OK)
        throw std::runtime_error("zip: cannot add " + entry.name);
    // A link's target is written as the entry's content, which is how Unix zips keep it.
    if (hasData && !entry.data.empty()
        && zipWriteInFileInZip(zip, entry.data.data(), static_cast<unsigned>(entry.data.size())) != ZIP_OK)
        throw std::runtime_error("zip: cannot write " + entry.name);
    if (zipCloseFileInZip(zip) != ZIP_OK)
        throw std::runtime_error("zip: cannot close " + entry.name);
}

struct WriterFree {
    void operator()(struct archive* a) const { archive_write_free(a); }
};
struct EntryFree {
    void operator()(struct archive_entry* e) const { archive_entry_free(e); }
};

// libarchive's statuses are negative when something went wrong, and worse ones are lower:
// ARCHIVE_WARN passes here, ARCHIVE_FAILED and ARCHIVE_FATAL throw.
void check(struct archive* writer, int status, const std::string& what)
{
    if (status < ARCHIVE_WARN)
        throw std::runtime_error("7z: " + what + ": " + (archive_error_string(writer) ? archive_error_string(writer) : "?"));
}

void add7zEntry(struct archive* writer, const ArchiveEntry& entry)
{
    std::unique_ptr<struct archive_entry, EntryFree> header(archive_entry_new());
    archive_entry_set_pathname_utf8(header.get(), entry.name.c_str());
    archive_entry_set_filetype(header.get(), typeBits(entry.kind));
    archive_entry_set_perm(header.get(), entry.mode & 07777);
    if (entry.kind == ArchiveEntry::Kind::Symlink)
        archive_entry_set_symlink(header.get(), entry.data.c_str());
    // Unlike in the zip, a link's target is set on the header above, so only regular files have a
    // size and data.
    const bool hasData = entry.kind == ArchiveEntry::Kind::File;
    archive_entry_set_size(header.get(), hasData ? static_cast<la_int64_t>(entry.data.size()) : 0);
    check(writer, archive_write_header(writer, header.get()), "header of " + entry.name);
    // The call returns a byte count, not a status, so a short or failed write is handed to check()
    // as fatal to make it throw.
    if (hasData && !entry.data.empty()
        && archive_write_data(writer, entry.data.data(), entry.data.size()) != static_cast<la_ssize_t>(entry.data.size()))
        check(writer, ARCHIVE_FATAL, "data of " + entry.name);
}

} // namespace

void writeZip(const boost::filesystem::path& file, const std::vector<ArchiveEntry>& entries, ArchiveCompression compression)
{
    zipFile zip = zipOpen64(file.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        throw std::runtime_error("zip: cannot create " + file.string());
    try {
        for (const auto& entry : entries)
            addZipEntry(zip, entry, compression);
    } catch (...) {
        // minizip's handle has no owner that frees it, so it is closed here before the exception
        // goes on.
        zipClose(zip, nullptr);
        throw;
    }
    // Closing writes the central directory, so the names can be restored only after it.
    if (zipClose(zip, nullptr) != ZIP_OK)
        throw std::runtime_error("zip: cannot finish " + file.string());
    restoreNulNames(file, entries);
}

void write7z(const boost::filesystem::path& file, const std::vector<ArchiveEntry>& entries, ArchiveCompression compression)
{
    // libarchive takes the names in the thread's character set.
    const Utf8ThreadLocale utf8Names;
    std::unique_ptr<struct archive, WriterFree> writer(archive_write_new());
    check(writer.get(), archive_write_set_format_7zip(writer.get()), "format");
    // Format options have to be set before the archive is opened for writing.
    if (compression == ArchiveCompression::Store)
        check(writer.get(), archive_write_set_format_option(writer.get(), "7zip", "compression", "store"), "option");
    check(writer.get(), archive_write_open_filename(writer.get(), file.c_str()), "open " + file.string());
    for (const auto& entry : entries)
        add7zEntry(writer.get(), entry);
    // Closed explicitly because the end of the archive is written here, and the deleter would drop
    // the status of a failure.
    check(writer.get(), archive_write_close(writer.get()), "close");
}

} // namespace lumora::test

/*
 * Extracts a zip archive into a folder through minizip, reporting messages and progress to a
 * delegate that can also cancel. unzip() opens the archive, and Extraction steps through its
 * entries, checking each one's name and type before creating anything for it. Its methods share
 * one handle whose position decides which entry a call refers to, so only run() moves it on. The
 * first non-zero result ends the run, and what has been written by then stays on disk.
 */
#include "lumora/archive/Unzip.h"

#include "archive/EntryName.h"
#include "archive/OutputFile.h"
#include "archive/ZipFileFunctions.h"

#include "lumora/FormatSafe.h"

#include <boost/filesystem/operations.hpp>

#include <minizip/unzip.h>
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

namespace fs = boost::filesystem;

namespace lumora::minizipcxx {

namespace {

// Done must stay zero, since results are tested as conditions and passed on when not zero.
enum Result { Done = 0, EntryException = 1, ZipError = 2, CreateError = 3, OpenError = 4, Cancelled = 5, WriteError = 6 };

// One byte is kept for the terminator, so names of up to 1023 bytes fit; longer ones are refused.
constexpr std::size_t nameBufferSize = 1024;
constexpr std::size_t extraBufferSize = 1024;
constexpr std::size_t copyBufferSize = 8192;
constexpr uLong utf8NameFlag = 0x800;

class ZipReader {
public:
    explicit ZipReader(unzFile file) : file_(file) { }
    ~ZipReader()
    {
        if (file_)
            unzClose(file_);
    }
    // A copy would close the same handle a second time.
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;
    unzFile get() const { return file_; }

private:
    unzFile file_;
};

// Closes the open entry on every way out unless its verdict was asked for.
class OpenEntry {
public:
    explicit OpenEntry(unzFile file) : file_(file) { }
    ~OpenEntry()
    {
        if (file_)
            unzCloseCurrentFile(file_);
    }
    OpenEntry(const OpenEntry&) = delete;
    OpenEntry& operator=(const OpenEntry&) = delete;
    // minizip's verdict, a checksum error among them.
    int close()
    {
        const int result = unzCloseCurrentFile(file_);
        // Cleared so that the destructor does not close the entry again.
        file_ = nullptr;
        return result;
    }

private:
    unzFile file_;
};

// The Unix file type of an entry made on a Unix host, 0 when none is stored.
unsigned unixFileType(const unz_file_info64& info)
{
    // The upper 16 bits hold the Unix mode: 0x81A40000 gives 0100644, whose type part is S_IFREG.
    return (info.external_fa >> 16) & S_IFMT;
}

bool isSupportedType(unsigned type)
{
    // Archives made without Unix modes carry type 0, so that has to pass as well.
    return type == 0 || type == S_IFREG || type == S_IFDIR;
}

unsigned entryMode(const unz_file_info64& info)
{
    const auto attributes = info.external_fa;
    unsigned mode = (attributes >> 16) & 0777u;
    // Without the read-only bit, owner and group gain write, and both can always read. A stored
    // 0755 becomes 0775 and a missing mode 0660; outputMode() then applies the umask, 022 turning
    // them into 0755 and 0640.
    if (!(attributes & 1u)) // the DOS read-only bit
        mode |= 0220u;
    return mode | 0440u;
}

// minizip takes an end record at the very first byte for a missing one, so it
// cannot open an archive without entries: such a file is recognised here.
bool isEmptyZip(const std::string& path)
{
    constexpr std::size_t endRecordSize = 22;
    std::FILE* file = std::fopen(path.c_str(), "rbe");
    if (!file)
        return false;
    // Room for the longest possible archive comment plus one byte. A longer file fills that extra
    // byte, and its size then cannot match a 16-bit comment length.
    std::vector<unsigned char> bytes(endRecordSize + 0xFFFF + 1);
    const std::size_t size = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    // Zip numbers are stored with the low byte first.
    const auto word = [&](std::size_t at) { return bytes[at] | (bytes[at + 1] << 8); };
    // Both entry counts must be zero, and the comment length must account for every byte after the
    // record: a bare 22-byte file needs a length of 0.
    return size >= endRecordSize && std::memcmp(bytes.data(), "PK\x05\x06", 4) == 0 && word(8) == 0 && word(10) == 0
        && static_cast<std::size_t>(word(20)) == size - endRecordSize;
}

std::string errorText(const boost::system::error_code& ec)
{
    return std::string(ec.category().name()) + ":" + std::to_string(ec.value());
}

class Extraction {
public:
    Extraction(UnzipDelegate& delegate, unzFile file, const std::string& targetFolder)
        : delegate_(delegate), file_(file), target_(targetFolder)
    {
    }

    int run()
    {
        unz_global_info64 global {};
        if (const int err = unzGetGlobalInfo64(file_, &global); err != UNZ_OK)
            return zipFailed(err, "unzGetGlobalInfo");
        const ZPOS64_T count = global.number_entry;
        // The index is advanced in the body, because moving on from the last entry would be
        // reported by minizip as an error.
        for (ZPOS64_T i = 0; i < count;) {
            if (const int result = extractEntry())
                return result;
            // Reported before the index advances: four entries give 0, 25, 50 and 75, and then 100
            // unless the delegate cancels.
            delegate_.progress(i * 100.0 / count);
            if (delegate_.isCancelled())
                return Cancelled;
            if (++i == count) {
                delegate_.progress(100.0);
                return Done;
            }
            if (const int err = unzGoToNextFile(file_); err != UNZ_OK)
                return zipFailed(err, "unzGoToNextFile");
        }
        // Reached only when the archive has no entries.
        return Done;
    }

private:
    int extractEntry()
    {
        // Turns a standard exception from an entry into a message and a result, which ends the run
        // like any other failure.
        try {
            return extractCurrent();
        } catch (const std::exception& e) {
            delegate_.message(e.what());
            return EntryException;
        }
    }

    int extractCurrent()
    {
        unz_file_info64 info {};
        std::array<char, nameBufferSize> nameBuffer {};
        std::array<char, extraBufferSize> extra {};
        int err = unzGetCurrentFileInfo64(file_, &info, nameBuffer.data(), nameBuffer.size(), extra.data(), extra.size(), nullptr, 0);
        if (err != UNZ_OK)
            return zipFailed(err, "unzGetCurrentFileInfo");
        // size_filename is the stored length, even when the buffer received only part of the name.
        if (info.size_filename >= nameBuffer.size()) {
            delegate_.message(archive::unsafeNameMessage(decodeName(info, fullName(info))));
            return CreateError;
        }
        // Built with the stored length and not as a C string, so an embedded NUL survives for
        // entryPath() to refuse.
        const std::string name = decodeName(info, std::string(nameBuffer.data(), info.size_filename));
        const auto path = archive::entryPath(target_, name);
        if (!path) {
            delegate_.message(archive::unsafeNameMessage(name));
            return CreateError;
        }
        if (!isSupportedType(unixFileType(info))) {
            delegate_.message(archive::unsupportedTypeMessage(name));
            return CreateError;
        }
        // Folders are told by the trailing separator, not by the stored type, and have no data to
        // open.
        if (archive::namesFolder(name))
            return createFolder(*path);

        if ((err = unzOpenCurrentFilePassword(file_, nullptr)) != UNZ_OK)
            return zipFailed(err, "unzOpenCurrentFilePassword");
        // Takes charge right after the successful open, so every return below closes the entry.
        OpenEntry entry(file_);
        archive::OutputFile output(*path);
        // The parent folder is looked at only after a failed open, which spares the check for most
        // files.
        if (!output.isOpen())
            return retryOpen(entry, *path, info);
        return copyEntry(entry, output, info);
    }

    // The parent folder may have had no entry of its own.
    int retryOpen(OpenEntry& entry, const fs::path& path, const unz_file_info64& info)
    {
        boost::system::error_code ec;
        if (!fs::is_directory(path.parent_path(), ec)) {
            if (const int result = createFolder(path.parent_path()))
                return result;
        }
        // A second attempt is made even if the parent already existed; the entry is still open and
        // unread, so copying starts at its first byte.
        archive::OutputFile output(path);
        if (!output.isOpen()) {
            delegate_.message(formatSafe("can't create file '%1%'", path.string()));
            return CreateError;
        }
        return copyEntry(entry, output, info);
    }

    int copyEntry(OpenEntry& entry, archive::OutputFile& output, const unz_file_info64& info)
    {
        std::array<char, copyBufferSize> buffer;
        for (;;) {
            const int count = unzReadCurrentFile(file_, buffer.data(), buffer.size());
            // Negative counts are minizip error codes, and zero marks the end of the entry.
            if (count < 0)
                return zipFailed(count, "unzReadCurrentFile");
            if (count == 0)
                break;
            if (!output.write(buffer.data(), static_cast<std::size_t>(count)))
                return writeFailed();
        }
        int permissionsError = 0;
        // finish() needs the file still open to set its mode, so close() comes second.
        if (!output.finish(entryMode(info), permissionsError) || !output.close())
            return writeFailed();
        if (permissionsError)
            delegate_.message(archive::permissionsMessage(permissionsError));
        // Asked last, because minizip can judge the checksum only once the data has been read to
        // its end.
        if (const int err = entry.close(); err != UNZ_OK)
            return zipFailed(err, "unzCloseCurrentFile");
        return Done;
    }

    int createFolder(const fs::path& folder)
    {
        boost::system::error_code ec;
        fs::create_directories(folder, ec);
        if (ec) {
            delegate_.message(formatSafe("can't create directory '%1%', error: %2%", folder.string(), errorText(ec)));
            return CreateError;
        }
        return Done;
    }

    // A name too long for the buffer, read whole for the refusal's message.
    std::string fullName(const unz_file_info64& info)
    {
        // The extra byte leaves room for a terminator. If the second read fails, the message shows
        // an empty name.
        std::vector<char> name(info.size_filename + 1);
        unz_file_info64 again {};
        if (unzGetCurrentFileInfo64(file_, &again, name.data(), name.size(), nullptr, 0, nullptr, 0) != UNZ_OK)
            return {};
        return std::string(name.data(), info.size_filename);
    }

    static std::string decodeName(const unz_file_info64& info, const std::string& bytes)
    {
        // Without the flag each byte is taken as one Latin-1 character, so no byte is dropped.
        return (info.flag & utf8NameFlag) ? archive::validUtf8(bytes) : archive::latin1ToUtf8(bytes);
    }

    int zipFailed(int err, const char* call)
    {
        delegate_.message(formatSafe("error %1% with zipfile in %2%", err, call));
        return ZipError;
    }

    int writeFailed()
    {
        delegate_.message("error in writing extracted file");
        return WriteError;
    }

    UnzipDelegate& delegate_;
    // Borrowed: the ZipReader in unzip() closes it after run() has returned.
    unzFile file_;
    fs::path target_;
};

} // namespace

int unzip(UnzipDelegate& delegate, const std::string& archivePath, const std::string& targetFolder)
{
    zlib_filefunc64_def functions = archive::zipFileFunctions();
    const ZipReader reader(unzOpen2_64(archivePath.c_str(), &functions));
    // An archive without entries counts as extracted, with no call to the delegate and no target
    // folder created.
    if (!reader.get())
        return isEmptyZip(archivePath) ? Done : OpenError;
    return Extraction(delegate, reader.get(), targetFolder).run();
}

} // namespace lumora::minizipcxx

/*
 * Extracts a 7z archive into a folder through libarchive, reporting messages and progress to a
 * delegate that can also cancel. extract() opens the file, and Extraction reads it twice: once
 * over the headers to count the entries, then again to write them in archive order. Both passes
 * share one descriptor and rewind it in openReader(), so they must follow one another. The first
 * non-zero result ends the run, and what has been written by then stays on disk.
 */
#include "lumora/archive/LzmaExtract.h"

#include "archive/EntryName.h"
#include "archive/OutputFile.h"

#include "lumora/FormatSafe.h"
#include "lumora/OwnedFd.h"
#include "lumora/Utf8ThreadLocale.h"

#include <boost/filesystem/operations.hpp>

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <memory>
#include <vector>

namespace fs = boost::filesystem;

namespace lumora::lzmacxx {

namespace {

// Done must stay zero: callers test a result as a condition and pass on whatever is not zero.
enum Result { Done = 0, Cancelled = 1, ArchiveError = 2, WriteError = 3, FileSystemError = 5 };

// Reported as the write failure's source line since the first release.
constexpr int writeErrorLine = 195;

struct ArchiveFree {
    void operator()(struct archive* a) const { archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<struct archive, ArchiveFree>;

// Opens a 7z reader over the descriptor from its first byte. False when the
// archive cannot be opened; the reader, when there is one, holds the error.
// libarchive leaves the descriptor open when the reader goes.
bool openReader(int fd, ArchivePtr& reader)
{
    reader.reset();
    // The counting pass leaves the descriptor further on, so each reader has to start by rewinding
    // it.
    if (::lseek(fd, 0, SEEK_SET) != 0)
        return false;
    reader.reset(archive_read_new());
    if (!reader) {
        // headersFailed() takes its code from errno when there is no reader, so one is set here.
        errno = ENOMEM;
        return false;
    }
    // Only the 7z format is enabled, so a file of another format fails to open.
    archive_read_support_format_7zip(reader.get());
    return archive_read_open_fd(reader.get(), fd, 64 * 1024) == ARCHIVE_OK;
}

// Prefers libarchive's UTF-8 form and falls back to the plain name. With neither, the result is
// empty, which entryPath() refuses.
std::string entryName(struct archive_entry* entry)
{
    const char* name = archive_entry_pathname_utf8(entry);
    if (!name)
        name = archive_entry_pathname(entry);
    return archive::validUtf8(name ? name : "");
}

bool isFolder(struct archive_entry* entry)
{
    return archive_entry_filetype(entry) == AE_IFDIR;
}

// libarchive keeps a hard link's target apart from the file type, so the type alone would not
// reveal a link.
bool isSupported(struct archive_entry* entry)
{
    if (archive_entry_hardlink(entry))
        return false;
    const auto type = archive_entry_filetype(entry);
    return type == AE_IFREG || type == AE_IFDIR;
}

class Extraction {
public:
    Extraction(DecodeDelegate& delegate, int fd, const std::string& targetFolder)
        : delegate_(delegate), fd_(fd), target_(targetFolder)
    {
    }

    int run()
    {
        std::size_t count = 0;
        if (!countEntries(count))
            return ArchiveError;
        if (!openReader(fd_, reader_))
            return headersFailed(reader_.get());
        for (std::size_t i = 0;; ++i) {
            struct archive_entry* entry = nullptr;
            const int status = archive_read_next_header(reader_.get(), &entry);
            if (status == ARCHIVE_EOF)
                return Done;
            // libarchive's codes fall as severity grows: an entry that came with a warning is
            // still extracted, and anything lower ends the run.
            if (status < ARCHIVE_WARN)
                return extractFailed();
            if (const int result = writeEntry(entry))
                return result;
            // With four entries the first reports 25 and the last 100. Should the second pass find
            // more entries than were counted, progress stays at 100, and a count of zero is never
            // a divisor.
            delegate_.progress(i < count ? (i + 1) * 100.0 / count : 100.0);
            // Asked once per entry, so a file being written is finished before a cancellation
            // takes effect.
            if (delegate_.isCancelled())
                return Cancelled;
        }
    }

private:
    // The number of entries, read ahead over the headers so that progress is
    // a share of the whole.
    bool countEntries(std::size_t& count)
    {
        ArchivePtr reader;
        if (!openReader(fd_, reader)) {
            headersFailed(reader.get());
            return false;
        }
        struct archive_entry* entry = nullptr;
        int status = ARCHIVE_OK;
        while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK || status == ARCHIVE_WARN)
            ++count;
        // Any end other than the regular end of the archive fails the run before a single entry is
        // written.
        if (status != ARCHIVE_EOF) {
            headersFailed(reader.get());
            return false;
        }
        return true;
    }

    int writeEntry(struct archive_entry* entry)
    {
        // The path and type checks come before any folder or file is created for the entry.
        const std::string name = entryName(entry);
        const auto path = archive::entryPath(target_, name);
        if (!path) {
            delegate_.message(archive::unsafeNameMessage(name));
            return WriteError;
        }
        if (!isSupported(entry)) {
            delegate_.message(archive::unsupportedTypeMessage(name));
            return WriteError;
        }
        if (isFolder(entry))
            return createFolder(*path);
        // Folder entries may come after their files, or not at all.
        boost::system::error_code ec;
        // An error in the query counts as "not a folder"; createFolder() then either succeeds or
        // reports the cause.
        if (!fs::is_directory(path->parent_path(), ec)) {
            if (const int result = createFolder(path->parent_path()))
                return result;
        }
        return writeFile(*path, archive_entry_perm(entry));
    }

    int createFolder(const fs::path& folder)
    {
        boost::system::error_code ec;
        fs::create_directories(folder, ec);
        // A folder that already exists sets no error, so repeated folder entries are harmless.
        if (ec) {
            delegate_.message(ec.message());
            return WriteError;
        }
        return Done;
    }

    int writeFile(const fs::path& path, unsigned mode)
    {
        // The destructor closes the file on the early returns below.
        archive::OutputFile file(path);
        if (!file.isOpen())
            return writeFailed();
        std::vector<char> buffer(64 * 1024);
        for (;;) {
            // A checksum mismatch comes as a warning at the end of the data.
            const la_ssize_t count = archive_read_data(reader_.get(), buffer.data(), buffer.size());
            if (count < 0)
                return extractFailed();
            if (count == 0)
                break;
            if (!file.write(buffer.data(), static_cast<std::size_t>(count)))
                return writeFailed();
        }
        int permissionsError = 0;
        // finish() must come before close(), because it sets the mode through the open descriptor.
        // Either one may be the first to notice that buffered bytes could not be stored.
        if (!file.finish(mode, permissionsError) || !file.close())
            return writeFailed();
        // A mode that could not be set is only reported; the entry still counts as extracted.
        if (permissionsError)
            delegate_.message(archive::permissionsMessage(permissionsError));
        return Done;
    }

    int headersFailed(struct archive* reader)
    {
        // Without a reader the failure came from lseek() or the allocation, and errno describes
        // it.
        const int code = reader ? archive_errno(reader) : errno;
        delegate_.message(formatSafe("Error %1% while openning archive and reading headers in SzArEx_Open", code));
        return ArchiveError;
    }

    int extractFailed()
    {
        delegate_.message(formatSafe("Error %1% while extracting in SzArEx_Extract", archive_errno(reader_.get())));
        return ArchiveError;
    }

    int writeFailed()
    {
        delegate_.message(formatSafe("Write file error, line %1%", writeErrorLine));
        return WriteError;
    }

    DecodeDelegate& delegate_;
    // Borrowed from extract(), which keeps it open until run() has returned.
    int fd_;
    fs::path target_;
    // Reader of the second pass, which extractFailed() asks for the error; countEntries() uses one
    // of its own.
    ArchivePtr reader_;
};

} // namespace

int extract(DecodeDelegate& delegate, const std::string& archivePath, const std::string& targetFolder)
{
    const OwnedFd fd(::open(archivePath.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        delegate.message(formatSafe("Error %1% with 7z file in InFile_Open", errno));
        return ArchiveError;
    }
    try {
        // libarchive gives 7z names in the thread's character set.
        const Utf8ThreadLocale utf8Names;
        // utf8Names is a named local so that it lives until run() has returned and covers every
        // name read.
        return Extraction(delegate, fd.get(), targetFolder).run();
    } catch (const fs::filesystem_error& e) {
        // Only file system exceptions become a result; others, such as a failed allocation, pass
        // to the caller.
        delegate.message(e.what());
        return FileSystemError;
    }
}

} // namespace lumora::lzmacxx

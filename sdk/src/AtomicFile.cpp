#include "lumora/AtomicFile.h"

#include "lumora/ChannelLogger.h"
#include "lumora/FileLock.h"
#include "lumora/Files.h"
#include "lumora/OwnedFd.h"
#include "lumora/Text.h"

#include <boost/filesystem/operations.hpp>
#include <boost/filesystem/path.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = boost::filesystem;

namespace lumora {

namespace {

constexpr int maxNameAttempts = 100;

void report(int* errorOut, int error)
{
    if (errorOut)
        *errorOut = error != 0 ? error : EIO;
}

// Renaming over a folder, device, pipe or socket would replace something
// that is not a file of ours: only a regular file or a link may be replaced.
// Only a look-up that finds no entry (none, or a file on the way, where the
// rename fails the same way) leaves the name free; any other failure leaves
// unknown what stands there, and its errno refuses.
int targetRefusal(const std::string& target)
{
    struct stat status {};
    if (::lstat(target.c_str(), &status) != 0)
        return errno == ENOENT || errno == ENOTDIR ? 0 : (errno != 0 ? errno : EIO);
    if (S_ISREG(status.st_mode) || S_ISLNK(status.st_mode))
        return 0;
    return S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
}

using FileId = std::pair<dev_t, ino_t>;

// The temporaries this process has open: a sweep leaves them alone even
// where their lock cannot be asked. Never destroyed, so that a writer ending
// during exit still finds it.
struct OpenHere {
    std::mutex mutex;
    std::set<FileId> files;
};

OpenHere& openHere()
{
    static OpenHere* const files = new OpenHere;
    return *files;
}

bool isOpenHere(const struct stat& status)
{
    OpenHere& here = openHere();
    const std::lock_guard<std::mutex> lock(here.mutex);
    return here.files.count(FileId(status.st_dev, status.st_ino)) != 0;
}

void setOpenHere(const FileId& id, bool open)
{
    OpenHere& here = openHere();
    const std::lock_guard<std::mutex> lock(here.mutex);
    if (open)
        here.files.insert(id);
    else
        here.files.erase(id);
}

// The temporary's name; each '%' becomes a random lower-case hex digit.
const std::string& temporaryPattern()
{
    static const std::string pattern =
        std::string(AtomicFile::temporaryPrefix) + "%%%%-%%%%-%%%%-%%%%" + AtomicFile::temporarySuffix;
    return pattern;
}

// Only names of the exact shape open() makes: a user's ".lumora-notes.tmp"
// is not ours to remove.
bool isTemporaryName(const std::string& name)
{
    const std::string& pattern = temporaryPattern();
    if (name.size() != pattern.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool matches =
            pattern[i] == '%' ? (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') : c == pattern[i];
        if (!matches)
            return false;
    }
    return true;
}

bool sameModification(const struct stat& a, const struct stat& b)
{
    return a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// The file a link placed, as its name shows it. Some file systems (FUSE
// without inode numbers of its own) number a file by its name, so the new
// name shows another inode than the temporary's descriptor did. What the
// name shows at once is taken only when it is the data written: a regular
// file of the size and time written. Anything else stands there by another
// hand and is told by the descriptor, which the name then does not match.
WrittenFile linkedFile(const std::string& target, const struct stat& written)
{
    struct stat named {};
    if (::lstat(target.c_str(), &named) != 0 || !S_ISREG(named.st_mode) || named.st_size != written.st_size
        || !sameModification(named, written))
        return WrittenFile::of(written);
    return WrittenFile::of(named);
}

// Gives the temporary the target's name; on failure errno tells why not.
Renaming placeAtTarget(const std::string& temporary, const std::string& target, AtomicFile::Existing existing)
{
    if (existing == AtomicFile::Existing::Keep)
        return renameNoReplace(temporary, target);
    return ::rename(temporary.c_str(), target.c_str()) == 0 ? Renaming::Renamed : Renaming::Failed;
}

} // namespace

const char* const AtomicFile::temporaryPrefix = ".lumora-";
const char* const AtomicFile::temporarySuffix = ".tmp";

std::size_t AtomicFile::removeStale(const std::string& folder, std::chrono::seconds unlockedAge)
{
    const std::string path = folder.empty() ? "." : folder;
    const OwnedFd dir(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const int folderFd = dir.get();
    // The names are read first: a folder listed while its entries go may
    // skip some. A folder not made yet holds none; one whose listing fails
    // may hold any, and is said to.
    std::vector<std::string> names;
    if (folderFd < 0 || !folderNames(folderFd, names)) {
        const int error = errno;
        if (error != ENOENT)
            globalLogger().log(severity_level::warning, "AtomicFile", "cannot list ", oneLineForLog(path),
                " for stale temporary files: ", std::strerror(error));
        return 0;
    }
    const std::time_t now = std::time(nullptr);
    const std::time_t graceBefore = now - static_cast<std::time_t>(lockGrace.count());
    const std::time_t ageBefore = now - static_cast<std::time_t>(unlockedAge.count());
    const uid_t user = ::geteuid();
    std::size_t removed = 0;
    for (const std::string& name : names) {
        if (!isTemporaryName(name))
            continue;
        // Another user's temporary is never ours to remove, however old.
        struct stat status {};
        if (::fstatat(folderFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode)
            || status.st_uid != user || status.st_mtime >= graceBefore || isOpenHere(status))
            continue;
        // One that cannot be opened to ask for its lock is not known to be
        // left over.
        const OwnedFd file(::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!file)
            continue;
        const int fd = file.get();
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || opened.st_dev != status.st_dev || opened.st_ino != status.st_ino)
            continue;
        // A writer holds its temporary's lock however long it takes; where
        // the lock cannot be asked, only age tells.
        const FileLock::Holder holder = FileLock::holderOf(fd);
        const bool stale = holder == FileLock::Holder::None
            || (holder == FileLock::Holder::Unknown && opened.st_mtime < ageBefore);
        // The name must still stand for the file that was asked.
        struct stat named {};
        if (stale && ::fstatat(folderFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0
            && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino
            && ::unlinkat(folderFd, name.c_str(), 0) == 0) {
            ++removed;
            globalLogger().log(severity_level::info, "AtomicFile", "removed a stale temporary file: ", oneLineForLog(name));
        }
    }
    return removed;
}

AtomicFile::AtomicFile(std::string targetPath, Existing existing)
    : target_(std::move(targetPath))
    , existing_(existing)
{
}

AtomicFile::~AtomicFile()
{
    discard();
}

bool AtomicFile::open(bool createFolders, int* errorOut)
{
    discard();
    if (target_.empty()) {
        report(errorOut, ENOENT);
        return false;
    }
    if (const int refusal = targetRefusal(target_)) {
        report(errorOut, refusal);
        return false;
    }
    const fs::path target(target_);
    const std::string leaf = target.filename().string();
    if (target_.back() == '/' || leaf.empty() || leaf == "." || leaf == "..") {
        report(errorOut, EISDIR);
        return false;
    }
    errno = 0;
    if (createFolders && !createParentDirectories(target)) {
        report(errorOut, errno);
        return false;
    }
    const fs::path folder = target.parent_path();
    for (int attempt = 0; attempt < maxNameAttempts; ++attempt) {
        const fs::path name = fs::unique_path(temporaryPattern());
        const std::string candidate = (folder.empty() ? name : folder / name).string();
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            report(errorOut, errno);
            return false;
        }
        // Held until the temporary is renamed or removed, so that no sweep
        // takes it for a killed writer's; without locks it goes on unheld.
        FileLock::hold(fd);
        struct stat status {};
        if (::fstat(fd, &status) == 0)
            file_ = ::fdopen(fd, "wb");
        if (!file_) {
            const int error = errno;
            ::close(fd);
            ::unlink(candidate.c_str());
            report(errorOut, error);
            return false;
        }
        temporary_ = candidate;
        id_ = FileId(status.st_dev, status.st_ino);
        setOpenHere(id_, true);
        return true;
    }
    report(errorOut, EEXIST);
    return false;
}

bool AtomicFile::commit(int* errorOut)
{
    if (!file_) {
        report(errorOut, EBADF);
        return false;
    }
    FILE* file = std::exchange(file_, nullptr);
    written_ = WrittenFile();
    int error = 0;
    if (std::fflush(file) != 0 || std::ferror(file))
        error = errno != 0 ? errno : EIO;
    // The data must be on the disk before the name points at it.
    if (error == 0 && ::fsync(::fileno(file)) != 0)
        error = errno;
    // What the target will be, asked of the file itself: the name may come
    // to stand for another file the moment it is given.
    struct stat status {};
    if (error == 0 && ::fstat(::fileno(file), &status) != 0)
        error = errno;
    // A second descriptor of the same open file keeps the lock past the close.
    const int held = ::fcntl(::fileno(file), F_DUPFD_CLOEXEC, 0);
    if (std::fclose(file) != 0 && error == 0)
        error = errno != 0 ? errno : EIO;
    if (error == 0)
        error = targetRefusal(target_);
    Renaming placement = Renaming::Failed;
    if (error == 0) {
        placement = placeAtTarget(temporary_, target_, existing_);
        if (placement == Renaming::Failed)
            error = errno != 0 ? errno : EIO;
    }
    if (error != 0) {
        discard();
    } else {
        temporary_.clear();
        setOpenHere(id_, false);
    }
    if (held >= 0)
        ::close(held);
    if (error != 0) {
        report(errorOut, error);
        return false;
    }
    // A rename moves the very file the descriptor told of; a link gives
    // the data a name that may show it otherwise.
    written_ = placement == Renaming::Linked ? linkedFile(target_, status) : WrittenFile::of(status);
    return true;
}

void AtomicFile::discard()
{
    // Removed before it is closed: the lock goes with the name.
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
        setOpenHere(id_, false);
    }
    if (file_)
        std::fclose(std::exchange(file_, nullptr));
}

} // namespace lumora

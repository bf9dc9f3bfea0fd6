#include "lumora/AtomicFile.h"

#include "lumora/ChannelLogger.h"
#include "lumora/Files.h"

#include <boost/filesystem/path.hpp>

#include <cerrno>
#include <ctime>
#include <memory>
#include <utility>

#include <dirent.h>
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
int targetRefusal(const std::string& target)
{
    struct stat status {};
    if (::lstat(target.c_str(), &status) != 0)
        return 0;
    if (S_ISREG(status.st_mode) || S_ISLNK(status.st_mode))
        return 0;
    return S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
}

bool isTemporaryName(const std::string& name)
{
    const std::string prefix = AtomicFile::temporaryPrefix;
    const std::string suffix = AtomicFile::temporarySuffix;
    return name.size() > prefix.size() + suffix.size() && name.compare(0, prefix.size(), prefix) == 0
        && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

const char* const AtomicFile::temporaryPrefix = ".lumora-";
const char* const AtomicFile::temporarySuffix = ".tmp";

std::size_t AtomicFile::removeStale(const std::string& folder, std::chrono::seconds age)
{
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()), &::closedir);
    if (!dir)
        return 0;
    const std::time_t before = std::time(nullptr) - static_cast<std::time_t>(age.count());
    std::size_t removed = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (!isTemporaryName(name))
            continue;
        struct stat status {};
        if (::fstatat(::dirfd(dir.get()), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0
            || !S_ISREG(status.st_mode) || status.st_mtime >= before)
            continue;
        if (::unlinkat(::dirfd(dir.get()), name.c_str(), 0) == 0) {
            ++removed;
            globalLogger().log(severity_level::info, "AtomicFile", "removed a stale temporary file: ", name);
        }
    }
    return removed;
}

AtomicFile::AtomicFile(std::string targetPath) : target_(std::move(targetPath))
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
        const fs::path name = temporaryPrefix + uniqueTempPath(temporarySuffix).string();
        const std::string candidate = (folder.empty() ? name : folder / name).string();
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            report(errorOut, errno);
            return false;
        }
        file_ = ::fdopen(fd, "wb");
        if (!file_) {
            const int error = errno;
            ::close(fd);
            ::unlink(candidate.c_str());
            report(errorOut, error);
            return false;
        }
        temporary_ = candidate;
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
    int error = 0;
    if (std::fflush(file) != 0 || std::ferror(file))
        error = errno != 0 ? errno : EIO;
    // The data must be on the disk before the name points at it.
    if (error == 0 && ::fsync(::fileno(file)) != 0)
        error = errno;
    if (std::fclose(file) != 0 && error == 0)
        error = errno != 0 ? errno : EIO;
    if (error == 0)
        error = targetRefusal(target_);
    if (error == 0 && ::rename(temporary_.c_str(), target_.c_str()) != 0)
        error = errno;
    if (error != 0) {
        discard();
        report(errorOut, error);
        return false;
    }
    temporary_.clear();
    return true;
}

void AtomicFile::discard()
{
    if (file_)
        std::fclose(std::exchange(file_, nullptr));
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

} // namespace lumora

#include "platform/RunFolder.h"

#include "lumora/FileLock.h"

#include <QFile>

#include <cerrno>
#include <ctime>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

// The six characters mkdtemp puts in place of "XXXXXX".
constexpr std::size_t uniqueLength = 6;

} // namespace

const char* const RunFolder::lockName = ".lock";

RunFolder::RunFolder(const QString& parent, const std::string& prefix)
{
    // mkdtemp makes the folder with mode 0700 at once.
    QByteArray name = QFile::encodeName(parent) + '/' + QByteArray::fromStdString(prefix)
        + QByteArray(uniqueLength, 'X');
    if (!::mkdtemp(name.data()))
        return;
    const OwnedFd folder(::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    // Close-on-exec: a started program must not keep the lock past this run.
    OwnedFd lock(folder ? ::openat(folder.get(), lockName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)
                        : -1);
    if (!lock) {
        ::rmdir(name.constData());
        return;
    }
    lumora::FileLock::hold(lock.get());
    path_ = QFile::decodeName(name);
    lock_ = std::move(lock);
}

bool RunFolder::isName(const std::string& name, const std::string& prefix)
{
    if (name.size() != prefix.size() + uniqueLength || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

RunFolder::Maker RunFolder::makerOf(int folderFd)
{
    const OwnedFd lock(::openat(folderFd, lockName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (!lock || ::fstat(lock.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid())
        return Maker::Unknown;
    switch (lumora::FileLock::holderOf(lock.get())) {
    case lumora::FileLock::Holder::Held:
        return Maker::Running;
    case lumora::FileLock::Holder::None:
        // A free lock on a file just made may be one its maker is about to take.
        if (status.st_mtime < std::time(nullptr) - static_cast<std::time_t>(lockGrace.count()))
            return Maker::Ended;
        break;
    case lumora::FileLock::Holder::Unknown:
        break;
    }
    return Maker::Unknown;
}

} // namespace Platform

#include "softwareupdate/TreeRemoval.h"

#include "lumora/Files.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SoftwareUpdate {

namespace {

// The errno of the first call that failed; the walk goes on past it.
class Failure {
public:
    bool record()
    {
        if (error_ == 0)
            error_ = errno != 0 ? errno : EIO;
        return false;
    }
    int error() const { return error_; }

private:
    int error_ = 0;
};

bool removeAt(int parent, const char* name, Failure& failure);

// The names are read first: a folder listed while its entries go may skip some.
bool removeEntries(int folder, Failure& failure)
{
    std::vector<std::string> names;
    if (!lumora::folderNames(folder, names))
        return failure.record();
    bool removed = true;
    for (const std::string& name : names)
        removed = removeAt(folder, name.c_str(), failure) && removed;
    return removed;
}

bool removeAt(int parent, const char* name, Failure& failure)
{
    struct stat status {};
    if (::fstatat(parent, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT || failure.record();
    if (!S_ISDIR(status.st_mode))
        return ::unlinkat(parent, name, 0) == 0 || errno == ENOENT || failure.record();
    const int folder = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return failure.record();
    const bool emptied = removeEntries(folder, failure);
    ::close(folder);
    return emptied && (::unlinkat(parent, name, AT_REMOVEDIR) == 0 || errno == ENOENT || failure.record());
}

} // namespace

bool TreeRemoval::remove(const QString& path, QString* error)
{
    // The folder above is opened from the path's own text, as the kernel
    // reads it: cleaning "link/.." away would name another folder.
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = path.mid(slash + 1);
    Failure failure;
    bool removed = false;
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        errno = EINVAL;
        failure.record();
    } else {
        const QString folder = slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : path.left(slash);
        const int parent = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (parent < 0) {
            removed = errno == ENOENT || failure.record();
        } else {
            removed = removeAt(parent, QFile::encodeName(name).constData(), failure);
            ::close(parent);
        }
    }
    if (!removed && error)
        *error = QString::fromLocal8Bit(std::strerror(failure.error()));
    return removed;
}

} // namespace SoftwareUpdate

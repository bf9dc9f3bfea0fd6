#include "softwareupdate/TreeRemoval.h"

#include "lumora/Files.h"

#include <QFile>

#include <cerrno>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SoftwareUpdate {

namespace {

bool removeAt(int parent, const char* name);

// The names are read first: a folder listed while its entries go may skip some.
bool removeEntries(int folder)
{
    std::vector<std::string> names;
    if (!lumora::folderNames(folder, names))
        return false;
    bool removed = true;
    for (const std::string& name : names)
        removed = removeAt(folder, name.c_str()) && removed;
    return removed;
}

bool removeAt(int parent, const char* name)
{
    struct stat status {};
    if (::fstatat(parent, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(status.st_mode))
        return ::unlinkat(parent, name, 0) == 0 || errno == ENOENT;
    const int folder = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return false;
    const bool emptied = removeEntries(folder);
    ::close(folder);
    return emptied && (::unlinkat(parent, name, AT_REMOVEDIR) == 0 || errno == ENOENT);
}

} // namespace

bool TreeRemoval::remove(const QString& path)
{
    // The folder above is opened from the path's own text, as the kernel
    // reads it: cleaning "link/.." away would name another folder.
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = path.mid(slash + 1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    const QString folder = slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : path.left(slash);
    const int parent = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return errno == ENOENT;
    const bool removed = removeAt(parent, QFile::encodeName(name).constData());
    ::close(parent);
    return removed;
}

} // namespace SoftwareUpdate

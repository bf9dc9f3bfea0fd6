#include "softwareupdate/TreeRemoval.h"

#include "lumora/Files.h"

#include <QFile>
#include <QFileInfo>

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
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    const int parent = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return errno == ENOENT;
    const bool removed = removeAt(parent, QFile::encodeName(name).constData());
    ::close(parent);
    return removed;
}

} // namespace SoftwareUpdate

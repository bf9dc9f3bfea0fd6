#include "platform/XdgOpenLinks.h"

#include "platform/OwnedFd.h"
#include "platform/RunFolder.h"

#include "lumora/Files.h"
#include "lumora/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

const char* const where = "ShellLauncher";

// How long the links of a run that ended are kept after their last change.
// While a run goes its links stay; after it, an application may still use
// one (a viewer reloading, an editor saving back) for the rest of a working
// day. Links are a few bytes and the runtime folder is emptied at logout.
constexpr std::chrono::hours linksKeptFor(24);

bool changedByShell(QChar c)
{
    return c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f;
}

// The file name with what the shell would change made "_", and what it
// would drop at the end left out.
QString plainName(const QString& name)
{
    QString plain = name;
    while (!plain.isEmpty() && changedByShell(plain.back()))
        plain.chop(1);
    for (QChar& c : plain) {
        if (changedByShell(c))
            c = QLatin1Char('_');
    }
    return plain.isEmpty() || plain == QLatin1String(".") || plain == QLatin1String("..") ? QStringLiteral("file")
                                                                                          : plain;
}

// The start of this program's link folder names.
std::string folderPrefix()
{
    QString name = QCoreApplication::applicationName();
    if (name.isEmpty() || XdgOpenLinks::misread(name) || name.contains(QLatin1Char('/')))
        name = QStringLiteral("lumora");
    return QFile::encodeName(name).toStdString() + "-open-";
}

bool isNumber(const std::string& name)
{
    return !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
}

// What a sweep may remove: entries of this user, none changed since the cut.
struct Cut {
    uid_t user;
    std::time_t before;

    bool allows(const struct stat& status) const { return status.st_uid == user && status.st_mtime < before; }
};

// The folder "name" in parent opened without following a link, when it is a
// folder the cut allows.
OwnedFd openOldFolder(int parent, const std::string& name, const Cut& cut, struct stat& status)
{
    if (::fstatat(parent, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(status.st_mode)
        || !cut.allows(status))
        return OwnedFd();
    OwnedFd fd(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat opened {};
    if (!fd || ::fstat(fd.get(), &opened) != 0 || opened.st_dev != status.st_dev || opened.st_ino != status.st_ino)
        return OwnedFd();
    return fd;
}

// A numbered folder of a link folder, read to its end.
struct LinkHolder {
    std::string name;
    OwnedFd fd;
    std::vector<std::string> links;
};

// Whether "name" in the folder open at fd is a run folder's lock file the
// cut allows.
bool isOldLockFile(int fd, const std::string& name, const Cut& cut)
{
    struct stat status {};
    return name == RunFolder::lockName && ::fstatat(fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISREG(status.st_mode) && cut.allows(status);
}

// The holders in the link folder open at fd, when it holds only numbered
// folders that hold only symbolic links, and maybe its lock file, all
// allowed by the cut. Anything else, or anything that cannot be read, leaves
// the folder as it is.
bool readLinkFolder(int fd, const Cut& cut, std::vector<LinkHolder>& holders)
{
    std::vector<std::string> names;
    if (!lumora::folderNames(fd, names))
        return false;
    for (const std::string& name : names) {
        if (isOldLockFile(fd, name, cut))
            continue;
        struct stat status {};
        LinkHolder holder {name, isNumber(name) ? openOldFolder(fd, name, cut, status) : OwnedFd(), {}};
        if (!holder.fd || !lumora::folderNames(holder.fd.get(), holder.links))
            return false;
        for (const std::string& link : holder.links) {
            struct stat linkStatus {};
            if (::fstatat(holder.fd.get(), link.c_str(), &linkStatus, AT_SYMLINK_NOFOLLOW) != 0
                || !S_ISLNK(linkStatus.st_mode) || !cut.allows(linkStatus))
                return false;
        }
        holders.push_back(std::move(holder));
    }
    return true;
}

// Removes the link folder "name" in parent where it is one an earlier run
// made and left: this user's, mode 0700, its maker not running, holding only
// its links, none of it changed since the cut. Only links, the lock file and
// emptied folders are removed, each looked at again just before: what a link
// points at is never touched.
void removeLeftLinkFolder(int parent, const std::string& name, const Cut& cut)
{
    struct stat status {};
    const OwnedFd fd = openOldFolder(parent, name, cut, status);
    std::vector<LinkHolder> holders;
    if (!fd || (status.st_mode & 07777) != S_IRWXU || RunFolder::makerOf(fd.get()) == RunFolder::Maker::Running
        || !readLinkFolder(fd.get(), cut, holders))
        return;
    for (const LinkHolder& holder : holders) {
        for (const std::string& link : holder.links) {
            struct stat linkStatus {};
            if (::fstatat(holder.fd.get(), link.c_str(), &linkStatus, AT_SYMLINK_NOFOLLOW) == 0
                && S_ISLNK(linkStatus.st_mode))
                ::unlinkat(holder.fd.get(), link.c_str(), 0);
        }
        ::unlinkat(fd.get(), holder.name.c_str(), AT_REMOVEDIR);
    }
    if (isOldLockFile(fd.get(), RunFolder::lockName, cut))
        ::unlinkat(fd.get(), RunFolder::lockName, 0);
    if (::unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0)
        lumora::log::info(where, "Removed the links of an earlier run: " + name);
}

// Removes the link folders earlier runs left in parent.
void sweep(const QString& parent)
{
    const OwnedFd fd(::open(QFile::encodeName(parent).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::vector<std::string> names;
    if (!fd || !lumora::folderNames(fd.get(), names))
        return;
    const Cut cut {::geteuid(), std::time(nullptr) - static_cast<std::time_t>(
                                    std::chrono::duration_cast<std::chrono::seconds>(linksKeptFor).count())};
    const std::string prefix = folderPrefix();
    for (const std::string& name : names) {
        if (RunFolder::isName(name, prefix))
            removeLeftLinkFolder(fd.get(), name, cut);
    }
}

} // namespace

bool XdgOpenLinks::misread(const QString& path)
{
    return path.contains(QLatin1Char('\\')) || path.endsWith(QLatin1Char('\n'));
}

QString XdgOpenLinks::standIn(const QString& path)
{
    if (!misread(path))
        return path;
    QString base = folder();
    if (base.isEmpty())
        return {};
    QString link = makeLink(base, path);
    // The folder may have gone by other hands, or by another run's sweep
    // where its lock could not be taken: one new folder then.
    if (link.isEmpty() && !QFileInfo(base).isDir()) {
        run_ = RunFolder();
        base = folder();
        if (base.isEmpty())
            return {};
        link = makeLink(base, path);
    }
    if (link.isEmpty())
        lumora::log::warning(where, "Cannot make a link to hand '" + path.toStdString() + "' to the opener");
    return link;
}

QString XdgOpenLinks::makeLink(const QString& base, const QString& path)
{
    // A folder a link: names stay as they are, however alike.
    const QString linkFolder = base + QLatin1Char('/') + QString::number(++made_);
    const QString link = linkFolder + QLatin1Char('/') + plainName(QFileInfo(path).fileName());
    const QByteArray target = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    if (::mkdir(QFile::encodeName(linkFolder).constData(), 0700) != 0
        || ::symlink(target.constData(), QFile::encodeName(link).constData()) != 0)
        return {};
    return link;
}

QString XdgOpenLinks::folder()
{
    if (!run_.path().isEmpty())
        return run_.path();
    QString parent = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (parent.isEmpty())
        parent = QDir::tempPath();
    // The opener runs in this process's working folder, but a link's path
    // must not depend on it.
    parent = QDir::current().absoluteFilePath(parent);
    sweep(parent);
    const std::string prefix = folderPrefix();
    RunFolder made;
    // The folder's name holds only the parent's path, the prefix and plain
    // letters and digits.
    if (!misread(parent + QLatin1Char('/') + QFile::decodeName(QByteArray::fromStdString(prefix))))
        made = RunFolder(parent, prefix);
    if (made.path().isEmpty()) {
        lumora::log::warning(where, "Cannot make a private folder for links in " + parent.toStdString());
        return {};
    }
    run_ = std::move(made);
    return run_.path();
}

} // namespace Platform

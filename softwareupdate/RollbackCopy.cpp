#include "softwareupdate/RollbackCopy.h"

#include "softwareupdate/SoftwareUpdateChannel.h"
#include "softwareupdate/TreeRemoval.h"

#include "base/FileSystem.h"
#include "base/Logger.h"

#include "lumora/Files.h"

#include "platform/OwnedFd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUrl>
#include <QUuid>
#include <QVector>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <iterator>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SoftwareUpdate {

namespace {

// The backup folder: the journal, the identities of what the copy placed, the
// old entries under "old" and the new ones staged under "new", all at their
// paths relative to the destination.
const QString journalName = QStringLiteral("journal");
const QString identitiesName = QStringLiteral("identities");
const QString oldName = QStringLiteral("old");
const QString newName = QStringLiteral("new");
const QByteArray journalEnd = QByteArrayLiteral("end");

// A backup folder renamed so once the copy is complete: it is only removed.
QString donePrefix()
{
    return QStringLiteral(".update-done-");
}

// The copy's folders are named a prefix and an id of 32 random lower-case hex
// digits. Only names of exactly that shape are the copy's: a user's
// ".update-backup-mine" is not.
constexpr int idDigits = 32;

QString newFolderId()
{
    // 16 random bytes, as hex digits in lower case.
    const QString id = QString::fromLatin1(QUuid::createUuid().toRfc4122().toHex());
    Q_ASSERT(id.size() == idDigits);
    return id;
}

bool isCopyFolderName(const QString& name, const QString& prefix)
{
    if (name.size() != prefix.size() + idDigits || !name.startsWith(prefix))
        return false;
    return std::all_of(name.cbegin() + prefix.size(), name.cend(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
    });
}

bool isRealFolder(const QFileInfo& info)
{
    return info.isDir() && !info.isSymLink();
}

// The errno of a look-up that fails otherwise than for no entry (or a file
// where a folder should be): what is there is not known. 0 otherwise.
int lookupFailure(const QString& path, bool followLinks)
{
    return lumora::entryExists(QFile::encodeName(path).toStdString(), followLinks) ? 0 : errno;
}

QString join(const QString& folder, const QString& relative)
{
    return relative.isEmpty() ? folder : folder + QLatin1Char('/') + relative;
}

// Renames without following links; files, links and folders alike.
bool moveEntry(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Swaps two entries in one step; errno is EINVAL where the file system has
// no such swap, EXDEV where overlayfs refuses it and ENOSYS on old kernels.
bool exchangeEntries(const QString& a, const QString& b)
{
    return ::renameat2(AT_FDCWD, QFile::encodeName(a).constData(), AT_FDCWD, QFile::encodeName(b).constData(),
               RENAME_EXCHANGE)
        == 0;
}

bool exchangeRefused()
{
    return errno == EINVAL || errno == ENOSYS || errno == EXDEV;
}

bool removeEntry(const QString& path)
{
    return TreeRemoval::remove(path);
}

// Flushes a file or folder to the disk; a link needs nothing.
bool syncEntry(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return errno == ELOOP;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// The names in a folder as readdir lists them, which is what TreeRemoval
// removes; QDir leaves out names it cannot decode. Such a name fails the
// listing (EILSEQ): the copy cannot carry it.
bool folderNames(const QString& folder, QStringList* names)
{
    return Base::FileSystem::entryNames(folder, names);
}

QString errnoText(int error)
{
    return QString::fromStdString(std::generic_category().message(error));
}

// QFile::copy ignores a failed chmod and leaves the copy with its temporary's
// mode 0600: a program that cannot start. Each copied file is given its
// source's permission bits again where they differ; false (errno set) when
// they cannot be.
bool copyModes(const QString& from, const QString& to)
{
    struct stat source {};
    struct stat copied {};
    if (::lstat(QFile::encodeName(from).constData(), &source) != 0
        || ::lstat(QFile::encodeName(to).constData(), &copied) != 0)
        return false;
    if (S_ISDIR(source.st_mode)) {
        QStringList names;
        if (!folderNames(from, &names))
            return false;
        for (const QString& name : qAsConst(names))
            if (!copyModes(join(from, name), join(to, name)))
                return false;
        return true;
    }
    const mode_t wanted = source.st_mode & 0777;
    if (!S_ISREG(source.st_mode) || (copied.st_mode & 0777) == wanted)
        return true;
    const QByteArray copy = QFile::encodeName(to);
    if (::chmod(copy.constData(), wanted) != 0 || ::lstat(copy.constData(), &copied) != 0)
        return false;
    if ((copied.st_mode & 0777) == wanted)
        return true;
    errno = EPERM;
    return false;
}

// A link exactly as it is, its target text unchanged.
bool copyLink(const QString& from, const QString& to)
{
    QByteArray text;
    return Base::FileSystem::linkText(from, &text)
        && ::symlink(text.constData(), QFile::encodeName(to).constData()) == 0;
}

// An exclusive lock on a folder while the object lives; the kernel lets it go
// when the process dies.
class FolderLock {
public:
    explicit FolderLock(const QString& folder)
        : fd_(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
        , locked_(fd_ && ::flock(fd_.get(), LOCK_EX | LOCK_NB) == 0)
        , error_(locked_ ? 0 : errno)
    {
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool locked() const { return locked_; }
    // Another process holds the lock, as opposed to a folder that could not be opened.
    bool held() const { return error_ == EWOULDBLOCK; }
    int error() const { return error_; }

private:
    Platform::OwnedFd fd_;
    bool locked_;
    int error_;
};

// Whether this process may change the folder's entries. Another user's start,
// or one on a read-only mount, may not: it neither locks nor restores, so it
// never keeps the owner's start from restoring.
bool writable(const QString& folder)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

// What the copy does to one destination entry.
struct JournalEntry {
    enum Kind : char {
        Replaced = 'R', // a file or link; the old one is kept under "old"
        Added = 'A', // nothing there before
        MovedAside = 'M', // a file becomes a folder or the other way round
    };
    Kind kind;
    QString path;
};

// An entry as lstat sees it. Two are the same object when their types agree
// and, for all but folders, their sizes and modification times too: a file
// written over in place keeps its inode but not its time, and what the copy
// places is fresh, timed by the copy to the nanosecond. A folder's times
// change with its entries, which are compared one by one instead. Device and
// inode are recorded but not compared: a mount may number them anew (a
// device node mounted again, btrfs, NFS, FUSE, overlay), and after a reboot
// that must not make the copy's own entries look like a later install.
struct Identity {
    bool exists = false;
    int error = 0; // why lstat failed, when not for want of the entry: unknown, not absent
    quint32 type = 0;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modified = 0; // nanoseconds since the epoch

    bool isFolder() const { return exists && type == S_IFDIR; }
    bool unknown() const { return error != 0; }
};

Identity identityOf(const QString& path)
{
    struct stat status {};
    Identity identity;
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
        if (errno != ENOENT && errno != ENOTDIR)
            identity.error = errno;
        return identity;
    }
    identity.exists = true;
    identity.type = status.st_mode & S_IFMT;
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
    identity.size = status.st_size;
    identity.modified = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    return identity;
}

bool sameEntry(const Identity& a, const Identity& b)
{
    if (!a.exists || !b.exists || a.type != b.type)
        return false;
    return a.type == S_IFDIR || (a.size == b.size && a.modified == b.modified);
}

bool syncTree(const QString& path)
{
    const Identity identity = identityOf(path);
    if (identity.unknown()) {
        errno = identity.error;
        return false;
    }
    if (identity.isFolder()) {
        QStringList names;
        if (!folderNames(path, &names))
            return false;
        for (const QString& name : qAsConst(names))
            if (!syncTree(join(path, name)))
                return false;
    }
    return syncEntry(path);
}

// What the copy placed at each path (the entries inside a new folder too) and
// what was at each path it replaced or moved aside.
struct Identities {
    QHash<QString, Identity> placed;
    QHash<QString, Identity> old;
};

bool writeSynced(const QString& file, const QByteArray& data)
{
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written = out.write(data) == data.size() && out.flush() && ::fsync(out.handle()) == 0;
    out.close();
    return written;
}

// One line each: "P" (placed) or "O" (old), type, device, inode, size,
// modification time and the percent-encoded path; then "end".
bool writeIdentities(const QString& file, const Identities& identities)
{
    QByteArray data;
    const auto add = [&data](char kind, const QHash<QString, Identity>& entries) {
        for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
            const Identity& identity = it.value();
            data += QByteArray(1, kind) + ' ' + QByteArray::number(identity.type) + ' '
                + QByteArray::number(identity.device) + ' ' + QByteArray::number(identity.inode) + ' '
                + QByteArray::number(identity.size) + ' ' + QByteArray::number(identity.modified) + ' '
                + QUrl::toPercentEncoding(it.key()) + '\n';
        }
    };
    add('P', identities.placed);
    add('O', identities.old);
    return writeSynced(file, data + journalEnd + '\n');
}

// The whole file; false (errno set) when it cannot be opened or read.
bool readWhole(const QString& file, QByteArray* data)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[65536];
    for (;;) {
        const ssize_t length = ::read(fd, buffer, sizeof buffer);
        if (length > 0) {
            data->append(buffer, int(length));
        } else if (length == 0 || errno != EINTR) {
            const int failure = length < 0 ? errno : 0;
            ::close(fd);
            errno = failure;
            return length == 0;
        }
    }
}

// How much of a file of the backup could be read.
enum class Read {
    Whole, // up to its closing "end"
    Unfinished, // no "end": its writer was stopped before it had written it all
    Missing, // no entry
    Failed, // errno tells why: not opened, not read, or a line before the end that does not read (EBADMSG)
};

// Feeds each line to read up to the closing "end".
Read readToEnd(const QString& file, const std::function<bool(const QByteArray&)>& read)
{
    QByteArray data;
    if (!readWhole(file, &data)) {
        if (errno != ENOENT)
            return Read::Failed;
        // A link whose target is gone gives ENOENT too, yet is there.
        struct stat status {};
        if (::lstat(QFile::encodeName(file).constData(), &status) == 0) {
            errno = ENOENT;
            return Read::Failed;
        }
        return errno == ENOENT ? Read::Missing : Read::Failed;
    }
    const QList<QByteArray> lines = data.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i] == journalEnd)
            return Read::Whole;
        if (!read(lines[i])) {
            if (!lines.mid(i + 1).contains(journalEnd))
                return Read::Unfinished;
            errno = EBADMSG;
            return Read::Failed;
        }
    }
    return Read::Unfinished;
}

Read readIdentities(const QString& file, Identities* identities)
{
    return readToEnd(file, [identities](const QByteArray& line) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() != 7 || (fields[0] != "P" && fields[0] != "O"))
            return false;
        Identity identity;
        bool read[5] = {};
        identity.exists = true;
        identity.type = fields[1].toUInt(&read[0]);
        identity.device = fields[2].toULongLong(&read[1]);
        identity.inode = fields[3].toULongLong(&read[2]);
        identity.size = fields[4].toLongLong(&read[3]);
        identity.modified = fields[5].toLongLong(&read[4]);
        if (!std::all_of(std::begin(read), std::end(read), [](bool ok) { return ok; }))
            return false;
        (fields[0] == "P" ? identities->placed : identities->old)
            .insert(QString::fromUtf8(QByteArray::fromPercentEncoding(fields[6])), identity);
        return true;
    });
}

bool writeJournal(const QString& file, const QVector<JournalEntry>& entries)
{
    QByteArray data;
    for (const JournalEntry& entry : entries)
        data += char(entry.kind) + QByteArray(" ") + QUrl::toPercentEncoding(entry.path) + '\n';
    return writeSynced(file, data + journalEnd + '\n');
}

// Only a journal read to its end tells what the copy changed; before the end
// was written the copy had not changed the destination.
Read readJournal(const QString& file, QVector<JournalEntry>* entries)
{
    return readToEnd(file, [entries](const QByteArray& line) {
        const char kind = line.size() > 2 && line[1] == ' ' ? line[0] : 0;
        if (kind != JournalEntry::Replaced && kind != JournalEntry::Added && kind != JournalEntry::MovedAside)
            return false;
        entries->append({ JournalEntry::Kind(kind), QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(2))) });
        return true;
    });
}

using Logger = Base::Logger<SoftwareUpdateChannel, RollbackCopy>;

enum class Holds { Yes, No, Unknown };

// Whether the path holds what the copy placed there and nothing else. The
// entries of a folder count one by one, listed as TreeRemoval lists them: a
// file that a hand install wrote into a folder the copy added makes that
// folder no longer the copy's, and so does a name the copy could not have
// placed (one that does not decode). Unknown (errno set) where an entry or a
// folder cannot be read.
Holds holdsPlaced(const QString& destination, const QString& path, const Identities& identities)
{
    const QString target = join(destination, path);
    const Identity now = identityOf(target);
    if (now.unknown()) {
        errno = now.error;
        return Holds::Unknown;
    }
    if (!sameEntry(now, identities.placed.value(path)))
        return Holds::No;
    Holds holds = Holds::Yes;
    if (now.isFolder()) {
        QStringList names;
        if (!folderNames(target, &names))
            return errno == EILSEQ ? Holds::No : Holds::Unknown;
        for (const QString& name : qAsConst(names)) {
            const Holds inside = holdsPlaced(destination, path + QLatin1Char('/') + name, identities);
            if (inside == Holds::No)
                return Holds::No;
            if (inside == Holds::Unknown)
                holds = Holds::Unknown;
        }
    }
    return holds;
}

enum class Outcome { Restored, Left, Changed, Failed };

Outcome unreadable(Logger& logger, const QString& path, int error)
{
    logger.warning("not restored, can't read ", path.toStdString(), ": ", errnoText(error).toStdString());
    return Outcome::Failed;
}

// Makes the folders above the path that are missing (the user removed or
// renamed them), so that the old entry can go back; an entry of another type
// there, a link among them, is the user's (Changed). Restored once they are
// all folders; the folders that had to be made are added to made.
Outcome makeParents(const QString& destination, const QString& path, Logger& logger, QStringList* made)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    QString relative;
    for (int i = 0; i + 1 < parts.size(); ++i) {
        relative += (i ? QStringLiteral("/") : QString()) + parts[i];
        const QString folder = join(destination, relative);
        const Identity identity = identityOf(folder);
        if (identity.unknown())
            return unreadable(logger, relative, identity.error);
        if (identity.isFolder())
            continue;
        if (identity.exists)
            return Outcome::Changed;
        if (::mkdir(QFile::encodeName(folder).constData(), 0777) != 0)
            return Outcome::Failed;
        *made << folder;
    }
    return Outcome::Restored;
}

// Puts one entry back while its path still holds what the copy placed, or
// nothing (the user removed it, or a restore that was itself interrupted); an
// entry that was never replaced needs nothing. Whatever else is there
// (Changed) was put there after the copy stopped, by hand or by another
// install, and stays. What cannot be read fails the restore, which a later
// start tries again. The folders whose entries change are added to touched.
Outcome restoreEntry(const QString& destination, const QString& backup, const JournalEntry& entry,
    const Identities& identities, Logger& logger, QSet<QString>* touched)
{
    const QString target = join(destination, entry.path);
    const Identity now = identityOf(target);
    if (now.unknown())
        return unreadable(logger, entry.path, now.error);
    if (!now.exists && entry.kind == JournalEntry::Added)
        return Outcome::Left;
    if (now.exists) {
        switch (holdsPlaced(destination, entry.path, identities)) {
        case Holds::Yes:
            break;
        case Holds::No:
            return entry.kind == JournalEntry::Added || !sameEntry(now, identities.old.value(entry.path))
                ? Outcome::Changed
                : Outcome::Left;
        case Holds::Unknown:
            return unreadable(logger, entry.path, errno);
        }
    }
    if (entry.kind == JournalEntry::Added) {
        if (!removeEntry(target))
            return Outcome::Failed;
        *touched << QFileInfo(target).path();
        return Outcome::Restored;
    }

    // The old entry is kept under "old"; a type change swapped in and killed
    // before it was moved there left it under "new".
    QString kept = join(join(backup, oldName), entry.path);
    Identity keptIdentity = identityOf(kept);
    if (!keptIdentity.exists && !keptIdentity.unknown()) {
        kept = join(join(backup, newName), entry.path);
        keptIdentity = identityOf(kept);
        if (!keptIdentity.unknown()
            && (entry.kind != JournalEntry::MovedAside || !sameEntry(keptIdentity, identities.old.value(entry.path)))) {
            logger.warning("not restored, its old entry is missing: ", entry.path.toStdString());
            return Outcome::Left;
        }
    }
    if (keptIdentity.unknown())
        return unreadable(logger, QDir(destination).relativeFilePath(kept), keptIdentity.error);
    if (!now.exists) {
        QStringList made;
        const Outcome parents = makeParents(destination, entry.path, logger, &made);
        for (const QString& folder : qAsConst(made))
            *touched << QFileInfo(folder).path();
        if (parents != Outcome::Restored)
            return parents;
    }
    *touched << QFileInfo(target).path();
    // A replaced file is renamed over its successor in one step, a type change
    // swapped back where the file system can.
    if (!now.exists || entry.kind == JournalEntry::Replaced)
        return moveEntry(kept, target) ? Outcome::Restored : Outcome::Failed;
    if (exchangeEntries(kept, target))
        return Outcome::Restored;
    return exchangeRefused() && removeEntry(target) && moveEntry(kept, target) ? Outcome::Restored
                                                                               : Outcome::Failed;
}

// One line for all the entries a restore leaves: a hand install of the whole
// release changes every one of them.
void logChanged(Logger& logger, const QStringList& paths)
{
    constexpr int named = 5;
    if (paths.isEmpty())
        return;
    QString text = QString::number(paths.size())
        + (paths.size() == 1 ? QStringLiteral(" entry: ") : QStringLiteral(" entries: "))
        + QStringList(paths.mid(0, named)).join(QStringLiteral(", "));
    if (paths.size() > named)
        text += QStringLiteral(" and %1 more").arg(paths.size() - named);
    logger.warning("not restored, changed since the interrupted copy: ", text.toStdString());
}

// Puts back the old entries of the journal that the copy's own entries still
// stand in for, removes the added ones that are still the copy's and then the
// backup folder. Safe to run again after it was itself interrupted. A journal
// or identities that exist but cannot be read keep the backup (false): what
// cannot be read is not known to be absent.
bool restoreBackup(const QString& destination, const QString& backup)
{
    Logger logger;
    QVector<JournalEntry> entries;
    switch (readJournal(QDir(backup).filePath(journalName), &entries)) {
    case Read::Missing:
    case Read::Unfinished:
        // The copy stopped before it changed the destination.
        return removeEntry(backup);
    case Read::Failed:
        logger.warning("an interrupted copy is kept, its journal can't be read: ", errnoText(errno).toStdString());
        return false;
    case Read::Whole:
        break;
    }
    Identities identities;
    switch (readIdentities(QDir(backup).filePath(identitiesName), &identities)) {
    case Read::Missing:
        // An older version's journal tells what its copy changed, not what
        // it placed. Only a later program reads it, put here after that
        // copy stopped (by hand, or by a newer installer that copies next);
        // putting the old entries back would undo that.
        logger.warning("an interrupted copy without identities is left as it is: ",
            std::to_string(entries.size()), " entries");
        return removeEntry(backup);
    case Read::Unfinished:
        // Written and synced before the journal: cut short only by damage.
        errno = EBADMSG;
        Q_FALLTHROUGH();
    case Read::Failed:
        logger.warning("an interrupted copy is kept, its identities can't be read: ", errnoText(errno).toStdString());
        return false;
    case Read::Whole:
        break;
    }
    bool restored = true;
    QSet<QString> touched;
    QStringList changed;
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        switch (restoreEntry(destination, backup, *it, identities, logger, &touched)) {
        case Outcome::Restored:
        case Outcome::Left:
            break;
        case Outcome::Changed:
            changed << it->path;
            break;
        case Outcome::Failed:
            restored = false;
            break;
        }
    }
    logChanged(logger, changed);
    if (!restored)
        return false;
    for (const QString& folder : qAsConst(touched))
        syncEntry(folder);
    return removeEntry(backup);
}

// The backup folders of earlier copies, interrupted or complete: real folders
// of the copy's own names. A link is never one, whatever its name, and
// neither is a name that does not decode. False (errno set) when the folder
// cannot be listed, or a name of the copy's cannot be looked at.
bool leftovers(const QString& destination, QStringList* found)
{
    QStringList names;
    int undecodable = 0;
    if (!Base::FileSystem::entryNames(destination, &names, &undecodable))
        return false;
    for (const QString& name : qAsConst(names)) {
        if (!isCopyFolderName(name, RollbackCopy::backupPrefix()) && !isCopyFolderName(name, donePrefix()))
            continue;
        const Identity identity = identityOf(join(destination, name));
        if (identity.unknown()) {
            errno = identity.error;
            return false;
        }
        if (identity.isFolder())
            *found << name;
    }
    return true;
}

bool restoreLeftovers(const QString& destination, const QStringList& names)
{
    bool restored = true;
    for (const QString& name : names) {
        const QString folder = join(destination, name);
        restored = (name.startsWith(donePrefix()) ? removeEntry(folder) : restoreBackup(destination, folder))
            && restored;
    }
    return restored;
}

class Transaction {
public:
    Transaction(QString source, QString destination, QString backup, const RollbackCopy::Step& step)
        : source_(std::move(source))
        , destination_(std::move(destination))
        , backup_(std::move(backup))
        , step_(step)
    {
    }

    // Keeps the old entries the copy of the source would replace and notes
    // what it would add. An entry of either side that cannot be read fails
    // it (errno set); sourceFailed() tells when it was the source's.
    bool plan(const QString& relative = QString())
    {
        QStringList names;
        if (!folderNames(join(source_, relative), &names)) {
            sourceFailed_ = true;
            return false;
        }
        for (const QString& name : qAsConst(names)) {
            const QString path = relative.isEmpty() ? name : relative + QLatin1Char('/') + name;
            const Identity entry = identityOf(join(source_, path));
            const Identity target = identityOf(join(destination_, path));
            if (!entry.exists) {
                sourceFailed_ = true;
                errno = entry.unknown() ? entry.error : ENOENT;
                return false;
            }
            if (target.unknown()) {
                errno = target.error;
                return false;
            }
            if (entry.isFolder() && target.isFolder()) {
                if (!plan(path))
                    return false;
            } else if (!target.exists) {
                // A new folder is added with all it holds.
                entries_.append({ JournalEntry::Added, path });
            } else if (entry.isFolder() || target.isFolder()) {
                identities_.old.insert(path, target);
                entries_.append({ JournalEntry::MovedAside, path });
            } else {
                identities_.old.insert(path, target);
                if (!keepOld(path, target.type == S_IFLNK))
                    return false;
                entries_.append({ JournalEntry::Replaced, path });
            }
        }
        return true;
    }

    bool sourceFailed() const { return sourceFailed_; }

    // Copies each new entry into the backup folder, synced, and notes what
    // it is; the destination is not touched yet.
    bool stage()
    {
        for (const JournalEntry& entry : qAsConst(entries_)) {
            const QString staged = join(join(backup_, newName), entry.path);
            if (!makeBackupFolder(QFileInfo(staged).path())
                || (entry.kind == JournalEntry::MovedAside
                    && !makeBackupFolder(QFileInfo(join(join(backup_, oldName), entry.path)).path()))
                || !Base::FileSystem::copy(join(source_, entry.path), staged, false, true, source_)
                || !copyModes(join(source_, entry.path), staged) || !syncTree(staged)
                || !notePlaced(staged, entry.path))
                return false;
            step();
        }
        return true;
    }

    // Makes the backup durable: from here on the destination changes.
    bool begin()
    {
        for (const QString& folder : qAsConst(backupFolders_))
            if (!syncEntry(folder))
                return false;
        if (!writeIdentities(QDir(backup_).filePath(identitiesName), identities_)
            || !writeJournal(QDir(backup_).filePath(journalName), entries_) || !syncEntry(backup_)
            || !syncEntry(destination_))
            return false;
        step();
        return true;
    }

    // Each staged entry is renamed into place. A type change is swapped with
    // the old entry in one step, which then goes under "old"; where the file
    // system has no swap, the old entry is moved there first.
    bool apply()
    {
        for (const JournalEntry& entry : qAsConst(entries_)) {
            const QString target = join(destination_, entry.path);
            const QString staged = join(join(backup_, newName), entry.path);
            if (entry.kind == JournalEntry::MovedAside) {
                const QString old = join(join(backup_, oldName), entry.path);
                if (exchangeEntries(staged, target)) {
                    step();
                    if (!moveEntry(staged, old))
                        return false;
                } else if (!exchangeRefused() || !moveEntry(target, old)) {
                    return false;
                } else {
                    step();
                    if (!moveEntry(staged, target))
                        return false;
                }
            } else if (!moveEntry(staged, target)) {
                return false;
            }
            changedFolders_ << QFileInfo(target).path();
            step();
        }
        return true;
    }

    // Marks the copy complete; the backup is then only waste.
    bool finish(const QString& done)
    {
        for (const QString& folder : qAsConst(changedFolders_))
            if (!syncEntry(folder))
                return false;
        if (!moveEntry(backup_, done))
            return false;
        syncEntry(destination_);
        step();
        return true;
    }

private:
    // The folder and every new one above it, up to the backup folder, are
    // synced before the journal is written.
    bool makeBackupFolder(const QString& folder)
    {
        if (!QDir().mkpath(folder))
            return false;
        for (QString above = folder; above != backup_ && !backupFolders_.contains(above);
             above = QFileInfo(above).path())
            backupFolders_ << above;
        return true;
    }

    // A hard link where the file system has them, else a copy: of a link
    // with its own target text, of a file with its mode.
    bool keepOld(const QString& path, bool link)
    {
        const QString from = join(destination_, path);
        const QString to = join(join(backup_, oldName), path);
        if (!makeBackupFolder(QFileInfo(to).path()))
            return false;
        const auto copy = [&from, &to, link] {
            return link ? copyLink(from, to) : Base::FileSystem::copy(from, to, false, false) && copyModes(from, to);
        };
        const bool kept = ::linkat(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD,
                              QFile::encodeName(to).constData(), 0)
                == 0
            || (copy() && syncEntry(to));
        if (kept)
            step();
        return kept;
    }

    // The staged entry and, in a folder, everything in it; renaming keeps them.
    bool notePlaced(const QString& staged, const QString& path)
    {
        const Identity identity = identityOf(staged);
        if (!identity.exists) {
            errno = identity.unknown() ? identity.error : ENOENT;
            return false;
        }
        identities_.placed.insert(path, identity);
        if (!identity.isFolder())
            return true;
        QStringList names;
        if (!folderNames(staged, &names))
            return false;
        for (const QString& name : qAsConst(names))
            if (!notePlaced(join(staged, name), path + QLatin1Char('/') + name))
                return false;
        return true;
    }

    void step()
    {
        if (step_)
            step_();
    }

    QString source_;
    QString destination_;
    QString backup_;
    const RollbackCopy::Step& step_;
    QVector<JournalEntry> entries_;
    Identities identities_;
    QSet<QString> backupFolders_;
    QSet<QString> changedFolders_;
    bool sourceFailed_ = false;
};

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// False with the reason in error unless the lock was taken; busy tells that
// another process holds it.
bool checkLocked(const FolderLock& lock, const QString& busy, QString* error)
{
    if (lock.locked())
        return true;
    setError(error, lock.held() ? busy : QStringLiteral("can't lock the folder (%1)").arg(errnoText(lock.error())));
    return false;
}

} // namespace

QString RollbackCopy::backupPrefix()
{
    return QStringLiteral(".update-backup-");
}

bool RollbackCopy::restoreInterrupted(const QString& destination, QString* error)
{
    QStringList found;
    if (!leftovers(destination, &found)) {
        setError(error, QStringLiteral("can't read the folder (%1)").arg(errnoText(errno)));
        return false;
    }
    if (found.isEmpty())
        return true;
    if (!writable(destination)) {
        setError(error, QStringLiteral("can't write the folder (%1)").arg(errnoText(errno)));
        return false;
    }
    const FolderLock lock(destination);
    if (!checkLocked(lock, QStringLiteral("a copy into the folder is running"), error))
        return false;
    // Listed again under the lock: a copy that held it meanwhile may have
    // finished or left a backup of its own.
    found.clear();
    if (!leftovers(destination, &found) || !restoreLeftovers(destination, found)) {
        setError(error, QStringLiteral("can't restore an interrupted copy"));
        return false;
    }
    return true;
}

bool RollbackCopy::copy(const QString& source, const QString& destination, QString* error, const Step& step)
{
    const QFileInfo from(source);
    const QFileInfo to(destination);
    if (const int failure = lookupFailure(source, false)) {
        setError(error, QStringLiteral("can't look up the source (%1)").arg(errnoText(failure)));
        return false;
    }
    if (!isRealFolder(from)) {
        setError(error, QStringLiteral("the source is not a folder"));
        return false;
    }
    if (const int failure = lookupFailure(destination, true)) {
        setError(error, QStringLiteral("can't look up the destination (%1)").arg(errnoText(failure)));
        return false;
    }
    if (!to.isDir()) {
        setError(error, QStringLiteral("the destination is not an existing folder"));
        return false;
    }
    const QString sourcePath = from.canonicalFilePath();
    const QString destinationPath = to.canonicalFilePath();
    if (destinationPath == sourcePath || destinationPath.startsWith(sourcePath + QLatin1Char('/'))) {
        setError(error, QStringLiteral("the destination is the source or lies inside it"));
        return false;
    }

    if (!writable(destinationPath)) {
        setError(error, QStringLiteral("can't write the destination (%1)").arg(errnoText(errno)));
        return false;
    }
    const FolderLock lock(destinationPath);
    if (!checkLocked(lock, QStringLiteral("another copy into the destination is running"), error))
        return false;
    QStringList found;
    if (!leftovers(destinationPath, &found)) {
        setError(error, QStringLiteral("can't read the destination (%1)").arg(errnoText(errno)));
        return false;
    }
    if (!restoreLeftovers(destinationPath, found)) {
        setError(error, QStringLiteral("can't restore an interrupted copy"));
        return false;
    }

    const QString id = newFolderId();
    const QString backup = QDir(destinationPath).filePath(backupPrefix() + id);
    if (!QDir().mkdir(backup) || !QDir().mkdir(join(backup, oldName)) || !QDir().mkdir(join(backup, newName))) {
        removeEntry(backup);
        setError(error, QStringLiteral("can't create the backup folder"));
        return false;
    }
    if (step)
        step();
    Transaction transaction(sourcePath, destinationPath, backup, step);
    const QString done = QDir(destinationPath).filePath(donePrefix() + id);
    // Keeping the old entries and the journal fails as "can't keep the old
    // files", copying the new ones as "copy failed".
    enum class Stop { None, Keeping, Copying } stop = Stop::None;
    errno = 0;
    // A source entry that cannot be read, or whose name does not decode,
    // fails the copy too.
    if (!transaction.plan())
        stop = transaction.sourceFailed() ? Stop::Copying : Stop::Keeping;
    else if (!transaction.stage())
        stop = Stop::Copying;
    else if (!transaction.begin())
        stop = Stop::Keeping;
    else if (!transaction.apply() || !transaction.finish(done))
        stop = Stop::Copying;
    if (stop != Stop::None) {
        // The failed call's errno, before the restore makes calls of its own.
        const int failure = errno;
        const QString cause = failure ? QStringLiteral(" (%1)").arg(errnoText(failure)) : QString();
        const bool restored = restoreBackup(destinationPath, backup);
        if (stop == Stop::Keeping)
            setError(error, restored ? QStringLiteral("can't keep the old files%1").arg(cause)
                                     : QStringLiteral("can't keep the old files%1; restoring failed").arg(cause));
        else
            setError(error, restored ? QStringLiteral("copy failed%1, the installation was restored").arg(cause)
                                     : QStringLiteral("copy failed%1; restoring the installation failed").arg(cause));
        return false;
    }
    if (!removeEntry(done))
        setError(error, QStringLiteral("can't remove the backup folder"));
    if (step)
        step();
    return true;
}

} // namespace SoftwareUpdate

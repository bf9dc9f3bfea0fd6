#include "softwareupdate/RollbackCopy.h"

#include "base/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>
#include <QUuid>
#include <QVector>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace SoftwareUpdate {

namespace {

// The backup folder: the journal, the old entries under "old" and the new ones
// staged under "new", all at their paths relative to the destination.
const QString journalName = QStringLiteral("journal");
const QString oldName = QStringLiteral("old");
const QString newName = QStringLiteral("new");
const QByteArray journalEnd = QByteArrayLiteral("end");

// A backup folder renamed so once the copy is complete: it is only removed.
QString donePrefix()
{
    return QStringLiteral(".update-done-");
}

bool entryExists(const QFileInfo& info)
{
    return info.exists() || info.isSymLink();
}

bool isRealFolder(const QFileInfo& info)
{
    return info.isDir() && !info.isSymLink();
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

bool removeEntry(const QString& path)
{
    const QFileInfo info(path);
    if (isRealFolder(info))
        return QDir(path).removeRecursively();
    return !entryExists(info) || QFile::remove(path);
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

QFileInfoList folderEntries(const QString& folder)
{
    return QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
}

bool syncTree(const QString& path)
{
    if (isRealFolder(QFileInfo(path))) {
        for (const QFileInfo& entry : folderEntries(path))
            if (!syncTree(entry.filePath()))
                return false;
    }
    return syncEntry(path);
}

// An exclusive lock on a folder while the object lives; the kernel lets it go
// when the process dies.
class FolderLock {
public:
    explicit FolderLock(const QString& folder)
        : fd_(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
        , locked_(fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0)
    {
    }
    ~FolderLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool locked() const { return locked_; }

private:
    int fd_;
    bool locked_;
};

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

bool writeJournal(const QString& file, const QVector<JournalEntry>& entries)
{
    QByteArray data;
    for (const JournalEntry& entry : entries)
        data += char(entry.kind) + QByteArray(" ") + QUrl::toPercentEncoding(entry.path) + '\n';
    data += journalEnd + '\n';
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written = out.write(data) == data.size() && out.flush() && ::fsync(out.handle()) == 0;
    out.close();
    return written;
}

// False unless the journal was written to its end: before that the copy has
// not changed the destination.
bool readJournal(const QString& file, QVector<JournalEntry>* entries)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : in.readAll().split('\n')) {
        if (line == journalEnd)
            return true;
        const char kind = line.size() > 2 && line[1] == ' ' ? line[0] : 0;
        if (kind != JournalEntry::Replaced && kind != JournalEntry::Added && kind != JournalEntry::MovedAside)
            return false;
        entries->append({ JournalEntry::Kind(kind), QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(2))) });
    }
    return false;
}

// Puts the old entries of the journal back, removes the added ones and then
// the backup folder. Safe to run again after it was itself interrupted.
bool restoreBackup(const QString& destination, const QString& backup)
{
    QVector<JournalEntry> entries;
    if (readJournal(QDir(backup).filePath(journalName), &entries)) {
        bool restored = true;
        QSet<QString> parents;
        for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
            const QString target = join(destination, it->path);
            const QString old = join(join(backup, oldName), it->path);
            parents << QFileInfo(target).path();
            if (it->kind == JournalEntry::Added) {
                restored = removeEntry(target) && restored;
            } else if (entryExists(QFileInfo(old))) {
                // A replaced file is renamed over its successor in one step.
                if (it->kind == JournalEntry::MovedAside)
                    restored = removeEntry(target) && restored;
                restored = moveEntry(old, target) && restored;
            }
        }
        if (!restored)
            return false;
        for (const QString& parent : parents)
            syncEntry(parent);
    }
    return QDir(backup).removeRecursively();
}

// The backup folders of earlier copies, interrupted or complete.
QStringList leftovers(const QString& destination)
{
    return QDir(destination).entryList({ RollbackCopy::backupPrefix() + '*', donePrefix() + '*' },
        QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

bool restoreLeftovers(const QString& destination)
{
    bool restored = true;
    for (const QString& name : leftovers(destination)) {
        const QString folder = QDir(destination).filePath(name);
        restored = (name.startsWith(donePrefix()) ? QDir(folder).removeRecursively()
                                                  : restoreBackup(destination, folder))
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
    // what it would add.
    bool plan(const QString& relative = QString())
    {
        for (const QFileInfo& entry : folderEntries(join(source_, relative))) {
            const QString path = relative.isEmpty() ? entry.fileName() : relative + QLatin1Char('/') + entry.fileName();
            const QFileInfo target(join(destination_, path));
            if (isRealFolder(entry) && isRealFolder(target)) {
                if (!plan(path))
                    return false;
            } else if (!entryExists(target)) {
                // A new folder is added with all it holds.
                entries_.append({ JournalEntry::Added, path });
            } else if (isRealFolder(entry) || isRealFolder(target)) {
                entries_.append({ JournalEntry::MovedAside, path });
            } else {
                if (!keepOld(path))
                    return false;
                entries_.append({ JournalEntry::Replaced, path });
            }
        }
        return true;
    }

    // Makes the backup durable: from here on the destination changes.
    bool begin()
    {
        for (const QString& folder : backupFolders_)
            if (!syncEntry(folder))
                return false;
        if (!writeJournal(QDir(backup_).filePath(journalName), entries_) || !syncEntry(backup_)
            || !syncEntry(destination_))
            return false;
        step();
        return true;
    }

    // Each new entry is staged in the backup folder and renamed into place.
    bool apply()
    {
        for (const JournalEntry& entry : qAsConst(entries_)) {
            const QString target = join(destination_, entry.path);
            if (entry.kind == JournalEntry::MovedAside) {
                const QString old = join(join(backup_, oldName), entry.path);
                if (!QDir().mkpath(QFileInfo(old).path()) || !moveEntry(target, old))
                    return false;
                step();
            }
            const QString staged = join(join(backup_, newName), entry.path);
            if (!QDir().mkpath(QFileInfo(staged).path())
                || !Base::FileSystem::copy(join(source_, entry.path), staged, false, true) || !syncTree(staged)
                || !moveEntry(staged, target))
                return false;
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
    // A hard link where the file system has them, else a copy.
    bool keepOld(const QString& path)
    {
        const QString from = join(destination_, path);
        const QString to = join(join(backup_, oldName), path);
        const QString folder = QFileInfo(to).path();
        if (!QDir().mkpath(folder))
            return false;
        // The folder and every new one above it, up to the backup folder.
        for (QString above = folder; above != backup_ && !backupFolders_.contains(above);
             above = QFileInfo(above).path())
            backupFolders_ << above;
        const bool kept = ::linkat(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD,
                              QFile::encodeName(to).constData(), 0)
                == 0
            || (Base::FileSystem::copy(from, to, false, false) && syncEntry(to));
        if (kept)
            step();
        return kept;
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
    QSet<QString> backupFolders_;
    QSet<QString> changedFolders_;
};

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

QString RollbackCopy::backupPrefix()
{
    return QStringLiteral(".update-backup-");
}

bool RollbackCopy::restoreInterrupted(const QString& destination, QString* error)
{
    if (leftovers(destination).isEmpty())
        return true;
    const FolderLock lock(destination);
    if (!lock.locked()) {
        setError(error, QStringLiteral("a copy into the folder is running"));
        return false;
    }
    if (!restoreLeftovers(destination)) {
        setError(error, QStringLiteral("can't restore an interrupted copy"));
        return false;
    }
    return true;
}

bool RollbackCopy::copy(const QString& source, const QString& destination, QString* error, const Step& step)
{
    const QFileInfo from(source);
    const QFileInfo to(destination);
    if (!isRealFolder(from)) {
        setError(error, QStringLiteral("the source is not a folder"));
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

    const FolderLock lock(destinationPath);
    if (!lock.locked()) {
        setError(error, QStringLiteral("another copy into the destination is running"));
        return false;
    }
    if (!restoreLeftovers(destinationPath)) {
        setError(error, QStringLiteral("can't restore an interrupted copy"));
        return false;
    }

    const QString id = QUuid::createUuid().toString(QUuid::Id128);
    const QString backup = QDir(destinationPath).filePath(backupPrefix() + id);
    if (!QDir().mkdir(backup) || !QDir().mkdir(join(backup, oldName)) || !QDir().mkdir(join(backup, newName))) {
        QDir(backup).removeRecursively();
        setError(error, QStringLiteral("can't create the backup folder"));
        return false;
    }
    if (step)
        step();
    Transaction transaction(sourcePath, destinationPath, backup, step);
    if (!transaction.plan() || !transaction.begin()) {
        setError(error, restoreBackup(destinationPath, backup)
                ? QStringLiteral("can't keep the old files")
                : QStringLiteral("can't keep the old files; restoring failed"));
        return false;
    }
    const QString done = QDir(destinationPath).filePath(donePrefix() + id);
    if (!transaction.apply() || !transaction.finish(done)) {
        setError(error, restoreBackup(destinationPath, backup)
                ? QStringLiteral("copy failed, the installation was restored")
                : QStringLiteral("copy failed; restoring the installation failed"));
        return false;
    }
    if (!QDir(done).removeRecursively())
        setError(error, QStringLiteral("can't remove the backup folder"));
    if (step)
        step();
    return true;
}

} // namespace SoftwareUpdate

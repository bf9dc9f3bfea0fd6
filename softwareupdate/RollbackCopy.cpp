#include "softwareupdate/RollbackCopy.h"

#include "base/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cstdio>

namespace SoftwareUpdate {

namespace {

bool entryExists(const QFileInfo& info)
{
    return info.exists() || info.isSymLink();
}

bool isRealFolder(const QFileInfo& info)
{
    return info.isDir() && !info.isSymLink();
}

// Renames without following links; files, links and folders alike.
bool moveEntry(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

class Transaction {
public:
    Transaction(QString source, QString destination, QString backup)
        : source_(std::move(source))
        , destination_(std::move(destination))
        , backup_(std::move(backup))
    {
    }

    // Moves aside what the copy of the source would replace, and notes what it
    // would add.
    bool prepare(const QString& relative = QString())
    {
        const QFileInfoList entries = QDir(QDir(source_).filePath(relative))
                                          .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                  | QDir::NoDotAndDotDot,
                                              QDir::NoSort);
        for (const QFileInfo& entry : entries) {
            const QString path = relative.isEmpty() ? entry.fileName() : relative + QLatin1Char('/') + entry.fileName();
            const QFileInfo target(QDir(destination_).filePath(path));
            if (isRealFolder(entry) && isRealFolder(target)) {
                if (!prepare(path))
                    return false;
                continue;
            }
            if (entryExists(target) && !moveAside(path))
                return false;
            // A new folder is added with all it holds.
            added_ << path;
        }
        return true;
    }

    bool commit()
    {
        return QDir(backup_).removeRecursively();
    }

    // Removes what the copy added and moves the backups back; false when
    // some entry could not be restored.
    bool rollback()
    {
        bool restored = true;
        for (auto it = added_.crbegin(); it != added_.crend(); ++it) {
            const QString target = QDir(destination_).filePath(*it);
            const QFileInfo info(target);
            if (isRealFolder(info))
                restored = QDir(target).removeRecursively() && restored;
            else if (entryExists(info))
                restored = QFile::remove(target) && restored;
        }
        for (auto it = movedAside_.crbegin(); it != movedAside_.crend(); ++it)
            restored = moveEntry(QDir(backup_).filePath(*it), QDir(destination_).filePath(*it)) && restored;
        if (restored)
            restored = QDir(backup_).removeRecursively();
        return restored;
    }

private:
    bool moveAside(const QString& path)
    {
        const QString to = QDir(backup_).filePath(path);
        if (!QDir().mkpath(QFileInfo(to).path()) || !moveEntry(QDir(destination_).filePath(path), to))
            return false;
        movedAside_ << path;
        return true;
    }

    QString source_;
    QString destination_;
    QString backup_;
    QStringList added_;
    QStringList movedAside_;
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

bool RollbackCopy::copy(const QString& source, const QString& destination, QString* error)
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

    const QString backup = QDir(destinationPath).filePath(backupPrefix() + QUuid::createUuid().toString(QUuid::Id128));
    if (!QDir().mkdir(backup)) {
        setError(error, QStringLiteral("can't create the backup folder"));
        return false;
    }
    Transaction transaction(sourcePath, destinationPath, backup);
    if (!transaction.prepare()) {
        setError(error, transaction.rollback() ? QStringLiteral("can't move an old file aside")
                                               : QStringLiteral("can't move an old file aside; restoring failed"));
        return false;
    }
    if (!Base::FileSystem::copy(sourcePath, destinationPath, true, true)) {
        setError(error, transaction.rollback() ? QStringLiteral("copy failed, the installation was restored")
                                               : QStringLiteral("copy failed; restoring the installation failed"));
        return false;
    }
    if (!transaction.commit())
        setError(error, QStringLiteral("can't remove the backup folder"));
    return true;
}

} // namespace SoftwareUpdate

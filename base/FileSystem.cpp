#include "base/FileSystem.h"
#include "base/Log.h"

#include "platform/ProgramLocation.h"
#include "platform/ShellLauncher.h"

#include "lumora/Files.h"
#include "lumora/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegExp>
#include <QTextBoundaryFinder>
#include <QTextStream>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Base {

namespace {

constexpr int maxPath = 259;
constexpr int maxSelectablePath = 250;
constexpr int recommendedMaxPath = 50;
constexpr int maxDirBaseNameLength = 100;
constexpr int maxUniqueCounter = 9999;
// NAME_MAX of the usual Linux file systems, for a folder that cannot be asked.
constexpr long fallbackNameMax = 255;
const QChar cropMarker = QLatin1Char('~');

void logFailure(const char* where, const char* pattern, const QString& path)
{
    lumora::log::error(where, QString::fromLatin1(pattern).arg(Log::oneLine(path)).toStdString());
}

QString newUuidText()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Anything at the path, a dangling symbolic link included.
bool entryExists(const QFileInfo& info)
{
    return info.exists() || info.isSymLink();
}

// Why nothing at path can be acted on, for the log line after "Failed to
// <action> '<path>'. "; empty when there is an entry (with followLinks, what
// a link leads to). Only a look-up that finds no entry says it does not
// exist: any other failure (a loop of links on the way, no search
// permission, an I/O error) is named, since the entry may be there.
QString noEntry(const QString& path, bool followLinks)
{
    const std::optional<bool> there = lumora::entryExists(QFile::encodeName(path).toStdString(), followLinks);
    if (!there) {
        const int error = errno;
        return QStringLiteral("It cannot be looked up: ") + QString::fromLocal8Bit(std::strerror(error));
    }
    return *there ? QString() : QStringLiteral("File doesn't exist");
}

void logNoEntry(const char* where, const char* action, const QString& path, const QString& why)
{
    lumora::log::error(
        where, QStringLiteral("Failed to %1 '%2'. %3").arg(QLatin1String(action), Log::oneLine(path), why).toStdString());
}

// A folder that is not a symbolic link; links are handled as single entries.
bool isRealFolder(const QFileInfo& info)
{
    return info.isDir() && !info.isSymLink();
}

// Whether two paths of one name name one entry: the same folder, however
// it is spelled (a link to it, or a path through "..").
bool sameFolder(const QFileInfo& a, const QFileInfo& b)
{
    const QString first = QDir::cleanPath(a.absolutePath());
    const QString second = QDir::cleanPath(b.absolutePath());
    if (first == second)
        return true;
    struct stat x {};
    struct stat y {};
    return ::stat(QFile::encodeName(first).constData(), &x) == 0
        && ::stat(QFile::encodeName(second).constData(), &y) == 0 && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

// A name as a folder that ignores case and composition compares it.
QString foldedName(const QString& name)
{
    return name.normalized(QString::NormalizationForm_C).toCaseFolded();
}

// What is known of a name. Only a look-up that finds no entry leaves it free;
// one that fails otherwise (a file or a loop of links on the way, no search
// permission, a name too long, an I/O error) leaves it unknown, and the
// failure is logged.
enum class NameState { Free, Taken, Unknown };

NameState nameState(const QString& candidate, const QStringList& excludePaths)
{
    struct stat entry {};
    if (::lstat(QFile::encodeName(candidate).constData(), &entry) == 0)
        return NameState::Taken;
    if (errno != ENOENT) {
        const int failure = errno;
        lumora::log::error("FileSystem",
            QStringLiteral("Failed to look up '%1'. %2")
                .arg(Log::oneLine(candidate), QString::fromLocal8Bit(std::strerror(failure)))
                .toStdString());
        return NameState::Unknown;
    }
    // A folder may ignore case or the form of accents (an exFAT card, an SMB
    // share, a casefolded folder), which cannot be asked cheaply: a listed
    // name equal but for case or composition may be the same file.
    const QFileInfo info(candidate);
    const QString name = foldedName(info.fileName());
    const bool excluded = std::any_of(excludePaths.cbegin(), excludePaths.cend(), [&](const QString& path) {
        const QFileInfo listed(path);
        return foldedName(listed.fileName()) == name && sameFolder(info, listed);
    });
    return excluded ? NameState::Taken : NameState::Free;
}

// The longest name, in bytes, that the file system of folder takes. A folder
// not made yet is asked through its nearest existing parent.
long nameMax(const QString& folder)
{
    QString existing = QDir::cleanPath(folder);
    for (;;) {
        const long max = ::pathconf(QFile::encodeName(existing).constData(), _PC_NAME_MAX);
        if (max > 0)
            return max;
        if (errno != ENOENT)
            return fallbackNameMax;
        const QString parent = QFileInfo(existing).absolutePath();
        if (parent == existing)
            return fallbackNameMax;
        existing = parent;
    }
}

// A name's length as the kernel counts it: in the bytes it is given.
int nameBytes(const QString& name)
{
    return QFile::encodeName(name).size();
}

// The base of a name base + tail in folder, cut short when the name is longer
// than the file system takes or the path longer than maxPath: the cut takes
// whole characters (a surrogate pair or a combining sequence stays whole) off
// the end and marks the place. The path length gives way when even one
// character cannot meet it; the name's own limit never does, and no base is
// left (an empty text) when no cut meets it.
QString fittedBase(const QDir& folder, const QString& base, const QString& tail, long nameLimit)
{
    const bool bytesFit = nameBytes(base + tail) <= nameLimit;
    const int pathRoom = maxPath - folder.absoluteFilePath(tail).length();
    if (bytesFit && (base.length() <= pathRoom || pathRoom < 2))
        return base;
    const bool cutForPath = base.length() > pathRoom && pathRoom >= 2;
    QString nameOnly;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, base);
    // Every UTF-16 unit takes at least a byte: a longer start cannot fit.
    finder.setPosition(int(std::min<long>(base.length() - 1, nameLimit)));
    if (!finder.isAtBoundary())
        finder.toPreviousBoundary();
    for (int end = finder.position(); end > 0; end = finder.toPreviousBoundary()) {
        const QString cut = base.left(end) + cropMarker;
        if (nameBytes(cut + tail) > nameLimit)
            continue;
        if (!cutForPath || cut.length() <= pathRoom)
            return cut;
        if (nameOnly.isEmpty())
            nameOnly = cut;
    }
    return nameOnly;
}

// The entries of a folder in the order the folder lists them; real subfolders
// only when recursive. False (errno set, the failure logged) when a name
// cannot be read: a copy or removal that went on without it would seem whole.
bool folderEntries(const QString& folder, bool recursive, QFileInfoList* entries)
{
    QStringList names;
    if (!FileSystem::entryNames(folder, &names)) {
        const int failure = errno;
        lumora::log::error("FileSystem",
            QStringLiteral("Failed to list '%1'. %2")
                .arg(Log::oneLine(folder), QString::fromLocal8Bit(std::strerror(failure)))
                .toStdString());
        errno = failure;
        return false;
    }
    const QDir parent(folder);
    for (const QString& name : names) {
        const QFileInfo entry(parent.filePath(name));
        if (recursive || !isRealFolder(entry))
            *entries << entry;
    }
    return true;
}

// The path with every existing part resolved, so that it compares with a
// canonical path even when its last components do not exist yet.
QString resolvedPath(const QString& path)
{
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList missing;
    while (!QFileInfo::exists(existing)) {
        const QFileInfo info(existing);
        if (info.fileName().isEmpty())
            break;
        missing.prepend(info.fileName());
        existing = info.absolutePath();
    }
    QString resolved = QFileInfo(existing).canonicalFilePath();
    if (resolved.isEmpty())
        resolved = existing;
    for (const QString& part : missing)
        resolved = QDir(resolved).filePath(part);
    return QDir::cleanPath(resolved);
}

// True when target is the source itself or, for a folder, lies inside it.
bool targetIsSourceOrInside(const QFileInfo& source, const QString& target)
{
    if (source.isSymLink()) {
        // A link is not followed, but the folders on the way to it are.
        const QFileInfo to(target);
        return source.fileName() == to.fileName() && sameFolder(source, to);
    }
    const QString from = source.canonicalFilePath();
    const QString to = resolvedPath(target);
    if (to == from)
        return true;
    return isRealFolder(source) && to.startsWith(from.endsWith(QLatin1Char('/')) ? from : from + QLatin1Char('/'));
}

// True when path is folder or lies inside it; both absolute and clean.
bool isInside(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

// The part of an absolute link text below the tree, as the link spells it.
// False when the text does not lie inside the tree: it leads elsewhere, or
// its ".." climb out of the tree on the way.
bool textBelowTree(const QString& text, const QString& tree, QString* below)
{
    const QString prefix = tree.endsWith(QLatin1Char('/')) ? tree : tree + QLatin1Char('/');
    if (text != tree && !text.startsWith(prefix))
        return false;
    const QStringList parts = text.mid(tree.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    int depth = 0;
    for (const QString& part : parts) {
        if (part == QLatin1String(".."))
            --depth;
        else if (part != QLatin1String("."))
            ++depth;
        if (depth < 0)
            return false;
    }
    *below = parts.join(QLatin1Char('/'));
    return true;
}

// The target text of the copy of a link. In a copy of a tree the link keeps
// its own text, which the kernel reads at the link's place: a relative text
// stands in the copy where it stood in the source and is kept as it is; an
// absolute text into the tree is made relative to the link's folder, so that
// it points into the copy and not back into the source; any other absolute
// text is kept. Outside a tree copy, the link gets its absolute target with
// the absolute folder of the link taken off.
QString copiedLinkTarget(const QFileInfo& link, const QString& text, const QString& tree)
{
    if (tree.isEmpty()) {
        // Qt's target is the link's text made absolute against its folder, cleaned.
        QString linkTarget = link.symLinkTarget();
        linkTarget.remove(link.absolutePath() + QDir::separator(), Qt::CaseSensitive);
        return linkTarget;
    }
    const QString folder = QDir::cleanPath(link.absolutePath());
    if (QDir::isRelativePath(text) || !isInside(folder, tree))
        return text;
    QString below;
    if (!textBelowTree(text, tree, &below))
        return text;
    // The link's folder and those above it up to the tree are real folders.
    const int depth = folder.mid(tree.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts).size();
    QStringList parts;
    for (int i = 0; i < depth; ++i)
        parts << QStringLiteral("..");
    if (!below.isEmpty())
        parts << below;
    return parts.isEmpty() ? QStringLiteral(".") : parts.join(QLatin1Char('/'));
}

// A link's target text, read once. Qt reads it into a QString: a text that
// does not survive that (EILSEQ) would be copied as another one.
bool readLinkText(const QString& link, QString* text)
{
    QByteArray bytes;
    if (!FileSystem::linkText(link, &bytes))
        return false;
    *text = QFile::decodeName(bytes);
    if (QFile::encodeName(*text) == bytes)
        return true;
    errno = EILSEQ;
    return false;
}

bool copyFileOrLink(const QFileInfo& source, const QString& target, bool overwrite, const QString& tree)
{
    // The new link's text is taken before anything at the target goes: that
    // may be the source itself, reached by another path.
    const bool link = source.isSymLink();
    QString linkTarget;
    if (link) {
        QString text;
        if (!readLinkText(source.filePath(), &text))
            return false;
        linkTarget = copiedLinkTarget(source, text, tree);
    }
    const QFileInfo existing(target);
    if (overwrite && entryExists(existing)) {
        // Permissions of a link are those of what it points to: leave them alone.
        if (!existing.isSymLink() && !existing.permissions().testFlag(QFileDevice::WriteUser))
            QFile::setPermissions(target, existing.permissions() | QFileDevice::WriteUser);
        if (!QFile::remove(target))
            return false;
    }
    // The text exactly: QFile would take one starting with ":" for a resource.
    if (link)
        return ::symlink(QFile::encodeName(linkTarget).constData(), QFile::encodeName(target).constData()) == 0;
    return QFile::copy(source.filePath(), target);
}

bool copyEntry(const QFileInfo& source, const QString& target, bool overwrite, bool recursive, const QString& tree)
{
    if (!isRealFolder(source))
        return copyFileOrLink(source, target, overwrite, tree);
    if (!QDir().mkpath(target))
        return false;
    const QDir targetFolder(target);
    QFileInfoList entries;
    if (!folderEntries(source.filePath(), recursive, &entries))
        return false;
    for (const QFileInfo& entry : qAsConst(entries))
        if (!copyEntry(entry, targetFolder.filePath(entry.fileName()), overwrite, recursive, tree))
            return false;
    return true;
}

bool removeEntry(const QFileInfo& info, bool contentOnly, bool recursive)
{
    if (!isRealFolder(info))
        return QFile::remove(info.filePath());
    QFileInfoList entries;
    if (!folderEntries(info.filePath(), recursive, &entries))
        return false;
    for (const QFileInfo& entry : qAsConst(entries))
        if (!removeEntry(entry, false, recursive))
            return false;
    if (contentOnly)
        return true;
    return QDir().rmdir(info.filePath());
}

} // namespace

FileSystem::FileSystem(QObject* parent)
    : QObject(parent)
{
}

QString FileSystem::changeFilePathExt(const QString& filepath, const QString& ext)
{
    const QFileInfo info(filepath);
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + ext;
}

QString FileSystem::generateFileName(const QString& ext)
{
    return newUuidText() + ext;
}

QString FileSystem::generateFilePath(const QString& directory, const QString& filename, const QString& ext)
{
    return validatePath(QDir(directory).absoluteFilePath(filterInvalidSymbols(filename, false) + ext), true);
}

QString FileSystem::generateUniqueFilePath(const QString& directory, const QString& filename, const QString& ext,
    const QStringList& excludePaths)
{
    const QDir folder(directory);
    // A name the filter empties (only "?", ":" or blanks) is no name: it would
    // leave a hidden file named by its extension.
    QString base = filterInvalidSymbols(filename, false);
    if (base.isEmpty())
        base = newUuidText();
    const long nameLimit = nameMax(folder.absolutePath());
    QString first = validatePath(folder.absoluteFilePath(base + ext), true);
    if (nameBytes(QFileInfo(first).fileName()) > nameLimit) {
        const QString fitted = fittedBase(folder, base, ext, nameLimit);
        if (fitted.isEmpty())
            return QString();
        first = folder.absoluteFilePath(fitted + ext);
    }
    // A name that cannot be looked up ends the search: the folder's other
    // names are reached the same way.
    NameState state = nameState(first, excludePaths);
    if (state != NameState::Taken)
        return state == NameState::Free ? first : QString();

    for (int n = 1; n <= maxUniqueCounter; ++n) {
        const QString tail = QStringLiteral(" (%1)").arg(n) + ext;
        const QString fitted = fittedBase(folder, base, tail, nameLimit);
        if (fitted.isEmpty())
            return QString();
        const QString candidate = folder.absoluteFilePath(fitted + tail);
        state = nameState(candidate, excludePaths);
        if (state != NameState::Taken)
            return state == NameState::Free ? candidate : QString();
    }
    return QString();
}

QString FileSystem::generatePartFilePath(const QString& path)
{
    const QFileInfo info(path);
    const QString base = filterInvalidSymbols(info.completeBaseName(), false);
    QString result = QDir(info.path()).absoluteFilePath(base + QLatin1Char('.') + newUuidText() + QStringLiteral(".part"));
    if (result.length() > maxPath)
        result = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                     .absoluteFilePath(base + QLatin1Char('.') + newUuidText() + QStringLiteral(".part"));
    return validatePath(result, true);
}

QString FileSystem::filterInvalidSymbols(const QString& name, bool directory)
{
    QString result = name;
    result.remove(QRegExp(QStringLiteral("[:?]")));
    result.replace(QRegExp(QStringLiteral("[*/|\"<>\n\t\r\\\\]+")), QStringLiteral(" "));
    if (directory)
        result.replace(QRegExp(QStringLiteral("[.]+")), QStringLiteral(" "));
    return result.trimmed();
}

QString FileSystem::validatePath(const QString& basename, bool isFile)
{
    if (basename.length() <= maxPath)
        return basename;
    const int excess = basename.length() - maxPath + 1;

    const QFileInfo info(basename);
    QString name;
    QString extension;
    if (isFile) {
        name = info.completeBaseName();
        extension = QLatin1Char('.') + info.suffix();
    } else {
        name = info.fileName();
    }
    if (name.length() > excess)
        name = name.left(name.length() - excess) + cropMarker;
    return info.absolutePath() + QLatin1Char('/') + name + extension;
}

QString FileSystem::validateDirBaseName(const QString& basename)
{
    return filterInvalidSymbols(basename, true).left(maxDirBaseNameLength).trimmed();
}

QString FileSystem::cropBaseName(const QString& baseName, int extraSymbols)
{
    if (extraSymbols > 0 && baseName.length() > extraSymbols + 1)
        return baseName.left(baseName.length() - extraSymbols - 1) + cropMarker;
    return baseName;
}

int FileSystem::countExtraSymbols(const QString& path, const QStringList& fileNames)
{
    const QDir folder(path);
    int extra = 0;
    for (const QString& name : fileNames)
        extra = qMax(extra, folder.absoluteFilePath(name).length() - maxPath);
    return extra;
}

bool FileSystem::isLengthLimitExists()
{
    return true;
}

int FileSystem::maxPathLength()
{
    return maxPath;
}

int FileSystem::maxSelectablePathLength()
{
    return maxSelectablePath;
}

int FileSystem::recommendedMaxPathLength()
{
    return recommendedMaxPath;
}

QString FileSystem::location(QStandardPaths::StandardLocation location, bool isWritable, bool makeDirectory)
{
    QString folder;
    if (isWritable) {
        folder = QStandardPaths::writableLocation(location);
        const QString appName = QCoreApplication::applicationName();
        if (!folder.isEmpty() && !appName.isEmpty())
            folder += QLatin1Char('/') + appName;
    } else {
        const QStringList folders = QStandardPaths::standardLocations(location);
        if (!folders.isEmpty())
            folder = folders.first();
    }
    if (makeDirectory && (folder.isEmpty() || !QDir().mkpath(folder)))
        return QString();
    return folder;
}

QString FileSystem::customLocation(Base::FileSystem::Location location, const QString& subDirectory)
{
    const QString programFolder = Platform::ProgramLocation::folderPath();
    if (location != ResourcesLocation || programFolder.isEmpty())
        return QString();
    QDir folder(programFolder);
    folder.cd(QStringLiteral("Resources"));
    if (!subDirectory.isEmpty())
        folder.cd(subDirectory);
    return folder.absolutePath();
}

bool FileSystem::copy(const QString& source, const QString& target, bool overwrite, bool recursive)
{
    return copy(source, target, overwrite, recursive, isRealFolder(QFileInfo(source)) ? source : QString());
}

bool FileSystem::copy(const QString& source, const QString& target, bool overwrite, bool recursive,
    const QString& tree)
{
    if (const QString why = noEntry(source, false); !why.isEmpty()) {
        logNoEntry("FileSystem::copy", "copy", source, why);
        return false;
    }
    const QFileInfo from(source);
    if (targetIsSourceOrInside(from, target)) {
        lumora::log::error("FileSystem::copy",
            QStringLiteral("Failed to copy '%1' to '%2'. The target is the source or lies inside it")
                .arg(Log::oneLine(source), Log::oneLine(target))
                .toStdString());
        return false;
    }
    const QString root = tree.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(tree).absoluteFilePath());
    return copyEntry(from, target, overwrite, recursive, root);
}

bool FileSystem::remove(const QString& path, bool contentOnly, bool recursive)
{
    if (const QString why = noEntry(path, false); !why.isEmpty()) {
        logNoEntry("FileSystem::remove", "remove", path, why);
        return false;
    }
    return removeEntry(QFileInfo(path), contentOnly, recursive);
}

bool FileSystem::entryBytes(const QString& folder, QList<QByteArray>* names)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::vector<std::string> found;
    const bool listed = lumora::folderNames(fd, found);
    const int failure = errno;
    ::close(fd);
    if (!listed) {
        errno = failure;
        return false;
    }
    names->clear();
    for (const std::string& name : found)
        names->append(QByteArray::fromStdString(name));
    return true;
}

bool FileSystem::entryNames(const QString& folder, QStringList* names, int* undecodable)
{
    QList<QByteArray> listed;
    if (!entryBytes(folder, &listed))
        return false;
    QStringList found;
    for (const QByteArray& name : listed) {
        const QString decoded = QFile::decodeName(name);
        if (QFile::encodeName(decoded) == name) {
            found << decoded;
        } else if (undecodable) {
            ++*undecodable;
        } else {
            errno = EILSEQ;
            return false;
        }
    }
    *names = found;
    return true;
}

bool FileSystem::undecodableNames(const QString& folder, QList<QByteArray>* names)
{
    QList<QByteArray> listed;
    if (!entryBytes(folder, &listed))
        return false;
    QList<QByteArray> found;
    for (const QByteArray& name : listed) {
        if (QFile::encodeName(QFile::decodeName(name)) != name)
            found << name;
    }
    *names = found;
    return true;
}

bool FileSystem::undecodableTwin(const QString& path, QByteArray* twin, QString* unread)
{
    twin->clear();
    if (!path.contains(QChar::ReplacementCharacter))
        return true;
    const QStringList parts = path.split(QLatin1Char('/'));
    for (int i = 0; i < parts.size(); ++i) {
        if (!parts.at(i).contains(QChar::ReplacementCharacter))
            continue;
        const QString prefix = QStringList(parts.mid(0, i)).join(QLatin1Char('/'));
        const QString folder = i == 0 ? QStringLiteral(".") : (prefix.isEmpty() ? QStringLiteral("/") : prefix);
        QList<QByteArray> names;
        if (!undecodableNames(folder, &names)) {
            // Nothing lies beneath a folder that is not there.
            if (errno == ENOENT || errno == ENOTDIR)
                return true;
            if (unread)
                *unread = folder;
            return false;
        }
        for (const QByteArray& name : qAsConst(names)) {
            if (QFile::decodeName(name) == parts.at(i)) {
                const QString rest = QStringList(parts.mid(i + 1)).join(QLatin1Char('/'));
                *twin = (i == 0 ? QByteArray() : QFile::encodeName(prefix) + '/') + name
                    + (i + 1 < parts.size() ? '/' + QFile::encodeName(rest) : QByteArray());
                return true;
            }
        }
    }
    return true;
}

QString FileSystem::escapedName(const QByteArray& name)
{
    QString text;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F || byte == '\\')
            text += QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
        else
            text += QLatin1Char(c);
    }
    return text;
}

bool FileSystem::linkText(const QString& link, QByteArray* text)
{
    const QByteArray path = QFile::encodeName(link);
    QByteArray read(256, Qt::Uninitialized);
    for (;;) {
        const ssize_t length = ::readlink(path.constData(), read.data(), size_t(read.size()));
        if (length < 0)
            return false;
        if (length < read.size()) {
            read.truncate(int(length));
            *text = read;
            return true;
        }
        read.resize(read.size() * 2);
    }
}

QStringList FileSystem::readLines(const QString& filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        logFailure("FileSystem::readLines", "Failed to read from '%1'.", filePath);
        return QStringList();
    }
    QTextStream in(&file);
    in.setCodec("UTF-8");
    QStringList lines;
    while (!in.atEnd())
        lines << in.readLine();
    return lines;
}

QString FileSystem::readText(const QString& filePath)
{
    return readLines(filePath).join(QString());
}

bool FileSystem::writeToFile(const QString& filePath, const QString& text)
{
    QFile file(filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        logFailure("FileSystem::writeToFile", "Failed to open '%1'.", filePath);
        return false;
    }
    const QByteArray data = text.toUtf8();
    bool written = file.write(data) == data.size() && file.flush();
    file.close();
    written = written && file.error() == QFileDevice::NoError;
    if (!written)
        logFailure("FileSystem::writeToFile", "Failed to write to '%1'.", filePath);
    return written;
}

void FileSystem::show(const QString& path)
{
    if (const QString why = noEntry(path, true); !why.isEmpty()) {
        logNoEntry("FileSystem::show", "show", path, why);
        return;
    }
    const QFileInfo info(path);
    if (info.isDir())
        ::Platform::ShellLauncher::current()->openWithDefaultApplication(info.absoluteFilePath());
    else
        ::Platform::ShellLauncher::current()->showInFolder(info.canonicalFilePath());
}

void FileSystem::open(const QString& path)
{
    if (const QString why = noEntry(path, true); !why.isEmpty()) {
        logNoEntry("FileSystem::open", "open", path, why);
        return;
    }
    const QFileInfo info(path);
    ::Platform::ShellLauncher::current()->openWithDefaultApplication(info.absoluteFilePath());
}

} // namespace Base

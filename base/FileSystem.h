#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace Base {

// Path and file utilities. Stateless: every operation is static and also
// invokable from QML (the "FileSystem" singleton). Failures are logged at
// error severity and answered with false, an empty text or an empty list.
class FileSystem : public QObject {
    Q_OBJECT

public:
    enum Location {
        ResourcesLocation = 0,
    };
    Q_ENUM(Location)

    explicit FileSystem(QObject* parent = nullptr);

    Q_INVOKABLE static QString changeFilePathExt(const QString& filepath, const QString& ext = QString());
    Q_INVOKABLE static QString generateFileName(const QString& ext = QString());
    Q_INVOKABLE static QString generateFilePath(const QString& directory, const QString& filename,
        const QString& ext = QString());
    Q_INVOKABLE static QString generateUniqueFilePath(const QString& directory, const QString& filename = QString(),
        const QString& ext = QString(), const QStringList& excludePaths = QStringList());
    Q_INVOKABLE static QString generatePartFilePath(const QString& path);
    Q_INVOKABLE static QString filterInvalidSymbols(const QString& name, bool directory = false);
    Q_INVOKABLE static QString validatePath(const QString& basename, bool isFile = true);
    Q_INVOKABLE static QString validateDirBaseName(const QString& basename);
    Q_INVOKABLE static QString cropBaseName(const QString& baseName, int extraSymbols);
    Q_INVOKABLE static int countExtraSymbols(const QString& path, const QStringList& fileNames);
    Q_INVOKABLE static bool isLengthLimitExists();
    Q_INVOKABLE static int maxPathLength();
    Q_INVOKABLE static int maxSelectablePathLength();
    Q_INVOKABLE static int recommendedMaxPathLength();
    Q_INVOKABLE static QString location(QStandardPaths::StandardLocation location, bool isWritable = false,
        bool makeDirectory = false);
    Q_INVOKABLE static QString customLocation(Base::FileSystem::Location location,
        const QString& subDirectory = QString());
    Q_INVOKABLE static bool copy(const QString& source, const QString& target, bool overwrite = false,
        bool recursive = true);
    // copy of source as one part of a copy of the folder tree: a symbolic
    // link keeps its own target text, except that an absolute one into tree
    // is made relative, so that it points into the copy. The copy above
    // takes a folder source as the tree.
    static bool copy(const QString& source, const QString& target, bool overwrite, bool recursive,
        const QString& tree);
    Q_INVOKABLE static bool remove(const QString& path, bool contentOnly = false, bool recursive = true);
    // The names in a folder byte for byte, in the order the file system lists
    // them, "." and ".." left out. False, with errno set, when the folder
    // cannot be read to its end.
    static bool entryBytes(const QString& folder, QList<QByteArray>* names);
    // The names in a folder as the file system lists them, "." and ".." left
    // out. False, with errno set, when the folder cannot be read to its end,
    // and (EILSEQ) when a name does not survive decoding to a QString and
    // encoding back, as QDir leaves such names out of its lists. Given
    // undecodable, such names are counted there and left out instead.
    static bool entryNames(const QString& folder, QStringList* names, int* undecodable = nullptr);
    // The names in a folder whose bytes do not survive decoding to a QString
    // and encoding back, read from the folder itself. False, with errno set,
    // when the folder cannot be read to its end.
    static bool undecodableNames(const QString& folder, QList<QByteArray>* names);
    // A path given as text holds U+FFFD where its source could not decode a
    // name: in twin, the bytes of the path through the first name on it that
    // such a decoding would give, empty when no folder on the path holds one.
    // Such a path may stand for either name, and so for none known. False,
    // with errno set and the folder named in unread, when a folder that must
    // be listed for this cannot be: whether it holds such a name is unknown.
    // A missing folder (ENOENT, ENOTDIR) holds none.
    static bool undecodableTwin(const QString& path, QByteArray* twin, QString* unread = nullptr);
    // A file name's bytes for a log line: anything but printable ASCII as \xNN.
    static QString escapedName(const QByteArray& name);
    // A symbolic link's own target text, byte for byte; false (errno set)
    // when it cannot be read.
    static bool linkText(const QString& link, QByteArray* text);
    Q_INVOKABLE static QStringList readLines(const QString& filePath);
    Q_INVOKABLE static QString readText(const QString& filePath);
    Q_INVOKABLE static bool writeToFile(const QString& filePath, const QString& text);
    Q_INVOKABLE static void show(const QString& path);
    Q_INVOKABLE static void open(const QString& path);
};

} // namespace Base

// Where the notification pictures go, for the notification server to read.
#include "platform/NotificationPictures.h"

#include "TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <ctime>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// The server reads a picture's path from its own working folder: a relative
// runtime or requested folder is handed out as an absolute path.
TEST(NotificationPictures, PicturesHaveAbsolutePathsWhateverTheWorkingFolder)
{
    lumora::test::TempDir dir;
    const QString root = QString::fromStdString(dir.str());
    const QString previous = QDir::currentPath();
    const QString savedRuntime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QCoreApplication::setApplicationName(QStringLiteral("Pixtest"));
    ASSERT_TRUE(QDir().mkpath(root + "/work/runtime"));
    ::chmod(QFile::encodeName(root + "/work/runtime").constData(), 0700);
    ASSERT_TRUE(QDir().mkpath(root + "/elsewhere"));
    qputenv("XDG_RUNTIME_DIR", "runtime");
    const QByteArray bytes = "picture";
    struct Case {
        const char* what;
        QString requested;
        QString folder;
    };
    const Case cases[] = {
        {"relative runtime folder", QString(), root + "/work/runtime/Pixtest/notifications"},
        {"relative folder given", QStringLiteral("given/pictures"), root + "/work/given/pictures"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(QDir::setCurrent(root + "/work"));
        Platform::NotificationPictures pictures(c.requested);
        EXPECT_EQ(pictures.folder().toStdString(), c.folder.toStdString()) << c.what;
        const QString path = pictures.write(bytes);
        EXPECT_TRUE(QDir::isAbsolutePath(path)) << c.what << ": " << path.toStdString();
        ASSERT_TRUE(QDir::setCurrent(root + "/elsewhere"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << c.what;
        EXPECT_EQ(file.readAll(), bytes) << c.what;
    }
    QDir::setCurrent(previous);
    qputenv("XDG_RUNTIME_DIR", savedRuntime.toLocal8Bit());
}

// Sets the modification time of path back by an hour.
bool setBackAnHour(const QString& path)
{
    const struct timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 3600, 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

bool writeFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

// Runs of the program sharing one folder, as with one runtime folder and
// different data folders: a run's start takes only what runs that ended left.
TEST(NotificationPictures, ARunRemovesOnlyThePicturesOfRunsThatEnded)
{
    lumora::test::TempDir dir;
    const QString folder = QString::fromStdString(dir.str()) + "/notifications";
    const QByteArray bytes = "picture";

    auto going = std::make_unique<Platform::NotificationPictures>(folder);
    const QString inUse = going->write(bytes);
    ASSERT_FALSE(inUse.isEmpty());
    auto ended = std::make_unique<Platform::NotificationPictures>(folder);
    const QString left = ended->write(bytes);
    ASSERT_FALSE(left.isEmpty());
    ended.reset();
    auto endedWithMore = std::make_unique<Platform::NotificationPictures>(folder);
    const QString leftBeside = endedWithMore->write(bytes);
    ASSERT_FALSE(leftBeside.isEmpty());
    endedWithMore.reset();
    const QString notes = QFileInfo(leftBeside).path() + "/notes.txt";
    ASSERT_TRUE(writeFile(notes));
    // A picture loose in the folder, as older versions left them.
    const QString loose = folder + "/0b5d3c39-8f5f-4c55-9d5e-3a1f2b7c9e10.jpg";
    ASSERT_TRUE(writeFile(loose));
    // However long ago each run started.
    for (const QString& picture : {inUse, left, leftBeside})
        EXPECT_TRUE(setBackAnHour(QFileInfo(picture).path() + "/.lock"));

    Platform::NotificationPictures later(folder);
    later.removeLeftovers();

    EXPECT_TRUE(QFileInfo::exists(inUse));
    EXPECT_FALSE(QFileInfo::exists(left));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(left).path()));
    EXPECT_FALSE(QFileInfo::exists(leftBeside));
    EXPECT_TRUE(QFileInfo::exists(notes));
    EXPECT_TRUE(QFileInfo::exists(loose));

    // The run that goes on keeps writing where it did.
    const QString next = going->write(bytes);
    EXPECT_EQ(QFileInfo(next).path(), QFileInfo(inUse).path());
    going.reset();
    later.removeLeftovers();
    EXPECT_FALSE(QFileInfo::exists(inUse));
    EXPECT_FALSE(QFileInfo::exists(next));
}

} // namespace

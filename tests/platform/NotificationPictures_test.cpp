// Where the notification pictures go, for the notification server to read.
#include "platform/NotificationPictures.h"

#include "TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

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

} // namespace

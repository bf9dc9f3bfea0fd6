// Crash attachments opened by a layer: the file in the application's data
// folder, appended to, and nothing attached when it cannot be opened.
#include "apputils/AppInitializer.h"

#include "TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Stands in for a layer on top of the initializer: the using declarations make the attachment list
// and the opening method callable from the tests, and the hooks are empty because no test here
// starts the run.
class AttachingInitializer : public AppUtils::AppInitializer {
public:
    AttachingInitializer()
        : AppInitializer(AppUtils::ApplicationInfo{}, nullptr, nullptr)
    {
    }
    using AppInitializer::crashAttachments;
    using AppInitializer::openCrashAttachment;

protected:
    QList<QCommandLineOption> commandLineOptions() override { return {}; }
    void initBeforeApplication() override {}
    void createSingletons() override {}
    void initQml() override {}
    int exec(QSharedPointer<SoftwareUpdate::Manager>, std::unique_ptr<Feedback::MessageCenter>*) override
    {
        return 0;
    }
};

class CrashAttachment : public ::testing::Test {
protected:
    // Runs after the members are built, so the application object already exists when the names
    // are set. The variable outlives the test, but each SetUp points it at its own new folder.
    void SetUp() override
    {
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data.str()));
        QCoreApplication::setOrganizationName(QStringLiteral("example.org"));
        QCoreApplication::setApplicationName(QStringLiteral("Attach Test"));
    }

    lumora::test::TempDir data;
    // The application object keeps a reference to argc and uses argv while it lives, so these
    // three must stay declared before app. Members are destroyed in reverse order, so app goes
    // first and the data folder last.
    int argc = 1;
    char name[5] = "test";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
};

TEST_F(CrashAttachment, OpensInTheDataFolderAppendsAndAttaches)
{
    AttachingInitializer initializer;
    {
        // The inner block ends the handle's life before the file is opened again and read, so no
        // text is left in a stream buffer.
        const auto file = initializer.openCrashAttachment(L"render.log");
        ASSERT_TRUE(file);
        std::fputs("first\n", file.get());
    }
    ASSERT_EQ(initializer.crashAttachments.size(), 1);
    const QString path = initializer.crashAttachments.front();
    // The added slash keeps a sibling folder from matching: without it, a data folder "/tmp/a"
    // would also accept "/tmp/ab/render.log".
    EXPECT_TRUE(path.startsWith(QString::fromStdString(data.str()) + QLatin1Char('/'))) << path.toStdString();
    EXPECT_TRUE(path.endsWith(QStringLiteral("/render.log")));
    {
        // The same name is opened a second time. A mode that truncates would leave only "second"
        // in the file and fail the comparison at the end.
        const auto again = initializer.openCrashAttachment(L"render.log");
        ASSERT_TRUE(again);
        std::fputs("second\n", again.get());
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "first\nsecond\n");
}

TEST_F(CrashAttachment, UnopenableFileGivesNothingAndAttachesNothing)
{
    AttachingInitializer initializer;
    // This successful open shows which folder the initializer uses, so that the test need not work
    // out the path itself.
    const auto first = initializer.openCrashAttachment(L"probe.log");
    ASSERT_TRUE(first);
    const QString folder = QFileInfo(initializer.crashAttachments.front()).absolutePath();
    // A folder that already has the file's name cannot be opened for writing, whatever the user's
    // rights.
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("taken.log")));
    EXPECT_FALSE(initializer.openCrashAttachment(L"taken.log"));
    // The one entry is that of probe.log: the failed open must not add its path.
    EXPECT_EQ(initializer.crashAttachments.size(), 1);
}

// XDG_DATA_HOME naming a file: no data folder, so no file is opened, in the
// working folder or anywhere else, and nothing is attached.
TEST_F(CrashAttachment, WithoutADataFolderNothingIsOpenedOrAttached)
{
    const QString dataFile = QString::fromStdString((data / "file").string());
    // The temporary QFile creates the empty file and closes it at the end of the statement.
    ASSERT_TRUE(QFile(dataFile).open(QIODevice::WriteOnly));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataFile));
    // An empty working folder of its own shows whether a file was made under a relative path.
    lumora::test::TempDir working;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(working.str())));
    AttachingInitializer initializer;
    const auto file = initializer.openCrashAttachment(L"render.log");
    // Restored before the checks and before the temporary folder goes, so later tests do not run
    // in a deleted folder.
    QDir::setCurrent(previous);
    EXPECT_FALSE(file);
    EXPECT_TRUE(initializer.crashAttachments.isEmpty());
    EXPECT_TRUE(QDir(QString::fromStdString(working.str()))
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                    .isEmpty());
    EXPECT_TRUE(QFileInfo(dataFile).isFile());
}

} // namespace

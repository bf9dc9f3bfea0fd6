#include "platform/IniUninstallRecordStore.h"

#include "TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using lumora::test::TempDir;

TEST(IniUninstallRecordStore, TheDefaultFileIsInTheOrganisationsConfigFolder)
{
    TempDir config;
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.str()));
    QCoreApplication::setOrganizationName("Vexa Test");
    Platform::IniUninstallRecordStore store;
    EXPECT_EQ(store.path(), QString::fromStdString((config / "Vexa Test" / "UninstallRecords.ini").string()));
    EXPECT_TRUE(store.childGroups("Uninstall").isEmpty());
    ASSERT_TRUE(store.write({ { "Uninstall/{A}/DisplayName", "x" }, { "Uninstall/{A}/Version", 17104896u } }));
    const Platform::IniUninstallRecordStore again(store.path());
    EXPECT_EQ(again.childGroups("Uninstall"), QStringList { "{A}" });
    EXPECT_EQ(again.childKeys("Uninstall/{A}"), (QStringList { "DisplayName", "Version" }));
    EXPECT_EQ(again.value("Uninstall/{A}/Version").toUInt(), 17104896u);
    EXPECT_FALSE(again.value("Uninstall/{A}/Missing").isValid());
}

TEST(IniUninstallRecordStore, AWriteTheFileRefusesIsReported)
{
    TempDir dir;
    // A folder where the file should be: nothing can be written.
    const QString path = QString::fromStdString((dir / "records.ini").string());
    ASSERT_TRUE(QDir().mkdir(path));
    Platform::IniUninstallRecordStore store(path);
    EXPECT_FALSE(store.write({ { "Uninstall/{A}/DisplayName", "x" } }));
}

// QSettings writes back only the lines it understood: over a file it cannot
// parse, or one where a quote takes the lines after it into one value, a
// write is refused and the file stays as it is.
struct UnreadableRecords {
    const char* name;
    const char* text;
    const char* reason;
};

class IniUninstallRecordStoreUnreadable : public ::testing::TestWithParam<UnreadableRecords> {};

TEST_P(IniUninstallRecordStoreUnreadable, IsNeitherRewrittenNorReadable)
{
    TempDir dir;
    const QString path = QString::fromStdString((dir / "records.ini").string());
    const QByteArray text(GetParam().text);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(text), text.size());
    }
    Platform::IniUninstallRecordStore store(path);
    QString reason;
    EXPECT_FALSE(store.isReadable(&reason));
    EXPECT_EQ(reason, path + " (" + GetParam().reason + ")");
    EXPECT_FALSE(store.write({ { "Uninstall/{A}/DisplayVersion", "1.0" } }));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), text);
}

// Read first, as the record lookup does before the write: the file is no
// more readable nor written than before.
TEST_P(IniUninstallRecordStoreUnreadable, AfterAReadIsNeitherRewrittenNorReadable)
{
    TempDir dir;
    const QString path = QString::fromStdString((dir / "records.ini").string());
    const QByteArray text(GetParam().text);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(text), text.size());
    }
    Platform::IniUninstallRecordStore store(path);
    EXPECT_TRUE(store.childGroups("Uninstall").isEmpty());
    EXPECT_TRUE(store.childKeys("Uninstall/{A}").isEmpty());
    EXPECT_FALSE(store.value("Uninstall/{A}/DisplayName").isValid());
    // QSettings no longer tells why: the reason may be that it was found
    // unreadable before.
    QString reason;
    EXPECT_FALSE(store.isReadable(&reason));
    EXPECT_TRUE(reason.startsWith(path + " (")) << reason.toStdString();
    EXPECT_FALSE(store.write({ { "Uninstall/{A}/DisplayVersion", "1.0" } }));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), text);
}

INSTANTIATE_TEST_SUITE_P(Table, IniUninstallRecordStoreUnreadable,
    ::testing::Values(UnreadableRecords{"NotInTheSettingsFormat",
                          "[Uninstall]\n{A}\\DisplayName=kept\n[\nhand-edited line\n",
                          "it is not in the settings format"},
        UnreadableRecords{"QuoteNeverClosed",
            "[Uninstall]\n{A}\\DisplayName=\"kept\n{A}\\DisplayVersion=2.0\n",
            "the quote on line 2 is never closed, so everything after it would be one value"}),
    [](const auto& info) { return std::string(info.param.name); });

// A record file that cannot be looked up is no file to QSettings: it would
// be read as empty and a write would put a new file in the link's place.
TEST(IniUninstallRecordStore, AFileThatCannotBeLookedUpIsNeitherReadableNorWritten)
{
    TempDir dir;
    const QString path = QString::fromStdString((dir / "records.ini").string());
    ASSERT_TRUE(QFile::link(path, path));
    Platform::IniUninstallRecordStore store(path);
    QString reason;
    EXPECT_FALSE(store.isReadable(&reason));
    EXPECT_EQ(reason, path + " (Too many levels of symbolic links)");
    EXPECT_FALSE(store.write({ { "Uninstall/{A}/DisplayVersion", "1.0" } }));
    EXPECT_EQ(QFileInfo(path).symLinkTarget(), path);
}

} // namespace

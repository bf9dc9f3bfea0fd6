// Settings opened with a check that they could be read: what an unreadable
// store answers, that it is never written, and the one log line; and what a
// write that does not reach the file answers.
#include "base/StoredSettings.h"
#include "platform/SettingsFileState.h"

#include "LogCapture.h"
#include "ReadFaults.h"
#include "SettingsFolder.h"
#include "UnwritableSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <limits>
#include <optional>
#include <vector>

namespace {

using Base::StoredSettings;
using lumora::test::SettingsFolder;
using Unreadable = SettingsFolder::Unreadable;
using lumora::test::UnwritableSettings;

class StoredSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QCoreApplication::setOrganizationName(QStringLiteral("example.org"));
        QCoreApplication::setApplicationName(QStringLiteral("Stored Settings Test"));
        StoredSettings::forgetLoggedForTesting();
    }

    SettingsFolder config;
    lumora::test::LogCapture log;
};

TEST_F(StoredSettingsTest, AMissingFileIsReadableAndWritten)
{
    StoredSettings settings;
    ASSERT_TRUE(settings.readable());
    EXPECT_EQ(settings.contains(QStringLiteral("Notification/runCount")), false);
    EXPECT_EQ(settings.value(QStringLiteral("Notification/runCount"), 0), QVariant(0));
    EXPECT_TRUE(settings.setValue(QStringLiteral("Notification/runCount"), 1));
    EXPECT_EQ(QSettings().value(QStringLiteral("Notification/runCount")).toInt(), 1);
    EXPECT_EQ(log.count("cannot read the settings"), 0u);
}

struct UnreadableCase {
    const char* name;
    Unreadable how;
    const char* reason;
};

class StoredSettingsUnreadable : public StoredSettingsTest, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(StoredSettingsUnreadable, AnswersNothingWritesNothingAndLogsWhyOnce)
{
    const QString path =
        SettingsFolder::makeUnreadable(GetParam().how, QByteArrayLiteral("[Notification]\nrunCount=42\n"));
    const QByteArray before = SettingsFolder::settingsFileState(path);
    {
        StoredSettings settings;
        EXPECT_FALSE(settings.readable());
        EXPECT_FALSE(settings.value(QStringLiteral("Notification/runCount"), 0).has_value());
        EXPECT_FALSE(settings.contains(QStringLiteral("Notification/runCount")).has_value());
        EXPECT_FALSE(settings.setValue(QStringLiteral("Notification/runCount"), 43));
    }
    const StoredSettings again;
    EXPECT_FALSE(again.readable());
    EXPECT_EQ(SettingsFolder::settingsFileState(path), before);

    const auto lines = log.containing("cannot read the settings in ");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front().severity, lumora::severity_level::error);
    EXPECT_NE(lines.front().message.find(path.toStdString()), std::string::npos) << lines.front().message;
    EXPECT_NE(lines.front().message.find(GetParam().reason), std::string::npos) << lines.front().message;
}

INSTANTIATE_TEST_SUITE_P(Table, StoredSettingsUnreadable,
    ::testing::Values(UnreadableCase{"Folder", Unreadable::Folder, "(file to open is a directory)"},
        UnreadableCase{"BrokenFormat", Unreadable::BrokenFormat, "(it is not in the settings format)"},
        UnreadableCase{"OpenQuote", Unreadable::OpenQuote,
            "(the quote on line 5 is never closed, so everything after it would be one value)"},
        UnreadableCase{"LinkLoop", Unreadable::LinkLoop, "(Too many levels of symbolic links)"},
        UnreadableCase{"DanglingLink", Unreadable::DanglingLink, "(the link leads to nothing: "},
        UnreadableCase{"FileForFolder", Unreadable::FileForFolder, "(Not a directory)"}),
    [](const auto& info) { return std::string(info.param.name); });

// A settings file whose reads fail from a byte on, as at a bad block of the
// disk: QSettings takes the part before it for the whole file, and a write
// would drop the rest.
struct CutReadCase {
    const char* name;
    off64_t from;
};

class StoredSettingsCutRead : public StoredSettingsTest, public ::testing::WithParamInterface<CutReadCase> {
protected:
    void TearDown() override { lumora::test::ReadFaults::clear(); }
};

TEST_P(StoredSettingsCutRead, IsUnreadableAndNeverWritten)
{
    const QString path = QSettings().fileName();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QByteArray content("[Recent]\n");
    for (int i = 0; i < 100; ++i)
        content += "key" + QByteArray::number(i).rightJustified(3, '0') + "=value of key " + QByteArray::number(i)
            + '\n';
    ASSERT_GT(content.size(), GetParam().from);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(content), content.size());
    }
    lumora::test::ReadFaults::failSystemReads(
        path.toStdString(), GetParam().from, std::numeric_limits<off64_t>::max());
    {
        StoredSettings settings;
        EXPECT_FALSE(settings.readable());
        EXPECT_FALSE(settings.value(QStringLiteral("Recent/key000")).has_value());
        EXPECT_FALSE(settings.setValue(QStringLiteral("Recent/added"), 1));
    }
    lumora::test::ReadFaults::clear();
    EXPECT_EQ(SettingsFolder::settingsFileState(path), content);
    const auto lines = log.containing("cannot read the settings in ");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines.front().message.find(" (Input/output error)"), std::string::npos) << lines.front().message;
}

INSTANTIATE_TEST_SUITE_P(Table, StoredSettingsCutRead,
    ::testing::Values(CutReadCase{"FirstRead", 0}, CutReadCase{"Partway", 2000}),
    [](const auto& info) { return std::string(info.param.name); });

// A read that fails partway once, as a passing fault: QSettings' own read of
// the file is cut while the check's read after it is whole. The keys after
// the cut are unknown, not their defaults, and no write cuts the file.
struct PassingFaultCase {
    const char* name;
    bool cut;
};

class StoredSettingsPassingFault : public StoredSettingsTest,
                                   public ::testing::WithParamInterface<PassingFaultCase> {
protected:
    void TearDown() override { lumora::test::ReadFaults::clear(); }
};

TEST_P(StoredSettingsPassingFault, KeepsTheKeysAfterTheCut)
{
    const QString path = QSettings().fileName();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QByteArray content("[Recent]\n");
    for (int i = 0; i < 100; ++i)
        content += "key" + QByteArray::number(i).rightJustified(3, '0') + "=value of key " + QByteArray::number(i)
            + '\n';
    const QByteArray last("key099=value of key 99\n");
    ASSERT_TRUE(content.endsWith(last));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(content), content.size());
    }
    if (GetParam().cut)
        lumora::test::ReadFaults::failSystemReadOnce(path.toStdString(), 2000);
    const QString key = QStringLiteral("Recent/key099");
    const QVariant fallback(QStringLiteral("default"));
    {
        StoredSettings settings;
        EXPECT_NE(settings.value(key, fallback).value_or(QVariant()).toString(), fallback.toString());
        EXPECT_EQ(settings.setPreference(QStringLiteral("Recent/added"), 1), !GetParam().cut);
    }
    lumora::test::ReadFaults::clear();
    const QByteArray after = SettingsFolder::settingsFileState(path);
    EXPECT_TRUE(after.contains("\n" + last)) << after.right(200).constData();
    if (GetParam().cut) {
        EXPECT_EQ(after, content);
        EXPECT_EQ(log.count("cannot read the settings in " + path.toStdString()
                      + " (QSettings read only part of the file: it shows Recent/"),
            1u);
    } else {
        EXPECT_EQ(StoredSettings().value(key), QVariant(QStringLiteral("value of key 99")));
        EXPECT_EQ(StoredSettings().value(QStringLiteral("Recent/added")), QVariant(QStringLiteral("1")));
        EXPECT_EQ(log.count("cannot read the settings"), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, StoredSettingsPassingFault,
    ::testing::Values(PassingFaultCase{"Whole", false}, PassingFaultCase{"CutOnce", true}),
    [](const auto& info) { return std::string(info.param.name); });

// A file another program writes after QSettings read it and before the
// check: QSettings shows the earlier version, which is no cut read. It parses
// the file again, and the settings stay readable.
TEST_F(StoredSettingsTest, AFileWrittenAfterQSettingsReadItIsReadAgain)
{
    const QString path = QSettings().fileName();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    const auto write = [&path](const QByteArray& content) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(content), content.size());
    };
    write("[Recent]\nkey=first\n");
    const QSettings settings;
    ASSERT_EQ(settings.value(QStringLiteral("Recent/key")), QVariant(QStringLiteral("first")));
    write("[Recent]\nkey=second value\nother=1\n");
    EXPECT_FALSE(Platform::settingsFileUnreadable(settings)) << Platform::settingsFileProblem(settings).toStdString();
    EXPECT_EQ(settings.value(QStringLiteral("Recent/key")), QVariant(QStringLiteral("second value")));
    EXPECT_TRUE(StoredSettings().readable());
    EXPECT_EQ(log.count("cannot read the settings"), 0u);
}

// QSettings also reads the organisation's file beside the application's and
// both files in each folder of XDG_CONFIG_DIRS: one of them that cannot be
// looked up may hold what the others do not.
enum class Fallback { Organisation, SystemApplication, SystemOrganisation };

struct FallbackCase {
    const char* name;
    Fallback file;
};

class StoredSettingsFallbackTest : public StoredSettingsTest {
protected:
    void SetUp() override
    {
        StoredSettingsTest::SetUp();
        if (qEnvironmentVariableIsSet("XDG_CONFIG_DIRS"))
            oldDirs_ = qgetenv("XDG_CONFIG_DIRS");
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(system()));
    }

    void TearDown() override
    {
        if (oldDirs_)
            qputenv("XDG_CONFIG_DIRS", *oldDirs_);
        else
            qunsetenv("XDG_CONFIG_DIRS");
    }

    QString system() const { return QString::fromStdString((config.dir() / "system").string()); }

    QString fallbackPath(Fallback file) const
    {
        if (file == Fallback::Organisation)
            return QString::fromStdString(config.str()) + QStringLiteral("/example.org.conf");
        if (file == Fallback::SystemApplication)
            return system() + QStringLiteral("/example.org/Stored Settings Test.conf");
        return system() + QStringLiteral("/example.org.conf");
    }

    // The application's own file with runCount 42, and the folders of the fallbacks.
    static void writeOwnFile(const QString& own, const QString& system)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(own).path()));
        ASSERT_TRUE(QDir().mkpath(system + QStringLiteral("/example.org")));
        QFile file(own);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Notification]\nrunCount=42\n");
    }

    static void writeFile(const QString& path, const QByteArray& content)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Settings opened now read nothing and write nothing into the own file,
    // and log one line that starts with start and names the fallback file
    // and why.
    void expectUnreadableNaming(const QString& own, const std::string& start, const QString& fallback,
        const std::string& reason)
    {
        const QByteArray before = SettingsFolder::settingsFileState(own);
        {
            StoredSettings settings;
            EXPECT_FALSE(settings.readable());
            EXPECT_FALSE(settings.value(QStringLiteral("Notification/runCount")).has_value());
            EXPECT_FALSE(settings.setValue(QStringLiteral("Notification/runCount"), 43));
        }
        EXPECT_EQ(SettingsFolder::settingsFileState(own), before);
        const auto lines = log.containing(start);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines.front().message.find("(" + fallback.toStdString() + ": " + reason + ")"), std::string::npos)
            << lines.front().message;
    }

private:
    std::optional<QByteArray> oldDirs_;
};

class StoredSettingsFallback : public StoredSettingsFallbackTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(StoredSettingsFallback, ThatCannotBeLookedUpMakesTheSettingsUnreadable)
{
    const QString own = QSettings().fileName();
    writeOwnFile(own, system());
    const QString link = fallbackPath(GetParam().file);
    ASSERT_TRUE(QFile::link(link, link));
    expectUnreadableNaming(own, "cannot read the settings in ", link, "Too many levels of symbolic links");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

INSTANTIATE_TEST_SUITE_P(Table, StoredSettingsFallback,
    ::testing::Values(FallbackCase{"Organisation", Fallback::Organisation},
        FallbackCase{"SystemApplication", Fallback::SystemApplication},
        FallbackCase{"SystemOrganisation", Fallback::SystemOrganisation}),
    [](const auto& info) { return std::string(info.param.name); });

// A fallback file that QSettings would not read whole: what it gives for the
// keys the application's file lacks is unknown, as for a fallback that cannot
// be looked up. The log line names the fallback file.
enum class Broken { OpenQuote, Folder };

struct BrokenFallbackCase {
    const char* name;
    Fallback file;
    Broken how;
    const char* reason;
};

class StoredSettingsBrokenFallback : public StoredSettingsFallbackTest,
                                     public ::testing::WithParamInterface<BrokenFallbackCase> {};

TEST_P(StoredSettingsBrokenFallback, MakesTheSettingsUnreadableAndIsNamed)
{
    const QString own = QSettings().fileName();
    writeOwnFile(own, system());
    const QString fallback = fallbackPath(GetParam().file);
    if (GetParam().how == Broken::Folder)
        ASSERT_TRUE(QDir().mkpath(fallback));
    else
        writeFile(fallback, "[Notification]\nsource=\"system\n[Later]\nkey=1\n");
    expectUnreadableNaming(
        own, "cannot read the settings in " + own.toStdString() + " (", fallback, GetParam().reason);
}

constexpr const char* openQuoteReason = "the quote on line 2 is never closed, so everything after it would be one value";
constexpr const char* folderReason = "file to open is a directory";

INSTANTIATE_TEST_SUITE_P(Table, StoredSettingsBrokenFallback,
    ::testing::Values(
        BrokenFallbackCase{"OrganisationOpenQuote", Fallback::Organisation, Broken::OpenQuote, openQuoteReason},
        BrokenFallbackCase{"SystemApplicationOpenQuote", Fallback::SystemApplication, Broken::OpenQuote, openQuoteReason},
        BrokenFallbackCase{"SystemOrganisationOpenQuote", Fallback::SystemOrganisation, Broken::OpenQuote, openQuoteReason},
        BrokenFallbackCase{"OrganisationFolder", Fallback::Organisation, Broken::Folder, folderReason},
        BrokenFallbackCase{"SystemApplicationFolder", Fallback::SystemApplication, Broken::Folder, folderReason},
        BrokenFallbackCase{"SystemOrganisationFolder", Fallback::SystemOrganisation, Broken::Folder, folderReason}),
    [](const auto& info) { return std::string(info.param.name); });

// A fallback file that QSettings' read cuts once while the check's read is
// whole: the keys after the cut are unknown. A key of the application's own
// file comes first, whatever the fallback holds for it.
class StoredSettingsFallbackPassingFault : public StoredSettingsFallbackTest,
                                           public ::testing::WithParamInterface<PassingFaultCase> {
protected:
    void TearDown() override
    {
        lumora::test::ReadFaults::clear();
        StoredSettingsFallbackTest::TearDown();
    }
};

TEST_P(StoredSettingsFallbackPassingFault, MakesTheSettingsUnreadableAndIsNamed)
{
    const QString own = QSettings().fileName();
    writeOwnFile(own, system());
    writeFile(own, "[Notification]\nrunCount=42\nsource=own\n");
    const QString fallback = fallbackPath(Fallback::SystemOrganisation);
    QByteArray content("[Notification]\nsource=system\n[Recent]\n");
    QString cutKey;
    for (int i = 0; i < 100; ++i) {
        const QByteArray key = "key" + QByteArray::number(i).rightJustified(3, '0');
        const QByteArray line = key + "=value of key " + QByteArray::number(i) + '\n';
        if (cutKey.isEmpty() && content.size() + line.size() > 2000)
            cutKey = QStringLiteral("Recent/") + QString::fromLatin1(key);
        content += line;
    }
    writeFile(fallback, content);
    if (!GetParam().cut) {
        const StoredSettings settings;
        ASSERT_TRUE(settings.readable());
        EXPECT_EQ(settings.value(QStringLiteral("Notification/source")), QVariant(QStringLiteral("own")));
        EXPECT_EQ(settings.value(QStringLiteral("Recent/key099")), QVariant(QStringLiteral("value of key 99")));
        EXPECT_EQ(log.count("cannot read the settings"), 0u);
        return;
    }
    lumora::test::ReadFaults::failSystemReadOnce(fallback.toStdString(), 2000);
    expectUnreadableNaming(own, "cannot read the settings in " + own.toStdString() + " (", fallback,
        "QSettings read only part of the file: it shows " + cutKey.toStdString() + " otherwise than stored");
    EXPECT_EQ(SettingsFolder::settingsFileState(fallback), content);
}

INSTANTIATE_TEST_SUITE_P(Table, StoredSettingsFallbackPassingFault,
    ::testing::Values(PassingFaultCase{"Whole", false}, PassingFaultCase{"CutOnce", true}),
    [](const auto& info) { return std::string(info.param.name); });

// With more than one system folder QSettings reads the application's file
// of every folder before the organisation's file of any, each folder named
// as QSettings names it (".." taken out as text): a key comes from the first
// of those files that holds it. The check takes it from the same file, and
// names the first broken file in the same order. Each value expected is
// what QSettings itself shows.
struct SystemFile {
    const char* folder; // under the test's system folder; "~": the user's folder
    bool application;   // the application's file, else the organisation's
    const char* content;
    bool cut;           // QSettings' read of it is cut once partway
};

struct SystemOrderCase {
    const char* name;
    const char* dirs; // XDG_CONFIG_DIRS, its folders as in SystemFile
    std::vector<SystemFile> files;
    const char* shown;  // the locale QSettings shows; null: the settings are unreadable
    int cause;          // when unreadable, the file named
    const char* reason; // why, for a file that is not cut
    bool application;   // opened with an application name
};

constexpr const char* localeA = "[Settings]\nlocale=A\n";
constexpr const char* localeB = "[Settings]\nlocale=B\n";
constexpr const char* brokenLocale = "[Settings]\nlocale=\"A\n[Later]\nkey=1\n";

class StoredSettingsSystemOrder : public StoredSettingsFallbackTest,
                                  public ::testing::WithParamInterface<SystemOrderCase> {
protected:
    void TearDown() override
    {
        lumora::test::ReadFaults::clear();
        StoredSettingsFallbackTest::TearDown();
    }

    QString folderOf(const QString& folder) const
    {
        if (folder == QLatin1String("~"))
            return QString::fromStdString(config.str());
        return system() + QLatin1Char('/') + folder;
    }

    QString pathOf(const SystemFile& file) const
    {
        return folderOf(QString::fromLatin1(file.folder)) + QStringLiteral("/example.org")
            + (file.application ? QLatin1Char('/') + QCoreApplication::applicationName() : QString())
            + QStringLiteral(".conf");
    }
};

TEST_P(StoredSettingsSystemOrder, TakesEachKeyFromTheFileQSettingsTakesItFrom)
{
    const SystemOrderCase& c = GetParam();
    if (!c.application)
        QCoreApplication::setApplicationName(QString());
    // Read before the files are there, so that no read of them is kept.
    const QString own = QSettings().fileName();
    // "link/.." is "deep" to the file system and the system folder itself as text.
    ASSERT_TRUE(QDir().mkpath(system() + QStringLiteral("/deep/inner")));
    ASSERT_TRUE(QFile::link(system() + QStringLiteral("/deep/inner"), system() + QStringLiteral("/link")));
    QStringList dirs;
    for (const QString& dir : QString::fromLatin1(c.dirs).split(QLatin1Char(':')))
        dirs << folderOf(dir);
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(dirs.join(QLatin1Char(':'))));

    QStringList paths;
    QString cutPath;
    QString cutKey;
    off64_t cutAt = 0;
    for (const SystemFile& file : c.files) {
        const QString path = pathOf(file);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QByteArray content(file.content);
        if (file.cut) {
            content += "[Recent]\n";
            for (int i = 0; i < 100; ++i) {
                const QByteArray name = "key" + QByteArray::number(i).rightJustified(3, '0');
                const QByteArray line = name + "=value of key " + QByteArray::number(i) + '\n';
                // Cut in the value of the line that crosses byte 2000: a
                // key cut short would be a format error.
                if (cutKey.isEmpty() && content.size() + line.size() > 2000) {
                    cutKey = QStringLiteral("Recent/") + QString::fromLatin1(name);
                    cutAt = content.size() + name.size() + 4;
                }
                content += line;
            }
            cutPath = path;
        }
        writeFile(path, content);
        paths << path;
    }

    const QString key = QStringLiteral("Settings/locale");
    if (c.shown) {
        const QVariant shown(QString::fromLatin1(c.shown));
        ASSERT_EQ(QSettings().value(key), shown) << "QSettings itself shows another value";
        const StoredSettings settings;
        EXPECT_TRUE(settings.readable());
        EXPECT_EQ(settings.value(key), shown);
        EXPECT_EQ(log.count("cannot read the settings"), 0u);
        return;
    }
    if (!cutPath.isEmpty())
        lumora::test::ReadFaults::failSystemReadOnce(cutPath.toStdString(), cutAt);
    const std::string reason = c.files[c.cause].cut
        ? "QSettings read only part of the file: it shows " + cutKey.toStdString() + " otherwise than stored"
        : std::string(c.reason);
    expectUnreadableNaming(own, "cannot read the settings in " + own.toStdString() + " (", paths[c.cause], reason);
}

INSTANTIATE_TEST_SUITE_P(Table, StoredSettingsSystemOrder,
    ::testing::Values(
        SystemOrderCase{"OrganisationBeforeApplication", "s1:s2",
            {{"s1", false, localeA, false}, {"s2", true, localeB, false}}, "B", -1, nullptr, true},
        SystemOrderCase{"FolderListedTwice", "s1:s2:s1",
            {{"s1", false, localeA, false}, {"s2", true, localeB, false}}, "B", -1, nullptr, true},
        SystemOrderCase{"DotDotTakenOutAsText", "link/../s1",
            {{"s1", false, localeA, false}, {"deep/s1", false, brokenLocale, false}}, "A", -1, nullptr, true},
        SystemOrderCase{"FirstReadFileCut", "s1:s2",
            {{"s1", false, localeA, false}, {"s2", true, localeB, true}}, nullptr, 1, nullptr, true},
        SystemOrderCase{"FirstBrokenFileNamed", "s1:s2",
            {{"s1", false, brokenLocale, false}, {"s2", true, brokenLocale, false}}, nullptr, 1, openQuoteReason,
            true},
        // Control rows, read alike in either order: the first folder's file
        // first, the user's folder listed again, no application name
        // (organisation files only).
        SystemOrderCase{"ApplicationBeforeOrganisation", "s1:s2",
            {{"s1", true, localeA, false}, {"s2", false, localeB, false}}, "A", -1, nullptr, true},
        SystemOrderCase{"OrganisationFiles", "s1:s2",
            {{"s1", false, localeA, false}, {"s2", false, localeB, false}}, "A", -1, nullptr, true},
        SystemOrderCase{"UserFolderListedAgain", "~:s1",
            {{"~", false, localeA, false}, {"s1", true, localeB, false}}, "A", -1, nullptr, true},
        SystemOrderCase{"NoApplicationName", "s1:s2",
            {{"s1", false, localeA, false}, {"s2", false, localeB, false}}, "A", -1, nullptr, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The application's file, read earlier and unchanged since, does not hide a
// fallback file that has changed.
TEST_F(StoredSettingsFallbackTest, AnOpenQuoteWrittenIntoAFallbackLaterIsFound)
{
    const QString own = QSettings().fileName();
    writeOwnFile(own, system());
    const QString fallback = fallbackPath(Fallback::SystemOrganisation);
    writeFile(fallback, "[Notification]\nsource=system\n");
    {
        const StoredSettings settings;
        ASSERT_TRUE(settings.readable());
        EXPECT_EQ(settings.value(QStringLiteral("Notification/source")), QVariant(QStringLiteral("system")));
        EXPECT_EQ(settings.value(QStringLiteral("Notification/runCount")), QVariant(QStringLiteral("42")));
    }
    writeFile(fallback, "[Notification]\nsource=\"system\n[Later]\nkey=1\n");
    const StoredSettings settings;
    EXPECT_FALSE(settings.readable());
    EXPECT_EQ(log.count("cannot read the settings in " + own.toStdString() + " (" + fallback.toStdString() + ": "
                  + openQuoteReason + ")"),
        1u);
}

// A file QSettings read earlier in the run and still shows, which can no
// longer be opened (its mode changed, which leaves its time as it was): what
// QSettings shows of it is unknown. Root opens any file, so the settings are
// opened as nobody, in a child process that owns the file.
struct ClosedFileCase {
    const char* name;
    std::optional<Fallback> fallback; // none: the application's own file
};

class StoredSettingsClosedFile : public StoredSettingsFallbackTest,
                                 public ::testing::WithParamInterface<ClosedFileCase> {};

TEST_P(StoredSettingsClosedFile, ThatQSettingsStillShowsMakesTheSettingsUnreadable)
{
    const QString own = QSettings().fileName();
    writeOwnFile(own, system());
    const QString closed = GetParam().fallback ? fallbackPath(*GetParam().fallback) : own;
    if (GetParam().fallback)
        writeFile(closed, "[Notification]\nsource=system\n");
    const QByteArray before = SettingsFolder::settingsFileState(own);
    ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(config.str()),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
            | QFileDevice::ExeOther));
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() == 0 && (!nobody || ::chown(QFile::encodeName(closed).constData(), nobody->pw_uid, 0) != 0))
        GTEST_SKIP() << "no user nobody to own the file";
    const std::string reason = GetParam().fallback ? closed.toStdString() + ": Permission denied" : "Permission denied";
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0
            && (::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0))
            ::_exit(77);
        const QString key = GetParam().fallback ? QStringLiteral("Notification/source")
                                                : QStringLiteral("Notification/runCount");
        const QSettings plain;
        if (!plain.contains(key))
            ::_exit(3);
        if (::chmod(QFile::encodeName(closed).constData(), 0) != 0)
            ::_exit(4);
        const QSettings after;
        if (after.status() != QSettings::NoError || !after.contains(key))
            ::_exit(5);
        StoredSettings settings;
        if (settings.readable() || settings.value(key).has_value() || settings.setValue(key, 43))
            ::_exit(1);
        ::_exit(log.count("cannot read the settings in " + own.toStdString() + " (" + reason + ")") == 1 ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "cannot become nobody";
    EXPECT_NE(WEXITSTATUS(status), 3) << "QSettings did not read the file before its mode changed";
    EXPECT_NE(WEXITSTATUS(status), 4) << "the file's mode could not be changed";
    EXPECT_NE(WEXITSTATUS(status), 5) << "QSettings no longer shows the file without an error";
    EXPECT_NE(WEXITSTATUS(status), 1) << "the settings read as readable";
    EXPECT_NE(WEXITSTATUS(status), 2) << "no log line naming the file and the permission error";
    EXPECT_EQ(SettingsFolder::settingsFileState(own), before);
}

INSTANTIATE_TEST_SUITE_P(Table, StoredSettingsClosedFile,
    ::testing::Values(ClosedFileCase{"Own", std::nullopt},
        ClosedFileCase{"SystemOrganisation", Fallback::SystemOrganisation}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder on the way to the file without search permission: QSettings
// takes the file for missing and reports no error. Root passes every
// permission check, so the settings are opened as nobody, in a child process.
TEST_F(StoredSettingsTest, AFolderThatCannotBeSearchedMakesTheSettingsUnreadable)
{
    const QString path = QSettings().fileName();
    const QString folder = QFileInfo(path).path();
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Notification]\nrunCount=42\n");
    }
    const QByteArray before = SettingsFolder::settingsFileState(path);
    const QFileDevice::Permissions open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
        | QFileDevice::ReadOther | QFileDevice::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(config.str()), open));
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            if (!nobody || ::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0
                || ::setuid(nobody->pw_uid) != 0)
                ::_exit(77);
        }
        const QString key = QStringLiteral("Notification/runCount");
        StoredSettings settings;
        if (settings.readable() || settings.value(key).has_value() || settings.contains(key).has_value()
            || settings.setValue(key, 43))
            ::_exit(1);
        ::_exit(log.count("cannot read the settings in " + path.toStdString() + " (Permission denied)") == 1 ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(QFile::setPermissions(folder, open));
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "cannot become nobody";
    EXPECT_NE(WEXITSTATUS(status), 1) << "the settings read as readable and empty";
    EXPECT_NE(WEXITSTATUS(status), 2) << "no log line naming the file and the permission error";
    EXPECT_EQ(SettingsFolder::settingsFileState(path), before);
}

TEST_F(StoredSettingsTest, APreferenceSetOverUnreadableSettingsHoldsForTheRunOnly)
{
    const QString path =
        SettingsFolder::makeUnreadable(Unreadable::BrokenFormat, QByteArrayLiteral("[Settings]\npath=/stored\n"));
    const QByteArray before = SettingsFolder::settingsFileState(path);
    const QString key = QStringLiteral("Settings/path");
    EXPECT_EQ(StoredSettings().preference(key, QStringLiteral("/default")), QVariant(QStringLiteral("/default")));
    EXPECT_FALSE(StoredSettings().hasPreference(key));

    EXPECT_FALSE(StoredSettings().setPreference(key, QStringLiteral("/chosen")));
    EXPECT_EQ(StoredSettings().preference(key, QStringLiteral("/default")), QVariant(QStringLiteral("/chosen")));
    EXPECT_TRUE(StoredSettings().hasPreference(key));
    EXPECT_FALSE(StoredSettings().value(key).has_value());
    EXPECT_EQ(SettingsFolder::settingsFileState(path), before);
}

// The file as it was, or none (a folder that takes no new file).
struct UnwritableCase {
    const char* name;
    UnwritableSettings::How how;
    bool file;
    const char* reason;
};

class StoredSettingsUnwritable : public StoredSettingsTest, public ::testing::WithParamInterface<UnwritableCase> {};

// A write is false when it does not reach the file, and says why once. The
// value holds for the run, and QSettings, which tries it again at each later
// open, does not make the settings unreadable meanwhile.
TEST_P(StoredSettingsUnwritable, AWriteThatDoesNotReachTheFileIsFalseLoggedAndKeptForTheRun)
{
    const QString path = QSettings().fileName();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    if (GetParam().file) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Crash]\nSendCrashAttachments=true\n");
    }
    const QByteArray before = SettingsFolder::settingsFileState(path);
    const QString key = QStringLiteral("Crash/SendCrashAttachments");
    const QString folderKey = QStringLiteral("Settings/path");
    {
        const UnwritableSettings unwritable(GetParam().how);
        ASSERT_TRUE(unwritable.active());
        StoredSettings settings;
        ASSERT_TRUE(settings.readable());
        EXPECT_FALSE(settings.setValue(key, false));
        EXPECT_FALSE(settings.setPreference(folderKey, QStringLiteral("/chosen")));
        EXPECT_EQ(settings.flag(key), false);

        const StoredSettings again;
        EXPECT_TRUE(again.readable());
        EXPECT_EQ(again.flag(key), false);
        EXPECT_EQ(again.contains(key), true);
        EXPECT_EQ(again.value(key), QVariant(false));
        EXPECT_EQ(again.preference(folderKey, QStringLiteral("/default")), QVariant(QStringLiteral("/chosen")));
        EXPECT_EQ(SettingsFolder::settingsFileState(path), before);
    }
    // Once the file can be written again, so can a value.
    EXPECT_TRUE(StoredSettings().setValue(QStringLiteral("Notification/runCount"), 1));
    EXPECT_EQ(StoredSettings().flag(key), false);

    const auto lines = log.containing("cannot write the settings in ");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front().severity, lumora::severity_level::error);
    EXPECT_NE(lines.front().message.find(path.toStdString() + " (" + GetParam().reason
                  + "): changes last until the program ends"),
        std::string::npos)
        << lines.front().message;
    EXPECT_EQ(log.count("cannot read the settings"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, StoredSettingsUnwritable,
    ::testing::Values(
        UnwritableCase{"ReadOnlyFile", UnwritableSettings::How::ReadOnlyFile, true, "Permission denied"},
        UnwritableCase{"ReadOnlyFolder", UnwritableSettings::How::ReadOnlyFolder, true, "Permission denied"},
        UnwritableCase{"ReadOnlyFolderNoFile", UnwritableSettings::How::ReadOnlyFolder, false, "Permission denied"},
        UnwritableCase{"FullDisk", UnwritableSettings::How::FullDisk, true, "the file could not be saved"}),
    [](const auto& info) { return std::string(info.param.name); });

// A change held back makes QSettings report an error at every open, which
// then cannot tell a file it can no longer read: its mode changes neither its
// size nor its time, and QSettings may still show what it read earlier.
TEST_F(StoredSettingsTest, AFileThatCannotBeOpenedAfterAFailedWriteMakesTheSettingsUnreadable)
{
    const QString path = QSettings().fileName();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Crash]\nSendCrashAttachments=true\n");
    }
    const QString key = QStringLiteral("Crash/SendCrashAttachments");
    const UnwritableSettings unwritable(UnwritableSettings::How::ReadOnlyFile);
    ASSERT_TRUE(unwritable.active());
    {
        StoredSettings settings;
        ASSERT_TRUE(settings.readable());
        EXPECT_FALSE(settings.setValue(key, false));
    }
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::Permissions()));
    const StoredSettings later;
    EXPECT_FALSE(later.readable());
    EXPECT_FALSE(later.value(key).has_value());
    EXPECT_EQ(log.count("cannot read the settings in " + path.toStdString() + " (Permission denied)"), 1u);
}

struct FlagCase {
    const char* name;
    const char* stored;
    std::optional<bool> flag;
};

class StoredSettingsFlag : public StoredSettingsTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(StoredSettingsFlag, ReadsOnlyTheBooleansQSettingsWrites)
{
    const QString path = QSettings().fileName();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("[Settings]\nswitch=") + GetParam().stored + "\n");
    }
    const StoredSettings settings;
    const QString key = QStringLiteral("Settings/switch");
    EXPECT_EQ(settings.flag(key), GetParam().flag);
    EXPECT_EQ(settings.preferenceFlag(key, true), GetParam().flag.value_or(true));
    EXPECT_EQ(settings.preferenceFlag(key, false), GetParam().flag.value_or(false));
    EXPECT_EQ(log.count("which is neither true nor false"), GetParam().flag ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Table, StoredSettingsFlag,
    ::testing::Values(FlagCase{"True", "true", true}, FlagCase{"False", "false", false}, FlagCase{"One", "1", true},
        FlagCase{"Zero", "0", false}, FlagCase{"No", "no", std::nullopt}, FlagCase{"Off", "off", std::nullopt},
        FlagCase{"Yes", "yes", std::nullopt}, FlagCase{"Empty", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoredSettingsTest, AnAbsentFlagIsUnknownWithoutALogLine)
{
    const StoredSettings settings;
    EXPECT_FALSE(settings.flag(QStringLiteral("Settings/switch")).has_value());
    EXPECT_TRUE(settings.preferenceFlag(QStringLiteral("Settings/switch"), true));
    EXPECT_EQ(log.count("which is neither true nor false"), 0u);
}

struct TextCase {
    const char* name;
    const char* stored; // as written in the file
    std::optional<QString> text;
};

class StoredSettingsText : public StoredSettingsTest, public ::testing::WithParamInterface<TextCase> {};

// A value that holds more than one text is unknown, not an empty one.
TEST_P(StoredSettingsText, ReadsOneTextOrNone)
{
    const QString path = QSettings().fileName();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("[Settings]\nvalue=") + GetParam().stored + "\n");
    }
    const QVariant stored = StoredSettings().preference(QStringLiteral("Settings/value"));
    EXPECT_EQ(StoredSettings::text(stored), GetParam().text) << stored.typeName();
}

INSTANTIATE_TEST_SUITE_P(Table, StoredSettingsText,
    ::testing::Values(TextCase{"Text", "de", QStringLiteral("de")}, TextCase{"Empty", "", QString()},
        TextCase{"QuotedList", "\"a, b\"", QStringLiteral("a, b")}, TextCase{"EmptyBytes", "@ByteArray()", QString()},
        TextCase{"TwoTexts", "a, b", std::nullopt}, TextCase{"Rectangle", "@Rect(1 2 3 4)", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct IndexCase {
    const char* name;
    const char* stored; // null: absent
    std::optional<int> index;
};

class StoredSettingsIndex : public StoredSettingsTest, public ::testing::WithParamInterface<IndexCase> {};

// Of a list of four entries with the default 3.
TEST_P(StoredSettingsIndex, ReadsOnlyAnEntryOfTheList)
{
    const QString path = QSettings().fileName();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Settings]\n");
        if (GetParam().stored)
            file.write(QByteArray("choice=") + GetParam().stored + "\n");
    }
    const StoredSettings settings;
    EXPECT_EQ(settings.preferenceIndex(QStringLiteral("Settings/choice"), 4, 3), GetParam().index);
    const std::string line = std::string("Settings/choice holds \"") + (GetParam().stored ? GetParam().stored : "")
        + "\", which is no entry of its list: entry 3 is used and the value is kept";
    EXPECT_EQ(log.count(line), GetParam().index ? 0u : 1u);
    EXPECT_EQ(log.count("which is no entry of its list"), GetParam().index ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Table, StoredSettingsIndex,
    ::testing::Values(IndexCase{"Absent", nullptr, 3}, IndexCase{"First", "0", 0}, IndexCase{"Last", "3", 3},
        IndexCase{"Second", "1", 1}, IndexCase{"PastTheEnd", "4", std::nullopt},
        IndexCase{"Negative", "-1", std::nullopt}, IndexCase{"Fraction", "1.5", std::nullopt},
        IndexCase{"TrailingText", "2abc", std::nullopt}, IndexCase{"Empty", "", std::nullopt},
        IndexCase{"List", "1, 2", std::nullopt}, IndexCase{"Boolean", "true", std::nullopt},
        IndexCase{"TooLarge", "99999999999", std::nullopt}, IndexCase{"PlaceholderOne", "%1", std::nullopt},
        IndexCase{"PlaceholderThree", "%3 of %2", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Over unreadable settings an index set in this run is read back as set.
TEST_F(StoredSettingsTest, AnIndexSetOverUnreadableSettingsIsReadBack)
{
    SettingsFolder::makeUnreadable(Unreadable::BrokenFormat, QByteArrayLiteral("[Settings]\nchoice=1\n"));
    const QString key = QStringLiteral("Settings/choice");
    EXPECT_EQ(StoredSettings().preferenceIndex(key, 4, 3), 3);
    StoredSettings().setPreference(key, 2);
    EXPECT_EQ(StoredSettings().preferenceIndex(key, 4, 3), 2);
    StoredSettings().setPreference(key, 7);
    EXPECT_EQ(StoredSettings().preferenceIndex(key, 4, 3), std::nullopt);
    EXPECT_EQ(log.count("Settings/choice holds \"7\", which is no entry of its list"), 1u);
    // A boolean is no whole number, though it converts to one.
    StoredSettings().setPreference(key, true);
    EXPECT_EQ(StoredSettings().preferenceIndex(key, 4, 3), std::nullopt);
}

// Over unreadable settings a switch set in this run is read back as set, and
// one set to other text reads the default.
TEST_F(StoredSettingsTest, AFlagSetOverUnreadableSettingsIsReadBack)
{
    SettingsFolder::makeUnreadable(Unreadable::BrokenFormat, QByteArrayLiteral("[Settings]\nswitch=true\n"));
    const QString key = QStringLiteral("Settings/switch");
    EXPECT_FALSE(StoredSettings().preferenceFlag(key, false));
    EXPECT_FALSE(StoredSettings().setPreference(key, true));
    EXPECT_TRUE(StoredSettings().preferenceFlag(key, false));
    StoredSettings().setPreference(key, QStringLiteral("false"));
    EXPECT_FALSE(StoredSettings().preferenceFlag(key, true));
    StoredSettings().setPreference(key, QStringLiteral("no"));
    EXPECT_TRUE(StoredSettings().preferenceFlag(key, true));
    EXPECT_FALSE(StoredSettings().preferenceFlag(key, false));
}

} // namespace

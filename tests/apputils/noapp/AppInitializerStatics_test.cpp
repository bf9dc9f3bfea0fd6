// The initializer's own services that need no run: the application-directory
// record and the dark palette.
#include "apputils/AppInitializer.h"

#include "platform/FakeColorSchemeSource.h"
#include "platform/PlatformServices.h"

#include "LogCapture.h"
#include "TempDir.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPalette>
#include <QSettings>
#include <QStyle>

#include <gtest/gtest.h>

#include <memory>

namespace {

using AppUtils::AppInitializer;

// The fixture gives each test its own settings home and its own folder area, so recorded paths can
// point at real directories that a test creates and removes. Tests build an application object
// only where the running program itself matters.
class DirectoryRecord : public ::testing::Test {
protected:
    void SetUp() override
    {
        // On Unix, Qt takes the user settings directory from this variable, so it has to be set
        // before the first QSettings is built.
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.str()));
        QCoreApplication::setOrganizationName(QStringLiteral("example.org"));
    }

    // Stores one record under a key such as "Vexa Pixshrink/1.5.0/Directory". The temporary
    // QSettings is destroyed at the end of the statement, which writes the entry out before the
    // code under test opens the settings itself.
    void addEntry(const QString& application, const QString& version, const QString& directory)
    {
        QSettings(QStringLiteral("example.org"), QStringLiteral("ApplicationDirectories"))
            .setValue(QStringLiteral("%1/%2/Directory").arg(application, version), directory);
    }

    // The application whose folder is recorded, named as the program is.
    static std::unique_ptr<QCoreApplication> application()
    {
        // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so
        // these must outlive this function. The name is a writable array because argv takes char*,
        // not const char*.
        static int argc = 1;
        static char name[] = "test";
        static char* argv[] = {name, nullptr};
        auto app = std::make_unique<QCoreApplication>(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Vexa Pixshrink"));
        QCoreApplication::setApplicationVersion(QStringLiteral("1.5.0.0280"));
        return app;
    }

    // Creates the directory as well as naming it, because the lookup for the latest version passes
    // over entries whose folder does not exist.
    QString folder(const std::string& name)
    {
        const QString path = QString::fromStdString((dirs / name).string());
        QDir().mkpath(path);
        return path;
    }

    lumora::test::TempDir config;
    lumora::test::TempDir dirs;
};

// The 9.0.0 entry belongs to another application and would win if the lookup did not filter by
// name. Version 1.5.0 is written before 1.4.0, so taking the last one written would also give the
// wrong answer.
TEST_F(DirectoryRecord, LatestIsTheHighestVersionWhoseFolderExists)
{
    const QString old = folder("1.4.0");
    const QString current = folder("1.5.0");
    addEntry("Vexa Pixshrink", "1.5.0", current);
    addEntry("Vexa Pixshrink", "1.4.0", old);
    addEntry("Vexa Docshrink", "9.0.0", folder("other"));

    const auto entries = AppInitializer::readApplicationDirectories("Vexa Pixshrink");
    EXPECT_EQ(entries.size(), 2);
    auto latest = AppInitializer::latestApplicationDirectory("Vexa Pixshrink");
    ASSERT_TRUE(latest);
    EXPECT_EQ(*latest, qMakePair(QStringLiteral("1.5.0"), current));

    // Only the folder goes; its entry stays in the settings. The lookup must therefore check the
    // disk on each call and fall back from 1.5.0 to 1.4.0.
    ASSERT_TRUE(QDir(current).removeRecursively());
    latest = AppInitializer::latestApplicationDirectory("Vexa Pixshrink");
    ASSERT_TRUE(latest);
    EXPECT_EQ(*latest, qMakePair(QStringLiteral("1.4.0"), old));

    ASSERT_TRUE(QDir(old).removeRecursively());
    EXPECT_FALSE(AppInitializer::latestApplicationDirectory("Vexa Pixshrink"));
}

// As text, "1.9.0" sorts after "1.10.0" because '9' is greater than '1'; as numbers, 10 beats 9.
// The 2.0.0 entry has the highest version but an empty path, which QDir would take as the working
// directory, so a bare existence check would accept it.
TEST_F(DirectoryRecord, VersionsCompareAsNumbersAndAnEmptyPathNeverCounts)
{
    addEntry("App", "1.10.0", folder("ten"));
    addEntry("App", "1.9.0", folder("nine"));
    addEntry("App", "2.0.0", QString());
    const auto latest = AppInitializer::latestApplicationDirectory("App");
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->first, "1.10.0");
}

TEST_F(DirectoryRecord, UnknownApplicationHasNoEntries)
{
    addEntry("Vexa Pixshrink", "1.5.0", folder("x"));
    EXPECT_TRUE(AppInitializer::readApplicationDirectories("Nobody").isEmpty());
    EXPECT_FALSE(AppInitializer::latestApplicationDirectory("Nobody"));
}

TEST_F(DirectoryRecord, SaveWritesTheExecutablesFolderUnderNameAndVersion)
{
    // The application object must exist before the save, since applicationDirPath() needs one. The
    // version is expected in the key in full, as 1.5.0.0280.
    const auto app = application();
    AppInitializer::saveApplicationDirectory();
    EXPECT_EQ(QSettings(QStringLiteral("example.org"), QStringLiteral("ApplicationDirectories"))
                  .value(QStringLiteral("Vexa Pixshrink/1.5.0.0280/Directory"))
                  .toString(),
        QCoreApplication::applicationDirPath());
}

// One damaged settings file: name becomes the test's suffix and so must be a valid identifier
// part, text is the file's exact content, and reason is what the log gives in parentheses.
struct UnreadableRecord {
    const char* name;
    const char* text;
    const char* reason;
};

class DirectoryRecordUnreadable : public DirectoryRecord, public ::testing::WithParamInterface<UnreadableRecord> {};

TEST_P(DirectoryRecordUnreadable, SaveLeavesTheRecordAsItIs)
{
    const auto app = application();
    // This is where Qt on Unix keeps the settings of organization example.org and application
    // ApplicationDirectories below the configuration home.
    const QString path = QString::fromStdString((config / "example.org" / "ApplicationDirectories.conf").string());
    // Opening a QFile for writing does not create missing parent directories.
    QDir().mkpath(QFileInfo(path).path());
    const QByteArray text(GetParam().text);
    {
        // The inner scope closes the file, so its bytes are on disk before the save looks at it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(text), text.size());
    }
    lumora::test::LogCapture capture;
    AppInitializer::saveApplicationDirectory();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared byte for byte, so even a rewrite that kept the readable entries would fail.
    EXPECT_EQ(file.readAll(), text);
    EXPECT_EQ(capture.count("the folder of this version is not recorded: cannot read " + path.toStdString() + " ("
                  + GetParam().reason + ")"),
        1u);
}

INSTANTIATE_TEST_SUITE_P(Table, DirectoryRecordUnreadable,
    ::testing::Values(UnreadableRecord{"NotInTheSettingsFormat",
                          "[Vexa%20Pixshrink]\n1.4.0\\Directory=/opt/old\n[\nhand-edited line\n",
                          "it is not in the settings format"},
        UnreadableRecord{"QuoteNeverClosed",
            "[Vexa%20Pixshrink]\n1.3.0\\Directory=\"/opt/older\n1.4.0\\Directory=/opt/old\n",
            "the quote on line 2 is never closed, so everything after it would be one value"}),
    [](const auto& info) { return std::string(info.param.name); });

// Installs the fake desktop preference before the QApplication exists, so the chosen scheme is
// already in place during its construction. PlatformServices takes ownership of the source.
std::unique_ptr<QApplication> makeApplication(int scheme)
{
    auto source = std::make_unique<Platform::FakeColorSchemeSource>();
    source->scheme = scheme;
    Platform::PlatformServices::setColorSchemeSource(std::move(source));
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QApplication>(argc, argv);
}

// The twenty brushes are the 15 roles below plus the 5 whose disabled colour differs: WindowText,
// Text, ButtonText, Highlight and HighlightedText.
TEST(DarkPalette, DarkDesktopGetsTheTwentyBrushesFusionAndTheToolTipSheet)
{
    const auto app = makeApplication(Platform::ColorSchemeSource::PreferDark);
    AppInitializer::applyDarkPalette(app.get());

    EXPECT_EQ(app->styleSheet(), "QToolTip {color: #ffffff;background-color: #353535;border: 1px solid #353535;}");
    // The sheet wraps the style; without it the style itself shows.
    app->setStyleSheet(QString());
    EXPECT_EQ(QApplication::style()->objectName(), "fusion");
    const QPalette palette = QApplication::palette();
    const QColor white(255, 255, 255);
    const QColor grey(127, 127, 127);
    const QColor blue(42, 130, 218);
    const struct {
        QPalette::ColorRole role;
        QColor active;
        QColor disabled;
    } roles[] = {
        {QPalette::Window, QColor(53, 53, 53), QColor(53, 53, 53)},
        {QPalette::WindowText, white, grey},
        {QPalette::Base, QColor(42, 42, 42), QColor(42, 42, 42)},
        {QPalette::AlternateBase, QColor(66, 66, 66), QColor(66, 66, 66)},
        {QPalette::ToolTipBase, QColor(53, 53, 53), QColor(53, 53, 53)},
        {QPalette::ToolTipText, white, white},
        {QPalette::Text, white, grey},
        {QPalette::Dark, QColor(35, 35, 35), QColor(35, 35, 35)},
        {QPalette::Shadow, QColor(20, 20, 20), QColor(20, 20, 20)},
        {QPalette::Button, QColor(53, 53, 53), QColor(53, 53, 53)},
        {QPalette::ButtonText, white, grey},
        {QPalette::BrightText, QColor(255, 0, 0), QColor(255, 0, 0)},
        {QPalette::Link, blue, blue},
        {QPalette::Highlight, blue, QColor(80, 80, 80)},
        {QPalette::HighlightedText, white, grey},
    };
    for (const auto& r : roles) {
        SCOPED_TRACE(static_cast<int>(r.role));
        // Inactive windows must look like active ones; only the disabled group may differ, as
        // Highlight does by going from blue to (80, 80, 80).
        for (const auto group : {QPalette::Active, QPalette::Inactive}) {
            EXPECT_EQ(palette.brush(group, r.role).color(), r.active);
            EXPECT_EQ(palette.brush(group, r.role).style(), Qt::SolidPattern);
        }
        EXPECT_EQ(palette.brush(QPalette::Disabled, r.role).color(), r.disabled);
    }
}

TEST(DarkPalette, LightDesktopLeavesPaletteStyleAndSheetUntouched)
{
    const auto app = makeApplication(Platform::ColorSchemeSource::PreferLight);
    // The default palette and style depend on the platform, so they are recorded before the call
    // and compared afterwards instead of being written as constants.
    const QPalette before = QApplication::palette();
    const QString style = QApplication::style()->objectName();
    AppInitializer::applyDarkPalette(app.get());
    EXPECT_EQ(QApplication::palette(), before);
    EXPECT_EQ(QApplication::style()->objectName(), style);
    EXPECT_TRUE(app->styleSheet().isEmpty());
}

// A path that is not UTF-8 is named in the refusal; a tag or an entity in it
// is part of the name and shows as typed.
TEST(UnknownProgramFolder, TheBoxShowsThePathAsItsOwnCharacters)
{
    const auto app = makeApplication(Platform::ColorSchemeSource::PreferLight);
    QCoreApplication::setApplicationName(QStringLiteral("Vexa Pixshrink"));
    // The byte 0xff never occurs in UTF-8, and the message must show it as the four characters
    // \xff. The %1 in the path checks that it is not filled in as a placeholder when the message
    // is put together.
    const QString message = AppInitializer::unknownProgramFolderMessage("/opt/<b>new</b> &lt;%1&gt;/\xff/pixshrink");
    EXPECT_TRUE(message.startsWith(QStringLiteral("Vexa Pixshrink cannot run from this folder"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("its path is not UTF-8: /opt/<b>new</b> &lt;%1&gt;/\\xff/pixshrink.")))
        << message.toStdString();

    const auto box = AppInitializer::unknownProgramFolderBox(message);
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Vexa Pixshrink"));
    // This is the object name Qt gives the text label inside a QMessageBox; findChild returns null
    // if no such label exists.
    const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), message);
    // The text alone would match in any format. Under automatic detection the label could treat
    // <b>new</b> as markup and drop the tags from view, so the plain format is what keeps the path
    // as typed.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

} // namespace

// The compression settings: presets, Manual values, output folder and the
// engine it owns.
#include "picture/ExtensionType.h"
#include "app/Settings.h"
#include "base/StoredSettings.h"
#include "gui/ListModelWithIndex.h"
#include "lumora/AtomicFile.h"
#include "lumora/compressor/ApplicationContext.h"

#include "FileAccessChecks.h"
#include "LogCapture.h"
#include "SettingsStore.h"
#include "ThreadCount.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

// gtest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace of
// QString, which is not the global one when Qt is built with a namespace. With it, failed
// comparisons show readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << text.toStdString();
}
QT_END_NAMESPACE

#include <functional>
#include <memory>
#include <string>
#include <vector>

using ViewModel::Settings;

namespace {

// Records the settings' change signals, in order, by name.
class Recorder {
public:
    // Signals sent while the settings were being built are missed, since the recorder can only
    // connect afterwards. Tests also create it after their preparing calls, so that names holds
    // just the signals of the step under test.
    explicit Recorder(Settings& settings)
    {
        add(settings, &Settings::pathChanged, "path");
        add(settings, &Settings::qualityPngChanged, "png");
        add(settings, &Settings::qualityJpegChanged, "jpeg");
        add(settings, &Settings::qualityWebpChanged, "webp");
        add(settings, &Settings::qualityHeicChanged, "heic");
        add(settings, &Settings::qualityPdfChanged, "pdf");
        add(settings, &Settings::webpOptimizationChanged, "webpLossless");
        add(settings, &Settings::pngOptimizationChanged, "pngLossless");
        add(settings, &Settings::heicOptimizationChanged, "heicLossless");
    }
    // The lambdas capture this and have no context object that would end the connection, so
    // without the disconnect a later signal would write into a destroyed recorder.
    ~Recorder()
    {
        for (const auto& connection : connections)
            QObject::disconnect(connection);
    }

    std::vector<std::string> names;

private:
    template <class Signal>
    void add(Settings& settings, Signal signal, const char* name)
    {
        // A connection to a plain lambda runs directly inside the emit, so the order in names is
        // the order of emission.
        connections.push_back(QObject::connect(&settings, signal, [this, name] { names.emplace_back(name); }));
    }

    std::vector<QMetaObject::Connection> connections;
};

// What a change of preset sends, in this order. The path is not part of it. Filling in missing
// Manual values sends the same names with pngLossless before webpLossless.
const std::vector<std::string> eightSignals{
    "png", "jpeg", "webp", "heic", "pdf", "webpLossless", "pngLossless", "heicLossless"};

// Engine stand-in: records stop and its own destruction.
class FakeEngine : public lumora::compressor::ApplicationContext {
public:
    // The event list is shared with the test, because it is read after the engine has been
    // destroyed.
    explicit FakeEngine(std::shared_ptr<std::vector<std::string>> events)
        : events_(std::move(events))
    {
    }
    ~FakeEngine() override { events_->push_back("released"); }
    void stop() override { events_->push_back("stop"); }
    // The completion is dropped without an answer; a test that waited for a result from this
    // engine would never get one.
    void compress(lumora::compressor::Task, std::string, lumora::compressor::Completion) override {}
    std::weak_ptr<lumora::AsyncContext> asyncContext() const override { return {}; }

private:
    std::shared_ptr<std::vector<std::string>> events_;
};

class SettingsTest : public ::testing::Test {
protected:
    // The settings read the store while they are constructed, so a test must seed before it calls
    // this. The fake engine has no other owner and spares the test real worker threads.
    std::unique_ptr<Settings> make()
    {
        return std::make_unique<Settings>(nullptr, std::make_shared<FakeEngine>(events));
    }

    // Filled by position: five qualities in the order jpeg, png, webp, heic, pdf, then the three
    // lossless flags. JPEG and PDF have no such flag.
    struct Values {
        int jpeg, png, webp, heic, pdf;
        bool pngLossless, webpLossless, heicLossless;
    };
    static void expectValues(const Settings& settings, const Values& expected)
    {
        EXPECT_EQ(settings.jpegQuality(), expected.jpeg);
        EXPECT_EQ(settings.pngQuality(), expected.png);
        EXPECT_EQ(settings.webpQuality(), expected.webp);
        EXPECT_EQ(settings.heicQuality(), expected.heic);
        EXPECT_EQ(settings.pdfQuality(), expected.pdf);
        EXPECT_EQ(settings.pngIsLossless(), expected.pngLossless);
        EXPECT_EQ(settings.webpIsLossless(), expected.webpLossless);
        EXPECT_EQ(settings.heicIsLossless(), expected.heicLossless);
    }

    // Being a member, the store is in place before the test body runs, so the settings that a test
    // makes read the temporary folder.
    lumora::test::SettingsStore store;
    std::shared_ptr<std::vector<std::string>> events = std::make_shared<std::vector<std::string>>();
};

} // namespace

TEST_F(SettingsTest, EmptyStoreSelectsSoftAndStoresTheDefaultFolder)
{
    auto settings = make();
    EXPECT_EQ(settings->qualityPresetsListModel()->index(), Settings::Soft);
    EXPECT_EQ(store.value("Settings/qualityPresetIndex").toInt(), 0);
    // These are Soft's values: 75 for JPEG and PDF, 100 and lossless for the others. Later tests
    // rely on them as the fallback for missing Manual values.
    expectValues(*settings, {75, 100, 100, 100, 75, true, true, true});
    // The constructor stores the preset but leaves the folder empty until restoreSettings(), and
    // under Soft it writes no Manual values.
    EXPECT_TRUE(settings->path().isEmpty());
    EXPECT_FALSE(store.contains("Settings/qualityPng"));

    Recorder recorder(*settings);
    settings->restoreSettings();
    // The default is Pictures in the home folder plus the application's name. It is only stored as
    // a path; the last check shows that nobody creates it yet.
    const QString expected = store.homeFolder() + "/Pictures/LumoraTest";
    EXPECT_EQ(settings->path(), expected);
    EXPECT_EQ(store.value("Settings/path").toString(), expected);
    EXPECT_EQ(recorder.names, std::vector<std::string>{"path"});
    EXPECT_FALSE(QDir(expected).exists());
}

TEST_F(SettingsTest, StoredFolderIsRestored)
{
    store.seed("[Settings]\npath=/data/out\n");
    auto settings = make();
    settings->restoreSettings();
    EXPECT_EQ(settings->path(), "/data/out");
}

TEST_F(SettingsTest, PresetListHoldsTheFourPresetsWithTheirNumbers)
{
    auto settings = make();
    const QVariantList entries = settings->qualityPresetsListModel()->variantList();
    ASSERT_EQ(entries.size(), 4);
    const QStringList labels{"Soft", "Medium", "Hard", "Manual"};
    for (int i = 0; i < 4; ++i) {
        const auto item = entries[i].value<Gui::ComboBoxItemData>();
        EXPECT_EQ(item.label, labels[i]);
        // The value equals the row, and the row is what is stored as qualityPresetIndex.
        // Reordering the list would therefore change the meaning of files already written.
        EXPECT_EQ(item.value, QVariant(i));
        EXPECT_TRUE(item.description.isEmpty());
        EXPECT_FALSE(item.isBlocked);
        EXPECT_FALSE(item.isSeparator);
    }
}

TEST_F(SettingsTest, WritingAQualityUnderMediumSwitchesToManualSeedingFromMedium)
{
    store.seed("[Settings]\nqualityPresetIndex=1\n");
    auto settings = make();
    Recorder recorder(*settings);
    settings->setPngQuality(60);

    // Seventeen signals for one write: eight while the missing Manual values are filled in from
    // Medium, eight for the switch to Manual, and a last "png" for the value itself.
    std::vector<std::string> expected{"png", "jpeg", "webp", "heic", "pdf", "pngLossless", "webpLossless",
        "heicLossless"};
    expected.insert(expected.end(), eightSignals.begin(), eightSignals.end());
    expected.push_back("png");
    EXPECT_EQ(recorder.names, expected);
    EXPECT_EQ(store.value("Settings/qualityPresetIndex").toInt(), 3);
    EXPECT_EQ(settings->qualityPresetsListModel()->index(), Settings::Manual);
    EXPECT_EQ(store.value("Settings/qualityPng").toInt(), 60);
    EXPECT_EQ(store.value("Settings/qualityJpeg").toInt(), 50);
    EXPECT_EQ(store.value("Settings/qualityPdf").toInt(), 50);
    // toBool() is false for a missing key too, so the contains() check on the next line is what
    // shows that a flag is stored even when it is false.
    EXPECT_FALSE(store.value("Settings/heicIsLossless").toBool());
    ASSERT_TRUE(store.contains("Settings/webpIsLossless"));
    // Medium's values, 50 for JPEG and PDF and 75 for the others, with PNG replaced by the 60 just
    // set.
    expectValues(*settings, {50, 60, 75, 75, 50, false, false, false});
}

TEST_F(SettingsTest, ExistingManualValuesAreNeverOverwritten)
{
    auto settings = make();
    settings->setJpegQuality(10); // Soft -> Manual, seeds the rest from Soft
    expectValues(*settings, {10, 100, 100, 100, 75, true, true, true});
    settings->qualityPresetsListModel()->setIndex(Settings::Soft);
    // Soft shows its own 75 again, while the 10 stays stored for Manual.
    EXPECT_EQ(settings->jpegQuality(), 75);

    Recorder recorder(*settings);
    settings->qualityPresetsListModel()->setIndex(Settings::Manual);
    // Only the eight signals of the switch: nothing was missing, so no filling in came before them
    // and the JPEG value is 10 again.
    EXPECT_EQ(recorder.names, eightSignals);
    expectValues(*settings, {10, 100, 100, 100, 75, true, true, true});
}

TEST_F(SettingsTest, HardIgnoresTheManualValues)
{
    store.seed("[Settings]\nqualityPresetIndex=2\nqualityJpeg=90\nqualityPng=90\npngIsLossless=true\n"
               "webpIsLossless=true\nheicIsLossless=true\n");
    auto settings = make();
    // Hard means 50 and lossy throughout. The stored 90s and true flags would show here if they
    // leaked in from Manual.
    expectValues(*settings, {50, 50, 50, 50, 50, false, false, false});
}

TEST_F(SettingsTest, WritingTheCurrentValueStoresAndSignalsAgain)
{
    store.seed("[Settings]\nqualityPresetIndex=3\nheicIsLossless=true\n");
    auto settings = make();
    Recorder recorder(*settings);
    // Manual is already selected, so no change of preset joins in. The setter does not compare
    // with the current value: two equal writes give two signals.
    settings->setHeicIsLossless(true);
    settings->setHeicIsLossless(true);
    EXPECT_EQ(recorder.names, (std::vector<std::string>{"heicLossless", "heicLossless"}));
    EXPECT_TRUE(store.value("Settings/heicIsLossless").toBool());
    EXPECT_EQ(settings->qualityPresetsListModel()->index(), Settings::Manual);
}

TEST_F(SettingsTest, EmptyFolderBecomesTheDefaultFolder)
{
    auto settings = make();
    settings->setPath("/data/out");
    EXPECT_EQ(store.value("Settings/path").toString(), "/data/out");
    Recorder recorder(*settings);
    settings->setPath(QString());
    const QString expected = store.homeFolder() + "/Pictures/LumoraTest";
    EXPECT_EQ(settings->path(), expected);
    EXPECT_EQ(store.value("Settings/path").toString(), expected);
    settings->setPath(expected);
    // One signal for the empty path that became the default, and one for the same folder set
    // again. The first setPath() came before the recorder.
    EXPECT_EQ(recorder.names, (std::vector<std::string>{"path", "path"}));
}

// A folder dialog hands back a name that is not UTF-8 with U+FFFD for its bad
// bytes, and the engine would make a folder of that text beside the chosen
// one. A path that may stand for such a name is refused and the folder before
// kept; a name that really holds U+FFFD, with no such twin, is taken. Where
// the folder that would hold the twin cannot be listed, the path is refused
// too, with the reason.
TEST_F(SettingsTest, AFolderThatMayStandForANameNotUtf8IsRefused)
{
    ASSERT_TRUE(QDir().mkpath(store.homeFolder()));
    const QByteArray home = QFile::encodeName(store.homeFolder());
    // Made with mkdir on raw bytes, because a QString cannot carry a name that is not valid UTF-8.
    // The ASSERT only leaves this lambda, not the test.
    const auto makeFolder = [&home](const QByteArray& path) {
        ASSERT_EQ(::mkdir((home + path).constData(), 0755), 0) << path.constData();
    };
    for (const char* parent : {"/latin1", "/both", "/utf8", "/shut"})
        makeFolder(parent);
    // The single byte E9 is not valid UTF-8, while EF BF BD is the proper encoding of U+FFFD. Both
    // names decode to the same text, the one in cafe, so only the folder's listing tells them
    // apart.
    makeFolder("/latin1/caf\xE9");
    makeFolder("/both/caf\xE9");
    makeFolder("/both/caf\xEF\xBF\xBD");
    makeFolder("/utf8/caf\xEF\xBF\xBD");
    makeFolder("/shut/caf\xEF\xBF\xBD");
    const QString cafe = QStringLiteral("caf") + QChar(QChar::ReplacementCharacter);
    const struct {
        const char* name;
        QString path;
        bool taken;
        bool unlisted = false; // refused as /shut, search only, cannot be listed
    } cases[] = {
        {"only the undecodable folder", "/latin1/" + cafe, false},
        {"inside the undecodable folder", "/latin1/" + cafe + "/sub", false},
        {"both spellings there", "/both/" + cafe, false},
        {"only the UTF-8 folder", "/utf8/" + cafe, true},
        {"a missing folder of that text", "/nowhere/" + cafe, true},
        {"in a folder that cannot be listed", "/shut/" + cafe, false, true},
        {"inside a folder in one that cannot be listed", "/shut/" + cafe + "/sub", false, true},
    };
    // Mode 0311 keeps write and search but takes away read: names inside can still be reached, but
    // opendir() fails.
    ASSERT_EQ(::chmod((home + "/shut").constData(), 0311), 0);
    {
        lumora::test::FileAccessChecks checks;
        DIR* probe = ::opendir((home + "/shut").constData());
        if (probe)
            ::closedir(probe);
        // A process that is exempt from permission checks, such as one run by root, can list the
        // folder all the same, and the last two cases would mean nothing. The mode is put back
        // first so that the folder can be removed.
        if (!checks.active() || probe) {
            ::chmod((home + "/shut").constData(), 0755);
            GTEST_SKIP() << "file permissions are not enforced for this process";
        }
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lumora::test::LogCapture log;
        auto settings = make();
        const QString before = store.homeFolder() + "/before";
        // A harmless folder is chosen first, so that a refusal has something to keep. The recorder
        // starts after it and sees only the second call.
        settings->setPath(before);
        Recorder recorder(*settings);
        const QString chosen = store.homeFolder() + c.path;
        {
            // The scope is kept to the call under test; making the settings and reading the store
            // back happen outside it.
            lumora::test::FileAccessChecks checks;
            settings->setPath(chosen);
        }
        const QString expected = c.taken ? chosen : before;
        EXPECT_EQ(settings->path(), expected);
        EXPECT_EQ(store.value("Settings/path").toString(), expected);
        // A refusal leaves the path, the stored value and the listeners untouched.
        EXPECT_EQ(recorder.names, c.taken ? std::vector<std::string>{"path"} : std::vector<std::string>{});
        EXPECT_EQ(log.count("output folder not supported (name not valid UTF-8), kept " + before.toStdString()
                      + ": " + store.homeFolder().toStdString()),
            c.taken || c.unlisted ? 0u : 1u);
        // The log shows the byte E9, which the chosen text does not contain: the refusal names the
        // folder found on disk. In the "both" case the bad twin alone is enough to refuse.
        EXPECT_EQ(log.count("/caf\\xe9"), c.taken || c.unlisted ? 0u : 1u);
        // Without a listing no twin can be named, so the chosen path itself is logged, with U+FFFD
        // as its three escaped bytes.
        EXPECT_EQ(log.count("output folder not checked (folder not readable (Permission denied): "
                      + store.homeFolder().toStdString() + "/shut), kept " + before.toStdString() + ": "
                      + QString(chosen).replace(cafe, QStringLiteral("caf\\xef\\xbf\\xbd")).toStdString()),
            c.unlisted ? 1u : 0u);
    }
    ::chmod((home + "/shut").constData(), 0755);
}

// The folder kept is the user's, and its name may hold a line break: the
// refusal names it escaped, as it names the folder refused.
TEST_F(SettingsTest, TheFolderKeptIsLoggedEscaped)
{
    ASSERT_TRUE(QDir().mkpath(store.homeFolder()));
    const QByteArray home = QFile::encodeName(store.homeFolder());
    for (const QByteArray path : {"/latin1", "/latin1/caf\xE9", "/be\nfore"})
        ASSERT_EQ(::mkdir((home + path).constData(), 0755), 0) << path.constData();
    lumora::test::LogCapture log;
    auto settings = make();
    const QString before = store.homeFolder() + "/be\nfore";
    // A line break is valid in a folder name and passes the check, so this folder is taken and
    // then kept.
    settings->setPath(before);
    ASSERT_EQ(settings->path(), before);
    settings->setPath(store.homeFolder() + "/latin1/caf" + QChar(QChar::ReplacementCharacter));
    EXPECT_EQ(settings->path(), before);
    // The break appears as the four characters \x0a, which keeps the message on one line; the text
    // "fore" follows directly.
    EXPECT_EQ(log.count("output folder not supported (name not valid UTF-8), kept " + store.homeFolder().toStdString()
                  + "/be\\x0afore: " + store.homeFolder().toStdString() + "/latin1/caf\\xe9"),
        1u);
}

// A stored folder passes the setter's check at start: one it would refuse, or
// a value that is no text, gives the default folder for the run and stays in
// the file until the user picks a folder.
TEST_F(SettingsTest, AStoredFolderTheSetterWouldRefuseGivesTheDefaultAndIsKept)
{
    ASSERT_TRUE(QDir().mkpath(store.homeFolder()));
    const QByteArray home = QFile::encodeName(store.homeFolder());
    for (const QByteArray path : {"/latin1", "/latin1/caf\xE9", "/utf8", "/utf8/caf\xEF\xBF\xBD"})
        ASSERT_EQ(::mkdir((home + path).constData(), 0755), 0) << path.constData();
    const QString defaultFolder = store.homeFolder() + "/Pictures/LumoraTest";
    const QString cafe = QStringLiteral("caf") + QChar(QChar::ReplacementCharacter);
    // The last two cases are not read as text at all: QSettings turns an unquoted comma into a
    // string list and @ByteArray(...) into a byte array.
    const struct {
        const char* name;
        // In an INI file \xfffd is QSettings' escape for U+FFFD. It reads on for as long as hex
        // digits follow, and the "/" before "sub" ends it.
        QByteArray ini; // the text after "path="; HOME stands for the home folder
        QString expected; // empty: the default folder
        QVariant storedAfter; // invalid: the default folder
        std::string logLine; // empty: none
    } cases[] = {
        {"a folder", "HOME/out", store.homeFolder() + "/out", store.homeFolder() + "/out", ""},
        {"a UTF-8 name holding U+FFFD", "HOME/utf8/caf\\xfffd", store.homeFolder() + "/utf8/" + cafe,
            store.homeFolder() + "/utf8/" + cafe, ""},
        {"nothing", "", "", QVariant(), ""},
        {"a name that is not UTF-8", "HOME/latin1/caf\\xfffd", "", store.homeFolder() + "/latin1/" + cafe,
            "output folder not supported (name not valid UTF-8), kept " + defaultFolder.toStdString() + ": "
                + store.homeFolder().toStdString() + "/latin1/caf\\xe9"},
        {"inside a name that is not UTF-8", "HOME/latin1/caf\\xfffd/sub", "",
            store.homeFolder() + "/latin1/" + cafe + "/sub", "/latin1/caf\\xe9/sub"},
        {"a list", "HOME/a, HOME/b", "", QStringList{store.homeFolder() + "/a", store.homeFolder() + "/b"},
            "stored output folder is not a text, kept " + defaultFolder.toStdString()},
        {"a byte array", "@ByteArray(HOME/out)", "", QByteArray(home + "/out"), "stored output folder is not a text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Copied because QByteArray::replace() changes the array in place and the case is const.
        // It replaces every HOME, so both entries of the list get the real folder.
        QByteArray ini = c.ini;
        store.seed("[Settings]\npath=" + ini.replace("HOME", home) + "\n");
        lumora::test::LogCapture log;
        auto settings = make();
        Recorder recorder(*settings);
        settings->restoreSettings();
        EXPECT_EQ(settings->path(), c.expected.isEmpty() ? defaultFolder : c.expected);
        // Compared as QVariant, so a list must still be a list. Only the empty value is replaced
        // in the file by the default; a refused value stays although the default is in force.
        EXPECT_EQ(store.value("Settings/path"), c.storedAfter.isValid() ? c.storedAfter : QVariant(defaultFolder));
        // One signal in every case, whether the stored folder or the default came into force.
        EXPECT_EQ(recorder.names, std::vector<std::string>{"path"});
        // Both kinds of message contain these words, so the count also catches a second,
        // unexpected line about the folder.
        EXPECT_EQ(log.count("output folder"), c.logLine.empty() ? 0u : 1u);
        if (!c.logLine.empty()) {
            EXPECT_EQ(log.count(c.logLine), 1u);
        }
        // The user's own choice replaces the stored value.
        settings->setPath(store.homeFolder() + "/chosen");
        EXPECT_EQ(store.value("Settings/path").toString(), store.homeFolder() + "/chosen");
    }
}

TEST_F(SettingsTest, UnknownStoredPresetSelectsSoftAndIsKept)
{
    store.seed("[Settings]\nqualityPresetIndex=7\n");
    auto settings = make();
    EXPECT_EQ(settings->qualityPresetsListModel()->index(), Settings::Soft);
    expectValues(*settings, {75, 100, 100, 100, 75, true, true, true});
    // With an empty store the constructor writes 0, but an unknown number is left alone: showing
    // Soft does not store it.
    EXPECT_EQ(store.value("Settings/qualityPresetIndex").toInt(), 7);

    // Picking Manual from there starts from Soft, the preset that was in force.
    settings->qualityPresetsListModel()->setIndex(Settings::Manual);
    expectValues(*settings, {75, 100, 100, 100, 75, true, true, true});
    EXPECT_EQ(store.value("Settings/qualityPresetIndex").toInt(), 3);
}

// A stored preset that is no entry of the list shows Soft, the preset whose
// values are in force, with a log line; the value stays until the user picks.
TEST_F(SettingsTest, StoredPresetOutsideTheListShowsTheSoftInForce)
{
    struct Case {
        QByteArray stored;
        int index;
        bool kept;
    };
    // The first three are entries of the list. Of the rest, "2abc" and "1.5" must not be cut down
    // to 2 or 1, and "2, 3" reaches the settings as a list instead of a number.
    const Case cases[] = {
        {"1", Settings::Medium, false},
        {"3", Settings::Manual, false},
        {"0", Settings::Soft, false},
        {"4", Settings::Soft, true},
        {"9", Settings::Soft, true},
        {"-1", Settings::Soft, true},
        {"2abc", Settings::Soft, true},
        {"1.5", Settings::Soft, true},
        {"2, 3", Settings::Soft, true},
    };
    // The Manual values seeded below equal Soft's, so the stored "3" expects the same numbers as
    // Soft and only Medium differs.
    const Values soft{75, 100, 100, 100, 75, true, true, true};
    const Values medium{50, 75, 75, 75, 50, false, false, false};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.constData());
        store.seed("[Settings]\nqualityPresetIndex=" + c.stored + "\nqualityJpeg=75\nqualityPng=100\n"
            "qualityWebp=100\nqualityHeic=100\nqualityPdf=75\npngIsLossless=true\nwebpIsLossless=true\n"
            "heicIsLossless=true\n");
        // Kept as the QVariant that QSettings reads, so that the comparison also notices a changed
        // type.
        const QVariant before = store.value("Settings/qualityPresetIndex");
        lumora::test::LogCapture log;
        auto settings = make();
        Gui::ListModelWithIndex* list = settings->qualityPresetsListModel();
        EXPECT_EQ(list->index(), c.index);
        const char* const labels[] = {"Soft", "Medium", "Hard", "Manual"};
        EXPECT_EQ(list->currentItemData().label, labels[c.index]);
        expectValues(*settings, c.index == Settings::Medium ? medium : soft);
        if (c.kept) {
            EXPECT_EQ(store.value("Settings/qualityPresetIndex"), before);
        } else {
            EXPECT_EQ(store.value("Settings/qualityPresetIndex").toInt(), c.index);
        }
        EXPECT_EQ(log.count("Settings/qualityPresetIndex holds \"" + c.stored.toStdString()
                      + "\", which is no entry of its list: entry 0 is used"),
            c.kept ? 1u : 0u);

        // None of the cases starts at Hard, so this is a real change, and the user's pick replaces
        // even a value that was kept.
        list->setIndex(Settings::Hard);
        EXPECT_EQ(store.value("Settings/qualityPresetIndex").toInt(), Settings::Hard);
    }
}

TEST_F(SettingsTest, StoredManualWithoutValuesReadsSoftsValues)
{
    store.seed("[Settings]\nqualityPresetIndex=3\nqualityJpeg=30\n");
    auto settings = make();
    EXPECT_EQ(settings->qualityPresetsListModel()->index(), Settings::Manual);
    // JPEG keeps its stored 30. The constructor takes the other seven from Soft and writes them to
    // the file, as the next two checks show.
    expectValues(*settings, {30, 100, 100, 100, 75, true, true, true});
    EXPECT_EQ(store.value("Settings/qualityPdf").toInt(), 75);
    EXPECT_TRUE(store.value("Settings/pngIsLossless").toBool());
}

// A Manual quality is read back as the number it was stored as, rounded; one
// the views cannot write is unknown and reads as Soft's value, never as 0.
TEST_F(SettingsTest, StoredManualQualityIsReadAsANumber)
{
    struct Case {
        const char* key;
        QByteArray stored;
        // A pointer to the getter, so that one loop can read whichever quality the case is about.
        double (Settings::*read)() const;
        double expected;
    };
    // 62.37 rounds to 62 and 62.5 to 63; 0 and 100 are still valid. Text, 150, -1, nan and inf
    // fall back to Soft's value for that format, which is 75 for JPEG and 100 for PNG.
    const Case cases[] = {
        {"qualityJpeg", "62.37", &Settings::jpegQuality, 62},
        {"qualityJpeg", "62.5", &Settings::jpegQuality, 63},
        {"qualityJpeg", "1e1", &Settings::jpegQuality, 10},
        {"qualityJpeg", "40", &Settings::jpegQuality, 40},
        {"qualityJpeg", "0", &Settings::jpegQuality, 0},
        {"qualityJpeg", "100", &Settings::jpegQuality, 100},
        {"qualityJpeg", "abc", &Settings::jpegQuality, 75},
        {"qualityJpeg", "", &Settings::jpegQuality, 75},
        {"qualityJpeg", "150", &Settings::jpegQuality, 75},
        {"qualityJpeg", "-1", &Settings::jpegQuality, 75},
        {"qualityJpeg", "nan", &Settings::jpegQuality, 75},
        {"qualityJpeg", "inf", &Settings::jpegQuality, 75},
        {"qualityJpeg", "@Invalid()", &Settings::jpegQuality, 75},
        {"qualityPng", "x", &Settings::pngQuality, 100},
        {"qualityPdf", "80.4", &Settings::pdfQuality, 80},
    };
    for (const Case& c : cases) {
        store.seed("[Settings]\nqualityPresetIndex=3\n" + QByteArray(c.key) + "=" + c.stored + "\n");
        auto settings = make();
        EXPECT_EQ(((*settings).*c.read)(), c.expected) << c.key << "=" << c.stored.constData();
    }
}

// Settings that turn unreadable during the run (a hand edit leaves a quote
// open, a broken fallback file of the organisation appears) leave the Manual
// values in force as they were read, unsignalled; a value set then holds.
TEST_F(SettingsTest, ManualValuesOutliveSettingsThatTurnUnreadable)
{
    const QByteArray manual = "[Settings]\nqualityPresetIndex=3\nqualityJpeg=80\nqualityPng=70\nqualityWebp=60\n"
                              "qualityHeic=55\nqualityPdf=40\npngIsLossless=true\nwebpIsLossless=true\n"
                              "heicIsLossless=false\n";
    const QByteArray openQuote = "[Other]\nnote=\"unfinished\n";
    struct Case {
        const char* name;
        std::function<void(lumora::test::SettingsStore&)> breakSettings;
    };
    const Case cases[] = {
        {"a quote left open in the file",
            [&](lumora::test::SettingsStore& s) { s.seed(manual + openQuote); }},
        {"a broken fallback file",
            [&](lumora::test::SettingsStore& s) {
                // QSettings also consults the organisation's own file when it looks for a key, so
                // an error there affects the settings although the application's file is intact.
                QFile fallback(s.configFolder() + "/LumoraOrg.conf");
                ASSERT_TRUE(fallback.open(QIODevice::WriteOnly));
                fallback.write(openQuote);
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each case, which moves the configuration folder to itself. make() then
        // reads this one instead of the fixture's, and the broken fallback file of one case cannot
        // reach another.
        lumora::test::SettingsStore own;
        own.seed(manual);
        auto settings = make();
        // Each quality differs from Soft's, so a silent fall back to the preset would show.
        const Values read{80, 70, 60, 55, 40, true, true, false};
        expectValues(*settings, read);
        Recorder recorder(*settings);

        c.breakSettings(own);
        // Makes sure the break took effect; otherwise the unchanged values below would prove
        // nothing.
        ASSERT_FALSE(Base::StoredSettings().readable());
        expectValues(*settings, read);
        EXPECT_EQ(settings->qualityPresetsListModel()->index(), Settings::Manual);
        EXPECT_TRUE(recorder.names.empty());

        settings->setJpegQuality(30);
        settings->setPngIsLossless(false);
        expectValues(*settings, {30, 70, 60, 55, 40, false, true, false});
        // The new 30 holds in memory only. The file still says 80, because a file that cannot be
        // parsed is not written to.
        EXPECT_EQ(own.value("Settings/qualityJpeg").toInt(), 80);
    }
}

TEST_F(SettingsTest, UnknownFormatIsRefused)
{
    auto settings = make();
    EXPECT_THROW(settings->quality(ViewModel::Unknown), std::out_of_range);
    // JPEG is a known format but has no lossless flag, so asking for one is refused like an
    // unknown format.
    EXPECT_THROW(settings->isLossless(ViewModel::Jpeg), std::out_of_range);
    EXPECT_THROW(settings->setQuality(ViewModel::SameAsInput, 5, true), std::out_of_range);
    // The refused write had no side effect: a quality written under Soft would otherwise have
    // switched to Manual.
    EXPECT_EQ(settings->qualityPresetsListModel()->index(), Settings::Soft);
}

TEST_F(SettingsTest, EngineIsStoppedOnceBeforeItIsReleased)
{
    auto engine = std::make_shared<FakeEngine>(events);
    auto settings = std::make_unique<Settings>(nullptr, engine);
    EXPECT_EQ(settings->compressorContext(), engine);
    // Gives up the test's own reference. The settings now hold the last one, so that destroying
    // them also releases the engine and the event can be seen.
    engine.reset();
    EXPECT_TRUE(events->empty());
    settings.reset();
    EXPECT_EQ(*events, (std::vector<std::string>{"stop", "released"}));
}

TEST_F(SettingsTest, RealEngineThreadsEndWithTheSettings)
{
    const auto before = lumora::test::threadCount();
    {
        // Without an engine argument the settings build a real one, whose threads make the count
        // below rise.
        Settings settings(nullptr);
        ASSERT_NE(settings.compressorContext(), nullptr);
        EXPECT_GT(lumora::test::threadCount(), before);
    }
    // The count gets up to five seconds to fall back instead of being read once. The inner block
    // has already destroyed the settings here.
    EXPECT_TRUE(lumora::test::threadsBackWithin(before, std::chrono::seconds(5)))
        << lumora::test::threadCount() << " threads, " << before << " before";
}

// A killed run leaves its hidden temporaries in the output folder: the stale
// ones go when the folder is restored at start and when another is chosen.
TEST_F(SettingsTest, StaleOwnTemporariesLeaveTheOutputFolderAtStartAndOnChange)
{
    const QString first = store.homeFolder() + "/first";
    const QString second = store.homeFolder() + "/second";
    const auto plant = [](const QString& folder) {
        QDir().mkpath(folder);
        const auto write = [&folder](const QString& name, int ageSeconds) {
            QFile file(folder + "/" + name);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("partial");
            // Flushed before the time is set: data still buffered would be written on closing and
            // move the modification time back to now.
            file.flush();
            EXPECT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                QFileDevice::FileModificationTime));
        };
        // The one file that must go: the prefix, four groups of hex digits, and 300 seconds old.
        // The next has the same form but is 1 second old, the third lacks the prefix, and "notes"
        // is not in hex groups, so even two hours do not condemn it.
        write(".lumora-1a2b-3c4d-5e6f-7a8b.tmp", 300);
        write(".lumora-f0f0-3c4d-5e6f-7a8b.tmp", 1);
        write(".1a2b-3c4d-5e6f-7a8b.tmp", 300);
        write(".lumora-notes.tmp", 2 * 3600); // the user's own
        write("holiday.jpg", 300);
    };
    // In the order in which QDir::Name sorts them, as the lists are compared entry by entry.
    const QStringList kept{
        ".1a2b-3c4d-5e6f-7a8b.tmp", ".lumora-f0f0-3c4d-5e6f-7a8b.tmp", ".lumora-notes.tmp", "holiday.jpg"};
    const auto entries = [](const QString& folder) {
        // The temporaries start with a dot, and QDir leaves such names out without the Hidden
        // flag.
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    };
    plant(first);
    plant(second);
    store.seed("[Settings]\npath=" + QFile::encodeName(first) + "\n");
    auto settings = make();
    settings->restoreSettings();
    EXPECT_EQ(entries(first), kept);
    // Only the folder in use is cleaned. The second keeps its five files until it is chosen.
    EXPECT_EQ(entries(second).size(), 5);
    settings->setPath(second);
    EXPECT_EQ(entries(second), kept);
}

// Choosing the output folder again while a long compression writes there
// leaves its temporary alone, however old; one nobody holds goes at once.
TEST_F(SettingsTest, ChoosingTheFolderAgainSparesATemporaryInUse)
{
    const QString folder = store.homeFolder() + "/out";
    QDir().mkpath(folder);
    // Opened with ReadWrite because QFile truncates an existing file on plain WriteOnly, and only
    // the time is meant to change.
    const auto setAge = [&folder](const QString& name, int seconds) {
        QFile file(folder + "/" + name);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        EXPECT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-seconds), QFileDevice::FileModificationTime));
    };
    lumora::AtomicFile inUse(QFile::encodeName(folder + "/long.pdf").toStdString());
    ASSERT_TRUE(inUse.open(false));
    // The open AtomicFile shows as a single hidden file beside its target; long.pdf appears only
    // with commit().
    const QStringList started = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(started.size(), 1);
    // As old as the file that the previous test sees removed, so only its being in use can save
    // it.
    setAge(started.front(), 300);
    QFile left(folder + "/.lumora-dead-0000-1111-2222.tmp");
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.write("partial");
    // Closed so that nobody holds it. At 20 seconds it is old enough to go, while the previous
    // test keeps one of 1 second.
    left.close();
    setAge(".lumora-dead-0000-1111-2222.tmp", 20);

    auto settings = make();
    settings->setPath(folder);
    // The second call names the folder already in force, which must spare the open temporary just
    // as the first did.
    settings->setPath(folder);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), started);
    // Proves that the temporary is still usable: the commit succeeds and leaves only the finished
    // file.
    ASSERT_TRUE(inUse.commit());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"long.pdf"});
}

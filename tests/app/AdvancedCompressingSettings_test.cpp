// The tool bar's options: output format, optimisation mode, target size.
#include "app/AdvancedCompressingSettings.h"
#include "picture/ExtensionType.h"
#include "feedback/Analytics.h"
#include "gui/ListModelWithIndex.h"
#include "base/NotifyList.h"
#include "notification/Center.h"
#include "notification/NewNotificationsFilter.h"
#include "notification/Notification.h"
#include "notification/NotificationsFilter.h"
#include "platform/FakeDesktopNotifications.h"
#include "platform/PlatformServices.h"

#include "LogCapture.h"
#include "SettingsStore.h"
#include "SignalCounter.h"
#include "TestTranslator.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using lumora::test::SignalCounter;
using ViewModel::AdvancedCompressingSettings;

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to sit in the namespace of
// QString. The macros open that namespace when Qt was built with one and expand to nothing
// otherwise. With it, a failed comparison prints readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << text.toStdString();
}
QT_END_NAMESPACE

namespace {

// The values are positions in optimizationList(), which the defaults test lists as "Auto",
// "Lossless", "File Size". They are also the numbers stored in the settings, so reordering the
// list would change what stored values mean.
enum Optimization { Auto = 0, Lossless = 1, FileSize = 2 };
// Positions in unitList(): "B", "KB", "MB", "%". Percent is the default, so an unknown stored unit
// ends at 3 and not at 0 as in the other lists.
enum Unit { B = 0, KB = 1, MB = 2, Percent = 3 };

// Shared by all tests below: a settings store to seed and inspect, and the process-wide services,
// which are cleaned up after each test.
class AdvancedSettingsTest : public ::testing::Test {
protected:
    // Runs also after tests that did not call startServices(). What stayed in these process-wide
    // objects would distort the notification counts of a later test.
    void TearDown() override
    {
        Feedback::Analytics::destroyInstance();
        // The centre is made once per process: it is emptied, not deleted.
        Notification::Center::instance()->clearNotifications(false);
    }

    // Starts the analytics and notification stand-ins so their requests can be counted.
    void startServices()
    {
        // Needed by the tests that count log lines or notifications; the plain value tests do
        // without it.
        Feedback::Analytics::create(nullptr, QString(), QStringLiteral("cid"), QStringLiteral("Lumora"),
            QStringLiteral("1.0"), 1);
        // The centre mirrors pushes to the desktop; this one stays in the process.
        Platform::PlatformServices::setDesktopNotifications(std::make_unique<Platform::FakeDesktopNotifications>());
        // A failed ASSERT here returns from this helper only, and the calling test goes on.
        ASSERT_NE(Notification::Center::instance(), nullptr);
    }

    // seed() has to come before the settings object is built, since the stored values take effect
    // at construction; value() then shows what the object wrote back.
    lumora::test::SettingsStore store;
};

} // namespace

TEST_F(AdvancedSettingsTest, EmptyStoreGivesTheDefaultsAndStoresThem)
{
    // Nothing is seeded, so all values below are the built-in defaults.
    AdvancedCompressingSettings settings;
    EXPECT_EQ(settings.extensionTypeList()->index(), 0);
    EXPECT_EQ(settings.extensionType(), ViewModel::SameAsInput);
    EXPECT_EQ(settings.extensionName(), "Same as Input");
    EXPECT_EQ(settings.optimizationList()->index(), Auto);
    EXPECT_TRUE(settings.autoOptimizationEnabled());
    EXPECT_FALSE(settings.isLosslessOptimization());
    EXPECT_FALSE(settings.fileSizeOptimizationEnabled());
    EXPECT_EQ(settings.unitList()->index(), Percent);
    EXPECT_TRUE(settings.sizeInPercentage());
    EXPECT_FALSE(settings.sizeInBytes());
    EXPECT_EQ(settings.fileSize(), 1024.0);
    EXPECT_EQ(settings.fileSizePercent(), 50);
    // With the percent unit the default of 1024 is not multiplied: the byte value is 1024 as well.
    EXPECT_EQ(settings.fileSizeInBytes(), 1024.0);
    EXPECT_TRUE(settings.disabledOptimizationIndexes().isEmpty());

    EXPECT_EQ(store.value("ToolBarSettings/extensionType").toInt(), 0);
    EXPECT_EQ(store.value("ToolBarSettings/optimization").toInt(), 0);
    EXPECT_EQ(store.value("ToolBarSettings/unitSize").toInt(), 3);
    EXPECT_EQ(store.value("ToolBarSettings/fileSize").toDouble(), 1024.0);
    // Construction writes the three indexes and the size, but the percentage is not stored until
    // it is set.
    EXPECT_FALSE(store.contains("ToolBarSettings/fileSizePercent"));

    // The order fixes the stored numbers: 0 is "Same as Input", 3 is "WebP" and 5 is "PDF".
    EXPECT_EQ(settings.extensionTypeList()->list(),
        (QStringList{"Same as Input", "PNG", "JPEG", "WebP", "HEIC", "PDF"}));
    EXPECT_EQ(settings.optimizationList()->list(), (QStringList{"Auto", "Lossless", "File Size"}));
    EXPECT_EQ(settings.unitList()->list(), (QStringList{"B", "KB", "MB", "%"}));
}

TEST_F(AdvancedSettingsTest, StoredChoicesComeBack)
{
    store.seed("[ToolBarSettings]\nextensionType=3\noptimization=2\nunitSize=1\nfileSize=2.5\nfileSizePercent=30\n");
    AdvancedCompressingSettings settings;
    EXPECT_EQ(settings.extensionType(), ViewModel::Webp);
    EXPECT_TRUE(settings.fileSizeOptimizationEnabled());
    EXPECT_TRUE(settings.sizeInBytes());
    EXPECT_EQ(settings.fileSize(), 2.5);
    // Unit 1 is KB, so 2.5 * 1024 = 2560 bytes. The percentage of 30 is loaded beside it, although
    // the unit in force is not percent.
    EXPECT_EQ(settings.fileSizeInBytes(), 2560.0);
    EXPECT_EQ(settings.fileSizePercent(), 30);
}

// Switching the format has to fall back to Auto when the current mode is not offered for it, and
// leave the mode alone otherwise.
TEST_F(AdvancedSettingsTest, FormatChangeDropsAModeTheFormatCannotTake)
{
    struct Case {
        int optimization;
        int format;
        int expectedOptimization;
        // Positions in optimizationList() that the format rules out: {1} is Lossless, {1, 2} is
        // Lossless and File Size.
        QList<int> disabled;
        // 1 when the mode falls back to Auto, 0 when it stays, so a needless signal also fails the
        // row.
        int optimizationSignals;
    };
    // JPEG rules out Lossless, PDF rules out both modes, and the remaining formats here rule out
    // none. So File Size survives a change to JPEG but not one to PDF.
    const Case cases[] = {
        {Lossless, ViewModel::Jpeg, Auto, {1}, 1},
        {Lossless, ViewModel::Pdf, Auto, {1, 2}, 1},
        {FileSize, ViewModel::Pdf, Auto, {1, 2}, 1},
        {FileSize, ViewModel::Jpeg, FileSize, {1}, 0},
        {FileSize, ViewModel::Webp, FileSize, {}, 0},
        {Lossless, ViewModel::Png, Lossless, {}, 0},
        {Lossless, ViewModel::Heic, Lossless, {}, 0},
    };
    for (const Case& c : cases) {
        // Starts from "Same as Input", where both modes are allowed, so the seeded mode survives
        // construction and the format change alone can drop it.
        store.seed("[ToolBarSettings]\nextensionType=0\noptimization=" + QByteArray::number(c.optimization) + "\n");
        AdvancedCompressingSettings settings;
        ASSERT_EQ(settings.optimizationList()->index(), c.optimization);
        // Connected after construction, so the counts cover just the format change below.
        SignalCounter optimizationChanged(&settings, &AdvancedCompressingSettings::optimizationChanged);
        SignalCounter extensionTypeChanged(&settings, &AdvancedCompressingSettings::extensionTypeChanged);
        settings.extensionTypeList()->setIndex(c.format);
        EXPECT_EQ(settings.optimizationList()->index(), c.expectedOptimization) << c.format;
        EXPECT_EQ(store.value("ToolBarSettings/optimization").toInt(), c.expectedOptimization) << c.format;
        EXPECT_EQ(store.value("ToolBarSettings/extensionType").toInt(), c.format);
        EXPECT_EQ(settings.disabledOptimizationIndexes(), c.disabled) << c.format;
        EXPECT_EQ(optimizationChanged.count, c.optimizationSignals) << c.format;
        EXPECT_EQ(extensionTypeChanged.count, 1);
        // Both support flags must agree with the disabled positions checked above, as they
        // describe the same rule.
        EXPECT_EQ(settings.isLosslessSupported(), c.format != ViewModel::Jpeg && c.format != ViewModel::Pdf);
        EXPECT_EQ(settings.isFileSizeSupported(), c.format != ViewModel::Pdf);
    }
}

// Covers the conversion itself, the loss of fractions and the upper limit of 64 bits.
TEST_F(AdvancedSettingsTest, SizeIsConvertedToBytesByUnit)
{
    struct Case {
        int unit;
        double size;
        double bytes;
    };
    // 1.5 KB is 1536 bytes and 0.5 MB is 524288. 0.0009 KB would be 0.9216 bytes and comes out as
    // 0, while 100.7 in bytes keeps its fraction. The 64-bit maximum is not representable as a
    // double and rounds up to 2^64, which is the value expected for all sizes too large, including
    // a product that overflows to infinity.
    const Case cases[] = {
        {KB, 1.5, 1536.0},
        {MB, 0.5, 524288.0},
        {B, 100.7, 100.7},
        {KB, 0.0009, 0.0},
        {MB, 1e300, static_cast<double>(std::numeric_limits<std::uint64_t>::max())},
        {KB, std::numeric_limits<double>::max(), static_cast<double>(std::numeric_limits<std::uint64_t>::max())},
        {B, 1e30, static_cast<double>(std::numeric_limits<std::uint64_t>::max())},
        {B, 18446744073709551616.0, static_cast<double>(std::numeric_limits<std::uint64_t>::max())},
        {B, 18446744073709549568.0, 18446744073709549568.0}, // the largest double below 2^64
        {B, std::numeric_limits<double>::max(), static_cast<double>(std::numeric_limits<std::uint64_t>::max())},
    };
    // The store is not reseeded, so a row starts from the unit and size the previous one left
    // behind.
    for (const Case& c : cases) {
        AdvancedCompressingSettings settings;
        settings.unitList()->setIndex(c.unit);
        // Connected after the unit is chosen, because a unit change can send fileSizeChanged too.
        SignalCounter fileSizeChanged(&settings, &AdvancedCompressingSettings::fileSizeChanged);
        settings.setFileSize(c.size);
        // The size keeps what was entered even where the byte value is capped; the limit applies
        // to the conversion and not to the field.
        EXPECT_EQ(settings.fileSize(), c.size);
        EXPECT_EQ(settings.fileSizeInBytes(), c.bytes) << c.unit << " " << c.size;
        EXPECT_EQ(fileSizeChanged.count, 1);
        EXPECT_EQ(store.value("ToolBarSettings/fileSize").toDouble(), c.size);
    }
}

// While the unit is percent, the byte target is frozen at its last value and the size field can
// still change.
TEST_F(AdvancedSettingsTest, PercentUnitKeepsTheLastBytes)
{
    AdvancedCompressingSettings settings;
    settings.unitList()->setIndex(KB);
    settings.setFileSize(2);
    ASSERT_EQ(settings.fileSizeInBytes(), 2048.0);
    SignalCounter fileSizeChanged(&settings, &AdvancedCompressingSettings::fileSizeChanged);
    settings.unitList()->setIndex(Percent);
    EXPECT_EQ(settings.fileSizeInBytes(), 2048.0);
    // The signal comes for the unit change although the byte value stays at 2048.
    EXPECT_EQ(fileSizeChanged.count, 1);
    EXPECT_EQ(store.value("ToolBarSettings/unitSize").toInt(), 3);
    // 5 is taken into the size field but not converted: 2048 remains from 2 KB.
    settings.setFileSize(5);
    EXPECT_EQ(settings.fileSizeInBytes(), 2048.0);
    EXPECT_EQ(settings.fileSize(), 5.0);
}

// Zero, negative and non-finite sizes reach the store, while the object goes on with its last
// usable size.
TEST_F(AdvancedSettingsTest, UnusableSizeIsStoredButNotApplied)
{
    const double sizes[] = {0.0, -3.0, std::nan(""), std::numeric_limits<double>::infinity()};
    for (double size : sizes) {
        AdvancedCompressingSettings settings;
        settings.unitList()->setIndex(KB);
        // Gives a known usable size of 4 KB, 4096 bytes. It also replaces the unusable value that
        // the previous pass left in the store.
        settings.setFileSize(4);
        SignalCounter fileSizeChanged(&settings, &AdvancedCompressingSettings::fileSizeChanged);
        settings.setFileSize(size);
        EXPECT_EQ(settings.fileSize(), 4.0) << size;
        EXPECT_EQ(settings.fileSizeInBytes(), 4096.0) << size;
        EXPECT_EQ(fileSizeChanged.count, 0) << size;
        EXPECT_TRUE(store.contains("ToolBarSettings/fileSize"));
        const double stored = store.value("ToolBarSettings/fileSize").toDouble();
        // NaN compares unequal to itself, so EXPECT_EQ would fail even with the right value
        // stored.
        if (std::isnan(size))
            EXPECT_TRUE(std::isnan(stored));
        else
            EXPECT_EQ(stored, size);
    }
}

// A stored size that is no usable target gives the default for the run and
// stays stored until the user sets one.
TEST_F(AdvancedSettingsTest, UnusableStoredSizeIsKeptButNotUsed)
{
    const QByteArray stored[] = {"-1", "0", "nan", "inf", "abc", "-5"};
    for (const QByteArray& value : stored) {
        store.seed("[ToolBarSettings]\nunitSize=1\nfileSize=" + value + "\n");
        AdvancedCompressingSettings settings;
        EXPECT_EQ(settings.fileSize(), 1024.0) << value.constData();
        // The unit is KB, so the default size of 1024 gives 1024 * 1024 = 1048576 bytes.
        EXPECT_EQ(settings.fileSizeInBytes(), 1048576.0) << value.constData();
        EXPECT_EQ(store.value("ToolBarSettings/fileSize").toString(), QString::fromLatin1(value));
        // Changing the unit must not write the substituted default over the stored text.
        settings.unitList()->setIndex(B);
        EXPECT_EQ(store.value("ToolBarSettings/fileSize").toString(), QString::fromLatin1(value));
        // A size set by the user is what finally replaces the unusable entry.
        settings.setFileSize(3);
        EXPECT_EQ(store.value("ToolBarSettings/fileSize").toDouble(), 3.0) << value.constData();
    }
}

// A stored size too large for 64 bits gives the largest target in every unit.
TEST_F(AdvancedSettingsTest, HugeStoredSizeGivesTheLargestTarget)
{
    const double largest = static_cast<double>(std::numeric_limits<std::uint64_t>::max());
    const QByteArray units[] = {"0", "1", "2"};
    for (const QByteArray& unit : units) {
        store.seed("[ToolBarSettings]\nunitSize=" + unit + "\nfileSize=1e30\n");
        AdvancedCompressingSettings settings;
        // The size itself is read back unchanged at 1e30; only the byte target is capped.
        EXPECT_EQ(settings.fileSize(), 1e30) << unit.constData();
        EXPECT_EQ(settings.fileSizeInBytes(), largest) << unit.constData();
    }
}

TEST_F(AdvancedSettingsTest, PercentIsKeptBetweenZeroAndHundred)
{
    struct Case {
        int percent;
        int expected;
    };
    // The setter clamps, so 150 becomes 100 and -5 becomes 0, and the clamped number is what gets
    // stored.
    const Case cases[] = {{150, 100}, {-5, 0}, {0, 0}, {100, 100}, {37, 37}};
    for (const Case& c : cases) {
        AdvancedCompressingSettings settings;
        SignalCounter fileSizeChanged(&settings, &AdvancedCompressingSettings::fileSizeChanged);
        settings.setFileSizePercent(c.percent);
        EXPECT_EQ(settings.fileSizePercent(), c.expected);
        EXPECT_EQ(store.value("ToolBarSettings/fileSizePercent").toInt(), c.expected);
        // The signal also comes without a change: the third row sets 0 over the 0 that the second
        // row stored.
        EXPECT_EQ(fileSizeChanged.count, 1);
    }
    // A stored percent the field cannot write is unknown: the default, never 0.
    const QByteArray stored[][2] = {{"150", "50"}, {"-20", "50"}, {"100.5", "50"}, {"42.9", "42"}, {"0", "0"},
        {"100", "100"}, {"nan", "50"}, {"x", "50"}};
    // Loading does not clamp as the setter does: 150 gives the default 50 and not 100. The range
    // is checked before the fraction is dropped, so "100.5" is out of range while "42.9" becomes
    // 42.
    for (const auto& c : stored) {
        store.seed("[ToolBarSettings]\nfileSizePercent=" + c[0] + "\n");
        AdvancedCompressingSettings settings;
        EXPECT_EQ(settings.fileSizePercent(), c[1].toInt()) << c[0].constData();
    }
}

// The entry texts may change with the language, so the modes and formats have to be recognised by
// position and not by comparing names.
TEST_F(AdvancedSettingsTest, ModesAreDecidedByIndexAfterALanguageSwitch)
{
    startServices();
    lumora::test::LogCapture log;
    // Format 1 is PNG and mode 1 is Lossless, a pair that is allowed, so both survive
    // construction.
    store.seed("[ToolBarSettings]\nextensionType=1\noptimization=1\n");
    AdvancedCompressingSettings settings;
    lumora::test::TestTranslator translator;
    // Installed after the settings object exists, so the switch happens while its lists are
    // already in use.
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));

    EXPECT_TRUE(settings.isLosslessOptimization());
    EXPECT_FALSE(settings.autoOptimizationEnabled());
    settings.extensionTypeList()->setIndex(0);
    EXPECT_EQ(settings.extensionType(), ViewModel::SameAsInput);
    EXPECT_EQ(settings.extensionTypeList()->index(), 0);
    EXPECT_EQ(store.value("ToolBarSettings/extensionType").toInt(), 0);
    // JPEG does not take Lossless, so the mode falls back to Auto under the new language as well.
    settings.extensionTypeList()->setIndex(ViewModel::Jpeg);
    EXPECT_TRUE(settings.autoOptimizationEnabled());
    EXPECT_EQ(settings.disabledOptimizationIndexes(), QList<int>{1});
    settings.optimizationList()->setIndex(FileSize);
    EXPECT_TRUE(settings.fileSizeOptimizationEnabled());
    settings.extensionTypeList()->setIndex(ViewModel::Pdf);
    EXPECT_TRUE(settings.autoOptimizationEnabled());
    EXPECT_EQ(settings.disabledOptimizationIndexes(), (QList<int>{1, 2}));

    // Valid formats were picked throughout, so no "Coming Soon" notice and no report of an
    // unsupported choice may have appeared.
    EXPECT_EQ(Notification::Center::instance()->notificationList()->count(), 0);
    EXPECT_EQ(log.count("category=ExtensionType"), 0u);
    // The translator is installed for the whole application and must not reach the tests that
    // compare English texts.
    QCoreApplication::removeTranslator(&translator);
}

// Follows a selection of no entry through its effects: the report, the notification and the return
// to the stored format.
TEST_F(AdvancedSettingsTest, NoFormatSelectedIsReportedAndTheStoredOneComesBack)
{
    startServices();
    lumora::test::LogCapture log;
    store.seed("[ToolBarSettings]\nextensionType=4\n");
    AdvancedCompressingSettings settings;
    SignalCounter extensionTypeChanged(&settings, &AdvancedCompressingSettings::extensionTypeChanged);
    // Lower bound for the notification's timestamp, which counts whole seconds.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    // An index of -1 means that no entry is selected.
    settings.extensionTypeList()->setIndex(-1);

    EXPECT_EQ(settings.extensionTypeList()->index(), 4);
    EXPECT_EQ(settings.extensionType(), ViewModel::Heic);
    EXPECT_EQ(extensionTypeChanged.count, 1); // from the return to the stored choice
    // The -1 is not stored, which is why the earlier choice, 4 for HEIC, is there to return to.
    EXPECT_EQ(store.value("ToolBarSettings/extensionType").toInt(), 4);
    EXPECT_EQ(log.count("category=ExtensionType action=Selection"), 1u);

    Notification::Center* center = Notification::Center::instance();
    ASSERT_EQ(center->notificationList()->count(), 1);
    auto notification = center->notificationList()->at<Notification::Notification>(0);
    ASSERT_TRUE(notification);
    EXPECT_EQ(notification->parent(), nullptr);
    EXPECT_EQ(notification->type(), uchar(Notification::Type::Information));
    EXPECT_EQ(notification->title(), "Coming Soon");
    // The two spaces in a row are expected: the format's name goes between them, and with no entry
    // selected it is empty.
    EXPECT_EQ(notification->description(), "Sorry, we don't support  yet but we will add it in the future.");
    EXPECT_FALSE(notification->pin());
    EXPECT_EQ(notification->displayTime(), 10);
    EXPECT_TRUE(notification->isUserNotification());
    EXPECT_TRUE(notification->state().isEmpty());
    EXPECT_TRUE(notification->id().isEmpty());
    EXPECT_GE(notification->timestamp(), before);
    EXPECT_LE(notification->timestamp(), QDateTime::currentSecsSinceEpoch());
    EXPECT_FALSE(notification->firstAction());
    EXPECT_FALSE(notification->secondAction());
    // Shown with no key: the popup and the full list hold it, and it counts as unseen.
    EXPECT_EQ(center->newNotifications()->rowCount(), 1);
    EXPECT_EQ(center->userNotificationList()->rowCount(), 1);
    EXPECT_EQ(center->unseenNotificationsCount(), 1);
    EXPECT_EQ(log.count("category=Notification action=Show label=Coming Soon"), 1u);
}

// A stored index that is no whole number is unknown: each list takes its
// default entry, the unit "%" too, and the stored text stays.
TEST_F(AdvancedSettingsTest, StoredIndexesThatAreNoNumbersTakeTheDefaults)
{
    // "2.5" starts with a digit but is no whole number, so it is not cut down to 2. "@Invalid()"
    // is the way QSettings writes an invalid QVariant.
    const QByteArray stored[] = {"abc", "", "2.5", "%", "@Invalid()"};
    for (const QByteArray& value : stored) {
        store.seed("[ToolBarSettings]\nextensionType=" + value + "\noptimization=" + value + "\nunitSize=" + value
            + "\n");
        // Read before the object is built, so that the last check would notice a write during
        // construction.
        const QVariant before = store.value("ToolBarSettings/unitSize");
        AdvancedCompressingSettings settings;
        EXPECT_EQ(settings.extensionTypeList()->index(), 0) << value.constData();
        EXPECT_EQ(settings.optimizationList()->index(), 0) << value.constData();
        EXPECT_EQ(settings.unitList()->index(), 3) << value.constData();
        EXPECT_TRUE(settings.sizeInPercentage()) << value.constData();
        EXPECT_EQ(store.value("ToolBarSettings/unitSize"), before) << value.constData();
    }
}

// A stored index that is no entry of its list (a later release's, a hand
// edit) selects the list's default for the run: what the list shows is what
// the options answer. The value stays stored until the user picks an entry.
TEST_F(AdvancedSettingsTest, StoredIndexesOutsideTheirListsSelectTheDefaultsAndAreKept)
{
    struct Case {
        const char* key;
        QByteArray stored;
        int index; // selected
        // Also decides whether a warning is expected: a kept value is logged once, an accepted one
        // is not.
        bool kept; // the stored value stays as it was; otherwise the index is stored
    };
    // The rows lie around the ends of the lists: format 5 is the last of six entries and 6 the
    // first outside, mode 2 is valid and 3 is not, unit 4 is one past "%". "1, 2" is read by
    // QSettings as a list of two values.
    const Case cases[] = {
        {"extensionType", "4", 4, false},
        {"extensionType", "5", 5, false},
        {"extensionType", "6", 0, true},
        {"extensionType", "9", 0, true},
        {"extensionType", "-1", 0, true},
        {"extensionType", "2abc", 0, true},
        {"extensionType", "1.5", 0, true},
        {"extensionType", "1, 2", 0, true},
        {"optimization", "2", 2, false},
        {"optimization", "3", 0, true},
        {"optimization", "5", 0, true},
        {"optimization", "-3", 0, true},
        {"optimization", "x", 0, true},
        {"unitSize", "1", 1, false},
        {"unitSize", "0", 0, false},
        {"unitSize", "4", 3, true},
        {"unitSize", "-1", 3, true},
        {"unitSize", "-3", 3, true},
        {"unitSize", "KB", 3, true},
    };
    for (const Case& c : cases) {
        const std::string row = std::string(c.key) + "=" + c.stored.constData();
        const QString key = QStringLiteral("ToolBarSettings/") + c.key;
        // Only one index is seeded per row, so the other two lists must show their defaults. The
        // size of 2 makes the unit visible in the byte value.
        store.seed("[ToolBarSettings]\nfileSize=2\n" + QByteArray(c.key) + "=" + c.stored + "\n");
        const QVariant before = store.value(key);
        lumora::test::LogCapture log;
        AdvancedCompressingSettings settings;

        const bool format = std::string(c.key) == "extensionType";
        const bool mode = std::string(c.key) == "optimization";
        const bool unit = std::string(c.key) == "unitSize";
        EXPECT_EQ(settings.extensionTypeList()->index(), format ? c.index : 0) << row;
        EXPECT_EQ(settings.extensionType(), format ? c.index : ViewModel::SameAsInput) << row;
        EXPECT_EQ(settings.extensionName(), settings.extensionTypeList()->list().at(format ? c.index : 0)) << row;
        EXPECT_EQ(settings.optimizationList()->index(), mode ? c.index : Auto) << row;
        EXPECT_EQ(settings.autoOptimizationEnabled(), !mode || c.index == Auto) << row;
        EXPECT_EQ(settings.fileSizeOptimizationEnabled(), mode && c.index == FileSize) << row;
        const int unitIndex = unit ? c.index : Percent;
        EXPECT_EQ(settings.unitList()->index(), unitIndex) << row;
        EXPECT_EQ(settings.sizeInPercentage(), unitIndex == Percent) << row;
        EXPECT_EQ(settings.sizeInBytes(), unitIndex != Percent) << row;
        // Indexed by unit: 2 bytes, 2 * 1024 and 2 * 1048576. With percent the stored 2 is not
        // converted, and the byte value stays at the default 1024.
        const double bytes[] = {2.0, 2048.0, 2097152.0, 1024.0};
        EXPECT_EQ(settings.fileSizeInBytes(), bytes[unitIndex]) << row;

        if (c.kept) {
            EXPECT_EQ(store.value(key), before) << row;
        } else {
            EXPECT_EQ(store.value(key).toInt(), c.index) << row;
        }
        // Builds the full warning, for instance: ToolBarSettings/unitSize holds "KB", which is no
        // entry of its list: entry 3 is used.
        const std::string line = key.toStdString() + " holds \"" + c.stored.constData()
            + "\", which is no entry of its list: entry " + std::to_string(c.index) + " is used";
        EXPECT_EQ(log.count(line), c.kept ? 1u : 0u) << row;
        // Counting the common part as well shows that no other key was reported.
        EXPECT_EQ(log.count("which is no entry of its list"), c.kept ? 1u : 0u) << row;

        // The user's pick replaces the stored value.
        Gui::ListModelWithIndex* list =
            format ? settings.extensionTypeList() : mode ? settings.optimizationList() : settings.unitList();
        // Going through 1 makes the pick of 0 a real change, also in the rows where the default 0
        // is already selected.
        list->setIndex(1);
        list->setIndex(0);
        EXPECT_EQ(store.value(key).toInt(), 0) << row;
    }
}

// All three keys are unusable at once, so one fallback must not disturb another or cause its
// stored value to be rewritten.
TEST_F(AdvancedSettingsTest, UnknownStoredIndexesSelectTheDefaultsAndAreKept)
{
    store.seed("[ToolBarSettings]\nextensionType=9\noptimization=5\nunitSize=-3\n");
    AdvancedCompressingSettings settings;
    EXPECT_EQ(settings.extensionTypeList()->index(), 0);
    EXPECT_EQ(settings.extensionType(), ViewModel::SameAsInput);
    EXPECT_EQ(settings.optimizationList()->index(), Auto);
    EXPECT_TRUE(settings.autoOptimizationEnabled());
    EXPECT_EQ(settings.unitList()->index(), Percent);
    EXPECT_FALSE(settings.sizeInBytes());
    EXPECT_TRUE(settings.sizeInPercentage());
    EXPECT_EQ(store.value("ToolBarSettings/extensionType").toInt(), 9);
    EXPECT_EQ(store.value("ToolBarSettings/optimization").toInt(), 5);
    EXPECT_EQ(store.value("ToolBarSettings/unitSize").toInt(), -3);
}

// The "Coming Soon" return from no format goes to the entry in force when the
// stored one is no entry of the list, not back to no format.
TEST_F(AdvancedSettingsTest, NoFormatSelectedReturnsToTheDefaultOverAStoredIndexOutsideTheList)
{
    startServices();
    store.seed("[ToolBarSettings]\nextensionType=9\n");
    AdvancedCompressingSettings settings;
    // Confirms that the list has already left the stored 9 for its default, which is the entry to
    // return to.
    ASSERT_EQ(settings.extensionTypeList()->index(), 0);
    settings.extensionTypeList()->setIndex(-1);
    EXPECT_EQ(settings.extensionTypeList()->index(), 0);
    EXPECT_EQ(settings.extensionType(), ViewModel::SameAsInput);
    // Neither the fallback nor the return counts as a choice by the user, so the 9 is still
    // stored.
    EXPECT_EQ(store.value("ToolBarSettings/extensionType").toInt(), 9);
    EXPECT_EQ(Notification::Center::instance()->notificationList()->count(), 1);
}

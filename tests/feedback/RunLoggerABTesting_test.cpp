#include "feedback/ABTesting.h"
#include "feedback/RunLogger.h"

#include "LogCapture.h"
#include "SettingsFolder.h"
#include "UnwritableSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Feedback::RunLogger::forgetRunCountForTesting();
        QCoreApplication::setOrganizationName(QStringLiteral("example.org"));
        QCoreApplication::setApplicationName(QStringLiteral("Feedback Test"));
        QCoreApplication::setApplicationVersion(QStringLiteral("1.5.0.0280"));
    }
    lumora::test::SettingsFolder config;
};

using RunLogger = SettingsTest;
using ABTesting = SettingsTest;

TEST_F(RunLogger, LogRunCountsAndStoresTheVersion)
{
    QSettings().setValue("Notification/runCount", 4);
    QSettings().setValue("Notification/lastVersion", "1.4.0.0");
    lumora::test::LogCapture capture;
    Feedback::RunLogger::logRun(false, true);
    EXPECT_EQ(QSettings().value("Notification/runCount").toInt(), 5);
    EXPECT_EQ(QSettings().value("Notification/lastVersion").toString(), "1.5.0.0280");
    const auto lines = capture.containing("logRun");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front().message, "logRun: openThanksPage = false, sendAnalytics = true");
    EXPECT_EQ(lines.front().channel, "Feedback");
}

TEST_F(RunLogger, RunCountIsReadOnceAndNeverNegative)
{
    QSettings().setValue("Notification/runCount", -3);
    Feedback::RunLogger::logRun(true, true);
    // A negative count counts as 0, so this run makes 1.
    EXPECT_EQ(Feedback::RunLogger::runCount(), 1);
    QSettings().setValue("Notification/runCount", 40);
    EXPECT_EQ(Feedback::RunLogger::runCount(), 1);
}

TEST_F(ABTesting, FirstRunDrawsAndLaterRunsReadTheSameId)
{
    const Feedback::ABTesting first;
    ASSERT_TRUE(first.id().has_value());
    QSettings settings;
    EXPECT_EQ(settings.value("AB Tesing/Version").toInt(), 1);
    EXPECT_EQ(settings.value("AB Tesing/id").toUInt(), *first.id());
    const Feedback::ABTesting second;
    EXPECT_EQ(second.id().value_or(0), *first.id());
}

TEST_F(ABTesting, IdWithoutVersionIsDrawnAgain)
{
    QSettings().setValue("AB Tesing/id", 7u);
    const Feedback::ABTesting testing;
    ASSERT_TRUE(testing.id().has_value());
    // A fresh draw gives 7 again once in 2^32 runs.
    EXPECT_NE(*testing.id(), 7u);
    EXPECT_EQ(QSettings().value("AB Tesing/Version").toInt(), 1);
    EXPECT_EQ(QSettings().value("AB Tesing/id").toUInt(), *testing.id());
}

TEST_F(ABTesting, ForcedIdTouchesNoSetting)
{
    const Feedback::ABTesting testing(42u);
    EXPECT_EQ(testing.id().value_or(0), 42u);
    EXPECT_TRUE(QSettings().allKeys().isEmpty());
}

// A new id that cannot be written would be drawn again at the next start, and
// the installation would change variants from run to run: it has no id, and
// takes part in no experiment.
struct UnwritableIdCase {
    const char* name;
    lumora::test::UnwritableSettings::How how;
    const char* content; // of the settings file before; none without one
};

class ABTestingUnwritableId : public SettingsTest, public ::testing::WithParamInterface<UnwritableIdCase> {};

TEST_P(ABTestingUnwritableId, ANewIdIsUsedOnlyOnceStored)
{
    const QString path = QSettings().fileName();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    if (GetParam().content) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GetParam().content);
    }
    const QByteArray before = lumora::test::SettingsFolder::settingsFileState(path);
    lumora::test::LogCapture capture;
    {
        const lumora::test::UnwritableSettings unwritable(GetParam().how);
        ASSERT_TRUE(unwritable.active());
        Feedback::ABTesting::create();
        EXPECT_FALSE(Feedback::ABTesting::instance()->id().has_value()) << *Feedback::ABTesting::instance()->id();
        ASSERT_TRUE(Feedback::ABTesting::addExperiment("e", {{"a", 50}, {"b", 50}}));
        EXPECT_EQ(Feedback::ABTesting::variantIndex("e"), -1);
        Feedback::ABTesting::destroyInstance();
        // Later in the same run there is no id either.
        const Feedback::ABTesting again;
        EXPECT_FALSE(again.id().has_value()) << *again.id();
    }
    EXPECT_EQ(capture.count("no experiment variants: a new id cannot be written to the settings"), 2u);
    EXPECT_EQ(lumora::test::SettingsFolder::settingsFileState(path).toStdString(), before.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Table, ABTestingUnwritableId,
    ::testing::Values(UnwritableIdCase{"ReadOnlyFile", lumora::test::UnwritableSettings::How::ReadOnlyFile,
                          "[Other]\nkey=value\n"},
        UnwritableIdCase{"ReadOnlyFolder", lumora::test::UnwritableSettings::How::ReadOnlyFolder, nullptr},
        UnwritableIdCase{"FullDisk", lumora::test::UnwritableSettings::How::FullDisk, "[Other]\nkey=value\n"},
        UnwritableIdCase{"IdWithoutVersion", lumora::test::UnwritableSettings::How::ReadOnlyFile,
            "[AB%20Tesing]\nid=7\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// An id stored as no whole number from 0 to 2^32 - 1 does not say which
// variants the installation had: no experiment, and the id stays, where it
// was read as 0, the first variant of every experiment.
class ABTestingStoredId : public SettingsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ABTestingStoredId, ThatCannotBeReadTakesPartInNoExperiment)
{
    QSettings().setValue("AB Tesing/Version", 1);
    QSettings().setValue("AB Tesing/id", QString::fromLatin1(GetParam()));
    lumora::test::LogCapture capture;
    Feedback::ABTesting::create();
    EXPECT_FALSE(Feedback::ABTesting::instance()->id().has_value());
    ASSERT_TRUE(Feedback::ABTesting::addExperiment("e", {{"a", 50}, {"b", 50}}));
    EXPECT_EQ(Feedback::ABTesting::variantIndex("e"), -1);
    Feedback::ABTesting::destroyInstance();
    EXPECT_EQ(QSettings().value("AB Tesing/id").toString(), QString::fromLatin1(GetParam()));
    EXPECT_EQ(capture.count(std::string("no experiment variants: the stored id \"") + GetParam()
                  + "\" is not a whole number from 0 to 4294967295"),
        1u);
}

INSTANTIATE_TEST_SUITE_P(Table, ABTestingStoredId, ::testing::Values("abc", "7.5", "-1", "4294967296", ""),
    [](const auto& info) { return "case" + std::to_string(info.index); });

} // namespace

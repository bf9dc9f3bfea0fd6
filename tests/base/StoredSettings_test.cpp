// Settings opened with a check that they could be read: what an unreadable
// store answers, that it is never written, and the one log line.
#include "base/StoredSettings.h"

#include "LogCapture.h"
#include "SettingsFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

using Base::StoredSettings;
using lumora::test::SettingsFolder;
using Unreadable = SettingsFolder::Unreadable;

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
            "(the quote on line 5 is never closed, so everything after it would be one value)"}),
    [](const auto& info) { return std::string(info.param.name); });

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

} // namespace

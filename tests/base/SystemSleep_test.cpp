/*
 * Drives the process-wide SystemSleep against a fake inhibitor and settings kept in a temporary
 * directory. A case first seeds the stored permission with store() or leaves it absent, then calls
 * setPreventing() or setEnabled(). Results are read on both sides: from SystemSleep's own answers
 * and from the fake's counters and held flag. Seeding has to come before SystemSleep is used,
 * because the cases are about what it makes of a value already on disk.
 */
#include "base/SystemSleep.h"

#include "platform/FakeSleepInhibitor.h"
#include "platform/PlatformServices.h"

#include "TempDir.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QSettings>
#include <QVariant>

#include "SignalCounter.h"

#include <gtest/gtest.h>

namespace {

using lumora::test::SignalCounter;

using Base::SystemSleep;

const QString key = QStringLiteral("Settings/preventSleep");

// The process-wide state starts unloaded in each case.
class SystemSleepTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A default-constructed QSettings derives its location from these two names, so store()
        // and the checks below need them set first.
        QCoreApplication::setOrganizationName(QStringLiteral("LumoraTest"));
        QCoreApplication::setApplicationName(QStringLiteral("SystemSleepTest"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(dir_.str()));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(dir_.str()));
        auto inhibitor = std::make_unique<::Platform::FakeSleepInhibitor>();
        // Taken before the move, since the local unique_ptr is empty afterwards. The cases use
        // this pointer only until TearDown replaces the inhibitor.
        inhibitor_ = inhibitor.get();
        ::Platform::PlatformServices::setSleepInhibitor(std::move(inhibitor));
        SystemSleep::forgetStateForTesting();
    }
    void TearDown() override { ::Platform::PlatformServices::setSleepInhibitor(nullptr); }

    void store(bool value)
    {
        QSettings settings;
        settings.setValue(key, value);
        // Writes the value to disk now, so the modification time read in a later case already
        // includes it.
        settings.sync();
    }

    lumora::test::TempDir dir_;
    ::Platform::FakeSleepInhibitor* inhibitor_ = nullptr;
};

TEST_F(SystemSleepTest, WithoutStoredSettingPreventingDoesNothing)
{
    EXPECT_FALSE(SystemSleep::hasStoredSetting());
    EXPECT_FALSE(SystemSleep::instance()->enabled());
    SystemSleep::setPreventing(true);
    EXPECT_FALSE(SystemSleep::isPreventing());
    EXPECT_EQ(inhibitor_->acquires, 0);
}

TEST_F(SystemSleepTest, StoredPermissionLetsPreventingHoldAndRelease)
{
    store(true);
    EXPECT_TRUE(SystemSleep::hasStoredSetting());
    SystemSleep::setPreventing(true);
    EXPECT_TRUE(SystemSleep::isPreventing());
    EXPECT_TRUE(inhibitor_->held);
    EXPECT_EQ(inhibitor_->lastWho, QCoreApplication::applicationName());

    // A repeated request must not stack: the count stays at 1, and the single release below is
    // enough to end the hold.
    SystemSleep::setPreventing(true);
    EXPECT_EQ(inhibitor_->acquires, 1);

    SystemSleep::setPreventing(false);
    EXPECT_FALSE(SystemSleep::isPreventing());
    EXPECT_FALSE(inhibitor_->held);
}

TEST_F(SystemSleepTest, ReleaseWorksAfterThePermissionWasTurnedOff)
{
    store(true);
    SystemSleep::setPreventing(true);
    // The permission gates taking a hold, not giving it back; otherwise a hold taken earlier could
    // never be released.
    SystemSleep::instance()->setEnabled(false);
    EXPECT_TRUE(SystemSleep::isPreventing()) << "turning the permission off does not withdraw the hold";
    SystemSleep::setPreventing(false);
    EXPECT_FALSE(SystemSleep::isPreventing());
    EXPECT_FALSE(inhibitor_->held);
    EXPECT_EQ(inhibitor_->releases, 1);
}

TEST_F(SystemSleepTest, WritingEnabledSignalsOnceAndStores)
{
    // With nothing stored, the first call changes false to true and signals; the second finds true
    // already set, so the count stays at 1.
    SignalCounter changed(SystemSleep::instance(), &SystemSleep::preventingEnabledChanged);
    SystemSleep::instance()->setEnabled(true);
    SystemSleep::instance()->setEnabled(true);
    EXPECT_EQ(changed.count, 1);
    EXPECT_TRUE(SystemSleep::instance()->enabled());
    EXPECT_TRUE(QSettings().value(key).toBool());
}

TEST_F(SystemSleepTest, WritingTheStoredValueBeforeReadingChangesNothing)
{
    store(true);
    const QString path = QSettings().fileName();
    const QDateTime before = QFileInfo(path).lastModified();
    SignalCounter changed(SystemSleep::instance(), &SystemSleep::preventingEnabledChanged);

    // The stored true must be loaded before comparing. Comparing against an unloaded false would
    // signal a change and rewrite the file.
    SystemSleep::instance()->setEnabled(true);
    // Flushes any pending write, so that an unwanted one would show in the modification time.
    QSettings().sync();

    EXPECT_EQ(changed.count, 0);
    EXPECT_EQ(QFileInfo(path).lastModified(), before);
}

TEST_F(SystemSleepTest, UnreadableSettingReadsAsFalse)
{
    // Stored as text rather than a bool; QVariant turns the string "false" into false, while most
    // other non-empty strings would become true.
    QSettings().setValue(key, QStringLiteral("false"));
    QSettings().sync();
    EXPECT_FALSE(SystemSleep::instance()->enabled());
}

TEST_F(SystemSleepTest, IsAvailable)
{
    // Looked up by name through the meta-object; an unknown property would give an invalid
    // QVariant, which also reads as false.
    EXPECT_TRUE(SystemSleep::instance()->property("available").toBool());
}

} // namespace

#include "softwareupdate/Manager.h"
#include "softwareupdate/ManagerController.h"
#include "softwareupdate/MetaTypes.h"

#include "LogCapture.h"
#include "SignalCounter.h"

#include "lumora/http/HttpRequestsPool.h"

#include <QMetaType>

#include <boost/asio/thread_pool.hpp>

#include <gtest/gtest.h>

namespace {

using SoftwareUpdate::Manager;

class ManagerTest : public ::testing::Test {
protected:
    boost::asio::thread_pool threads{1};
    lumora::http::HttpApplicationContext context{boost::asio::executor(threads.get_executor())};
    std::shared_ptr<lumora::http::HttpRequestsPool> pool = lumora::http::HttpRequestsPool::create(context, 20);
};

TEST_F(ManagerTest, ConstructionLogsItsIdentity)
{
    lumora::test::LogCapture capture;
    Manager manager("vexapixshrink", "Vexa Pixshrink", "1.5.0.0280", "/tmp/appcast.xml", context, pool);
    const auto lines = capture.containing("appId=");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front().message,
        "appId=vexapixshrink, appName=Vexa Pixshrink, appVersion=1.5.0.0280, appCast=/tmp/appcast.xml");
    EXPECT_EQ(lines.front().channel, "SoftwareUpdate");
    EXPECT_EQ(manager.pool(), pool);
    EXPECT_EQ(manager.state(), Manager::NoUpdateState);
    EXPECT_FALSE(manager.betaAccessEnabled());
}

TEST_F(ManagerTest, RecordsChecksAndInstallRequestsInOrder)
{
    Manager manager("id", "name", "1", "feed", context, pool);
    manager.check(true);
    manager.check();
    manager.installShellCommand();
    manager.installShellCommand("/opt", true);
    EXPECT_EQ(manager.checkRequests(), (QList<bool>{true, false}));
    EXPECT_EQ(manager.installShellCommandRequests(),
        (QList<QPair<QString, bool>>{{QString(), false}, {QStringLiteral("/opt"), true}}));
}

TEST_F(ManagerTest, SettersSignalOnlyChanges)
{
    Manager manager("id", "name", "1", "feed", context, pool);
    lumora::test::SignalCounter beta(&manager, &Manager::betaAccessEnabledChanged);
    lumora::test::SignalCounter states(&manager, &Manager::stateChanged);
    manager.setBetaAccessEnabled(false);
    manager.setBetaAccessEnabled(true);
    manager.setBetaAccessEnabled(true);
    manager.setStateForTest(Manager::NoUpdateState);
    manager.setStateForTest(Manager::ReadyState);
    EXPECT_EQ(beta.count, 1);
    EXPECT_EQ(states.count, 1);
    EXPECT_EQ(manager.state(), Manager::ReadyState);
}

TEST_F(ManagerTest, ControllerSharesTheManager)
{
    const auto manager = QSharedPointer<Manager>::create("id", "name", "1", "feed", context, pool);
    SoftwareUpdate::ManagerController controller(manager, "https://www.example.org", "mailto:a@example.org");
    EXPECT_EQ(controller.manager(), manager);
    EXPECT_EQ(controller.siteUrl(), "https://www.example.org");
    EXPECT_EQ(controller.supportEmail(), "mailto:a@example.org");
}

TEST(SoftwareUpdateMetaTypes, RegisteredUnderTheirNames)
{
    SoftwareUpdate::registerMetaTypes();
    EXPECT_NE(QMetaType::type("SoftwareUpdate::Manager *"), QMetaType::UnknownType);
    EXPECT_NE(QMetaType::type("SoftwareUpdate::Patch"), QMetaType::UnknownType);
    const int anchor = 0;
    EXPECT_EQ(SoftwareUpdate::registerMetaTypesPreRoutine(&anchor), &anchor);
    EXPECT_EQ(SoftwareUpdate::registerMetaTypesPreRoutine(nullptr), nullptr);
}

} // namespace

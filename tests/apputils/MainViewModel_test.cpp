// The main view model's commands: updates, the ready-update notification, the
// second instance's alert, the requests pool and the message centre.
#include "apputils/ApplicationDatabase.h"
#include "apputils/MainViewModel.h"
#include "feedback/MessageCenter.h"
#include "gui/Dialog.h"
#include "lumora/http/HttpApplicationContext.h"
#include "lumora/http/HttpRequestsPool.h"
#include "base/NotifyList.h"
#include "notification/Action.h"
#include "notification/Center.h"
#include "notification/Notification.h"
#include "platform/FakeDesktopNotifications.h"
#include "platform/PlatformServices.h"
#include "softwareupdate/Manager.h"

#include "LogCapture.h"
#include "LoopbackServer.h"
#include "SignalCounter.h"
#include "UpdateTestSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <boost/asio/executor.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/thread_pool.hpp>

#include <gtest/gtest.h>

#include <memory>

using lumora::test::LogCapture;
using lumora::test::LoopbackServer;
using lumora::test::waitFor;
using lumora::test::SignalCounter;
using SoftwareUpdate::Manager;

namespace {

// The base with a database that is never there; it records the alerts.
class ViewModel : public AppUtils::Qml::MainViewModel {
public:
    using MainViewModel::MainViewModel;
    void createAppDb() override {}
    void releaseAppDb() override {}
    boost::shared_ptr<AppUtils::Qml::ApplicationDatabase> appDb() const override { return {}; }

    // Entry i here and entry i of windowVisibleAtAlert describe the same alert, because
    // processAlert appends to both lists in each call.
    QStringList alerts;
    QStringList messages;
    QList<bool> windowVisibleAtAlert;
    // Set by the test that wants visibility recorded, and not owned here. While it is null,
    // processAlert records false.
    QWindow* mainWindow = nullptr;

protected:
    void onMessageReceived(Feedback::Message message) override { messages << message.id; }
    void processAlert(QString message) override
    {
        alerts << message;
        // Visibility is sampled while the alert is being handled, not afterwards, so a test can
        // tell whether the window was shown before or after this call.
        windowVisibleAtAlert << (mainWindow && mainWindow->isVisible());
    }
};

class MainViewModelTest : public ::testing::Test {
protected:
    // Declared ahead of the manager, so it is constructed before the manager and destroyed after
    // it.
    lumora::test::IsolatedUpdateSettings settings;
    // The notification centre's toasts stay in the process.
    void SetUp() override
    {
        Platform::PlatformServices::setDesktopNotifications(std::make_unique<Platform::FakeDesktopNotifications>());
    }
    // The centre is one a process: emptied, not destroyed, for the next test.
    void TearDown() override
    {
        Notification::Center* centre = Notification::Center::instance();
        centre->clearNotifications();
        // The count lives in the process-wide centre. A value left behind would be added to the 1
        // that the ready-update test expects.
        centre->setUnseenNotificationsCount(0);
    }

    // The fixture does not run this context itself; the tests emit the manager's signals by hand
    // instead of making requests. The next members build on each other in declaration order: the
    // executor for the context, the context for the pool, and both for the manager.
    boost::asio::io_context io;
    lumora::http::HttpApplicationContext context{boost::asio::executor(io.get_executor())};
    std::shared_ptr<lumora::http::HttpRequestsPool> pool = lumora::http::HttpRequestsPool::create(context, 2);
    QSharedPointer<Manager> manager = QSharedPointer<Manager>::create(QStringLiteral("id"), QStringLiteral("name"),
        QStringLiteral("1.0"), QStringLiteral("appcast"), context, pool);
};

} // namespace

// A manager whose appcast a loopback server offers, with a running HTTP thread.
class MainViewModelUpdateTest : public ::testing::Test {
protected:
    // The destructor body runs before any member is destroyed, so the pool is stopped while its
    // context, the thread and the server still exist.
    ~MainViewModelUpdateTest() override { updatePool->stop(); }

    lumora::test::IsolatedUpdateSettings settings;
    // The feed offers 9.0 while the manager below is created as 1.0, so a finished check ends in
    // UpdateAvailableState. The server has to precede the manager, whose feed address contains the
    // server's port.
    LoopbackServer server{LoopbackServer::answerByTarget({{"/appcast.xml", {200, lumora::test::appcastFeed("9.0"), {}}}})};
    // Boost.Asio starts this thread at construction, so handlers run in parallel with the test
    // body. That is why the tests wait for states after starting a check.
    boost::asio::thread_pool threads{1};
    lumora::http::HttpApplicationContext updateContext{boost::asio::executor(threads.get_executor())};
    std::shared_ptr<lumora::http::HttpRequestsPool> updatePool = lumora::http::HttpRequestsPool::create(updateContext, 2);
    QSharedPointer<Manager> manager = QSharedPointer<Manager>::create(QStringLiteral("id"), QStringLiteral("name"),
        QStringLiteral("1.0"), QStringLiteral("http://127.0.0.1:%1/appcast.xml").arg(server.port()), updateContext,
        updatePool);
};

TEST_F(MainViewModelUpdateTest, CheckUpdatesAvailableFollowsTheChecks)
{
    ViewModel viewModel(manager, updatePool, nullptr, QString());
    SignalCounter changes(&viewModel, &AppUtils::Qml::MainViewModel::checkUpdatesAvailableChanged);
    EXPECT_TRUE(viewModel.checkUpdatesAvailable());

    // The count passed in is the running total since the counter was created, not the number for
    // one step. A failed ASSERT inside the lambda leaves only the lambda, and the test goes on
    // with its next step.
    const auto expect = [&](Manager::State state, bool available, int changeCount) {
        ASSERT_TRUE(waitFor([&] { return manager->state() == state; })) << state;
        EXPECT_EQ(changes.count, changeCount) << state;
        EXPECT_EQ(viewModel.checkUpdatesAvailable(), available) << state;
        EXPECT_EQ(viewModel.property("checkUpdatesAvailable").toBool(), available) << state;
    };
    viewModel.checkUpdates();
    expect(Manager::CheckingState, false, 1);
    expect(Manager::UpdateAvailableState, true, 2);
    // This check goes to the manager directly and bypasses the view model. The count still moves
    // from 2 to 3, so the signal follows the manager's state and not the view model's own command.
    manager->check(true);
    expect(Manager::CheckingState, false, 3);
    expect(Manager::UpdateAvailableState, true, 4);
    manager->skip();
    // Availability was already true in UpdateAvailableState and stays true here, yet the count
    // rises from 4 to 5: the signal marks a state change even when the value it announces is the
    // same.
    expect(Manager::NoUpdateState, true, 5);
}

TEST_F(MainViewModelUpdateTest, CheckUpdatesAsksForANonSilentCheck)
{
    ViewModel viewModel(manager, updatePool, nullptr, QString());
    SignalCounter started(manager.data(), &Manager::checkStarted);
    // Calling by name succeeds only if checkUpdates is known to the meta-object, as QML needs.
    // Caller and object share a thread, so the call is direct and the state can be read on the
    // next line without waiting.
    EXPECT_TRUE(QMetaObject::invokeMethod(&viewModel, "checkUpdates"));
    EXPECT_EQ(manager->state(), Manager::CheckingState);
    EXPECT_EQ(started.count, 1);
    EXPECT_EQ(viewModel.softwareUpdateManager(), manager.data());
    // The request is answered on other threads. Once the manager has left CheckingState the
    // exchange is over, and the log can be read for exactly one request.
    ASSERT_TRUE(waitFor([&] { return manager->state() != Manager::CheckingState; }));
    const auto requests = server.requestLog();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.front().method, "GET");
    EXPECT_EQ(requests.front().target, "/appcast.xml");
}

TEST_F(MainViewModelTest, ReadyUpdateBecomesOnePinnedNotificationWithAnInstallButton)
{
    ViewModel viewModel(manager, pool, nullptr, QStringLiteral("beta"));
    // The two clock readings bracket the emission. They count whole seconds, so all three times
    // may be equal and the bounds below are inclusive.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    // The test emits the manager's signal itself, so no update is downloaded or unpacked. The
    // notification is looked up straight afterwards without waiting, which requires the view model
    // to react within the emission.
    emit manager->readyToInstall(QStringLiteral("T"), QStringLiteral("D"), QStringLiteral("Install"));
    const qint64 after = QDateTime::currentSecsSinceEpoch();

    Base::NotifyList* list = Notification::Center::instance()->notificationList();
    ASSERT_EQ(list->count(), 1);
    auto notification = list->at<Notification::Notification>(0);
    ASSERT_TRUE(notification);
    EXPECT_EQ(notification->type(), uchar(Notification::Type::Information));
    EXPECT_EQ(notification->title(), "T");
    EXPECT_EQ(notification->description(), "D");
    EXPECT_TRUE(notification->pin());
    EXPECT_EQ(notification->displayTime(), 10);
    EXPECT_TRUE(notification->isUserNotification());
    EXPECT_TRUE(notification->state().isEmpty());
    EXPECT_TRUE(notification->id().isEmpty());
    EXPECT_GE(notification->timestamp(), before);
    EXPECT_LE(notification->timestamp(), after);
    EXPECT_FALSE(notification->secondAction());
    ASSERT_TRUE(notification->firstAction());
    EXPECT_EQ(notification->firstAction()->title(), "Install");
    EXPECT_TRUE(notification->firstAction()->closeAfterTrigger());
    EXPECT_EQ(Notification::Center::instance()->unseenNotificationsCount(), 1);

    // The action asks the manager for the installer command from its
    // unpacked update; with none unpacked that is a format failure.
    LogCapture capture;
    QList<Manager::Error> failures;
    QObject::connect(manager.data(), &Manager::updateFailed,
        [&failures](Manager::Error error, const QString&) { failures << error; });
    // Taken before the trigger, this zero shows that merely creating the notification asks for no
    // installer command. The 1 counted later therefore belongs to the click.
    EXPECT_EQ(capture.count("shell commands: "), 0u);
    SignalCounter triggered(notification->firstAction(), &Notification::Action::actionTriggered);
    notification->firstAction()->action()->trigger();
    EXPECT_EQ(triggered.count, 1);
    // Closing follows from closeAfterTrigger, which was checked above, and does not depend on the
    // installer command succeeding: the same trigger ends in a failure.
    EXPECT_TRUE(notification->isClosing());
    EXPECT_EQ(capture.count("shell commands: "), 1u);
    EXPECT_EQ(failures, QList<Manager::Error> { Manager::PatchFormatError });
}

TEST_F(MainViewModelTest, InstallButtonOutlivingTheViewModelDoesNothing)
{
    auto viewModel = std::make_unique<ViewModel>(manager, pool, nullptr, QString());
    emit manager->readyToInstall(QStringLiteral("T"), QStringLiteral("D"), QStringLiteral("Install"));
    // The notification belongs to the process-wide centre, so its button is still there after the
    // view model is gone.
    viewModel.reset();
    QWeakPointer<Manager> weak = manager;
    manager.reset();
    // Proves that neither the notification nor its action holds a strong reference to the manager.
    // Were one left, the trigger below would run against a living manager and the test would miss
    // its case.
    ASSERT_FALSE(weak.toStrongRef());
    auto notification = Notification::Center::instance()->notificationList()->at<Notification::Notification>(0);
    // There is no expectation after this line: the test passes if the trigger returns normally
    // with both objects gone.
    notification->firstAction()->action()->trigger();
}

TEST_F(MainViewModelTest, EveryAlertShowsTheMainWindowAndEmitsOnce)
{
    auto dialog = Mvvm::Qml::Dialog::create(QString(), QString());
    QWindow window;
    window.setProperty("dialogType", int(Mvvm::Qml::Dialog::MainWindow));
    ViewModel viewModel(manager, pool, nullptr, QString());
    // This pointer serves only the recorder in processAlert. The base class does not know the
    // member and cannot use it to find the window.
    viewModel.mainWindow = &window;
    SignalCounter alerts(&viewModel, &AppUtils::Qml::MainViewModel::alertTriggered);

    for (int round = 1; round <= 2; ++round) {
        // Hidden again in each round, so the second alert has to show the window anew and cannot
        // pass because the first one left it visible.
        window.hide();
        viewModel.receiveAlert(QStringLiteral("--open a.png"));
        EXPECT_TRUE(window.isVisible()) << round;
        EXPECT_EQ(alerts.count, round);
    }
    EXPECT_EQ(viewModel.alerts, QStringList({"--open a.png", "--open a.png"}));
    // The message is processed before the window is raised.
    EXPECT_EQ(viewModel.windowVisibleAtAlert, QList<bool>({false, false}));
}

TEST_F(MainViewModelTest, StoppingTheRequestsPoolTwiceStopsItOnce)
{
    ViewModel viewModel(manager, pool, nullptr, QString());
    manager.reset();
    LogCapture log;
    // Read after the fixture's manager pointer is dropped, so the difference of one below is the
    // reference the view model releases when it stops the pool.
    const long held = pool.use_count();
    viewModel.stopRequestsPool();
    EXPECT_TRUE(pool->isStopped());
    EXPECT_EQ(pool.use_count(), held - 1);
    // The repeated call must be harmless after that release. The log capture spans both calls, so
    // a single "stopped" entry shows that the second one did no work.
    viewModel.stopRequestsPool();
    EXPECT_EQ(log.count("stopped"), 1u);
}

TEST_F(MainViewModelTest, QuitRequestEndsTheEventLoop)
{
    ViewModel viewModel(manager, pool, nullptr, QString());
    // The zero timer fires only once exec() is processing events. Emitted before that, the request
    // would be lost, since Qt ignores an exit when no event loop is running.
    QTimer::singleShot(0, manager.data(), [this] { emit manager->quitRequested(); });
    // A guard against hanging: if the quit request is ignored, the loop ends after ten seconds
    // with 7, which fails the comparison with 0.
    QTimer::singleShot(10000, [] { QCoreApplication::exit(7); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
}

TEST_F(MainViewModelTest, AboutCarriesTheStage)
{
    QCoreApplication::setApplicationVersion(QStringLiteral("1.5.0.0280"));
    ViewModel viewModel(manager, pool, nullptr, QStringLiteral("beta"));
    const auto about = viewModel.property("about").value<Gui::About>();
    EXPECT_EQ(about.stage(), "beta");
    EXPECT_TRUE(about.companyName.isEmpty());
}

TEST_F(MainViewModelTest, MessageCentreIsTakenOverAndDiesWithTheViewModel)
{
    // The view model receives the address of this pointer and empties it, so ownership moves
    // during construction. The QPointer on the next line keeps the centre reachable and turns null
    // when it is destroyed.
    auto holder = std::make_unique<Feedback::MessageCenter>(pool, Feedback::MessageCenter::Params());
    QPointer<Feedback::MessageCenter> centre = holder.get();
    auto viewModel = std::make_unique<ViewModel>(manager, pool, &holder, QString());
    EXPECT_FALSE(holder);

    Feedback::Message message;
    message.id = QStringLiteral("m-1");
    emit centre->messageReceived(message);
    EXPECT_EQ(viewModel->messages, QStringList{"m-1"});

    viewModel.reset();
    EXPECT_TRUE(centre.isNull());
}

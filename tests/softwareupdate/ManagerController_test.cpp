// The update controller, offscreen: a real manager against a loopback appcast
// and archive, and the controller driven by the manager's signals. Boxes are
// answered from a timer; opened pages are captured.
#include "softwareupdate/ManagerController.h"
#include "softwareupdate/MetaTypes.h"

#include "ArchiveWriter.h"
#include "LogCapture.h"
#include "LoopbackServer.h"
#include "UpdateTestSupport.h"
#include "UrlRecorder.h"

#include "ui_DownloadView.h"
#include "ui_UpdateView.h"

#include "feedback/Analytics.h"
#include "lumora/http/HttpRequestsPool.h"
#include "platform/FakeDesktopNotifications.h"
#include "platform/FakeProcessLauncher.h"
#include "platform/PlatformServices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSpacerItem>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <boost/asio/thread_pool.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

namespace {

using lumora::test::AnswerGate;
using lumora::test::ArchiveEntry;
using lumora::test::LogCapture;
using lumora::test::LoopbackServer;
using lumora::test::UrlRecorder;
using lumora::test::waitFor;
using SoftwareUpdate::DownloadView;
using SoftwareUpdate::Manager;
using SoftwareUpdate::ManagerController;
using SoftwareUpdate::Patch;
using SoftwareUpdate::UpdateView;

// The version the manager is told is running. A feed that offers this same string has nothing
// newer, while 1.6.0.0001 and 1.7.0.0001 count as updates.
const QString appVersion = QStringLiteral("1.5.0.0280");
const QString siteUrl = QStringLiteral("https://www.example.org/site");

// Settings and update folder of this process, emptied for each test.
lumora::test::IsolatedUpdateSettings& isolatedSettings()
{
    // Built on the first call and then shared by the tests of this process, so a test has to clear
    // what an earlier one stored.
    static lumora::test::IsolatedUpdateSettings settings;
    return settings;
}

// A message box as it was shown.
struct SeenBox {
    // The strings are copies, so a test can still compare them after the box has been closed and
    // destroyed.
    QString title;
    QString text;
    QString informativeText;
    QStringList buttons;
};

// Answers every modal message box from a timer by the button with the given
// text (the first button when empty) and records what it showed.
class BoxAnswerer {
public:
    explicit BoxAnswerer(QString answer = QString())
        : answer_(std::move(answer))
    {
        // A modal box can run its own event loop, during which the test body stands still but
        // timers still fire, so the answer has to come from a timer. The timer is a member, so the
        // connection ends with this object and its captured pointer is not used afterwards.
        QObject::connect(&poll_, &QTimer::timeout, [this] { answerShownBox(); });
        poll_.start(10);
    }

    // In the order shown. Tests that expect no box check that this is empty, and an unexpected box
    // is then answered instead of blocking the test.
    QList<SeenBox> boxes;

private:
    void answerShownBox()
    {
        // The cast gives null both when no modal widget is active and when the active one is not a
        // message box.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A box just answered can still be the active one at the next tick; comparing with
        // answered_ keeps it from being recorded and pressed twice.
        if (!box || !box->isVisible() || box == answered_)
            return;
        // Set before the press, because the click can run handlers and event loops in which this
        // timer fires again.
        answered_ = box;
        SeenBox seen{box->windowTitle(), box->text(), box->informativeText(), {}};
        QAbstractButton* pressed = nullptr;
        // The loop goes on after a match, so that the list holds the texts of all the buttons. The
        // first matching button is kept.
        for (QAbstractButton* button : box->buttons()) {
            seen.buttons << button->text();
            if (!pressed && (answer_.isEmpty() || button->text() == answer_))
                pressed = button;
        }
        boxes << seen;
        // The box is on record before it is pressed. If no button has the wanted text it is
        // rejected, so the test goes on and can fail on what was recorded instead of hanging.
        if (pressed)
            pressed->click();
        else
            box->reject();
    }

    QString answer_;
    QTimer poll_;
    // Turns null when the box is deleted, so a later box that happens to get the same address
    // still counts as a new one.
    QPointer<QMessageBox> answered_;
};

// An analytics instance without endpoints: its events show only in the log,
// as "event category=Update action=<action> ...".
struct LoggedAnalytics {
    // The instance is reached through static calls, so its lifetime is tied to a test's scope:
    // created here and destroyed at the end of the scope, before the next test or row makes its
    // own.
    LoggedAnalytics()
    {
        Feedback::Analytics::create(nullptr, QString(), QStringLiteral("cid"), QStringLiteral("Vexa Pixshrink"),
            appVersion, QStringList());
    }
    ~LoggedAnalytics() { Feedback::Analytics::destroyInstance(); }
};

std::size_t updateEvents(const LogCapture& log, const std::string& action)
{
    // The space after the action ends the match there: "Requested" does not count an action whose
    // name merely starts with those letters.
    return log.count("event category=Update action=" + action + " ");
}

// Hidden widgets are listed as well, so an empty result proves that the views were deleted and not
// just closed.
template <class T>
QList<T*> topLevel()
{
    QList<T*> found;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* typed = qobject_cast<T*>(widget))
            found << typed;
    return found;
}

// Delivers queued calls and deferred deletions.
void settle()
{
    // One handled event can post the next, for example a queued call that deletes an object whose
    // destruction queues another call. Repeating the pair lets such short chains run out. Network
    // answers are not waited for here; tests use waitFor for those.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        // processEvents() leaves deferred deletions alone, so they are sent explicitly. Without
        // this, a QPointer to a view given to deleteLater() would still be set when the test
        // checks it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Handed to the controller by emitting updateAvailable, without a check having run, so the
// manager's own state does not change. Both addresses are always filled in; the manual flag alone
// tells the two kinds apart.
Patch patch(bool manual)
{
    Patch patch;
    patch.title = QStringLiteral("Release");
    patch.version = QStringLiteral("1.6.0.0001");
    patch.descriptions = QStringList{QStringLiteral("notes")};
    patch.manual = manual;
    patch.manualUrl = QStringLiteral("https://www.example.org/download");
    patch.autoUrl = QStringLiteral("https://dl.example.org/u.zip");
    patch.compression = QStringLiteral("zip");
    return patch;
}

class ManagerControllerTest : public ::testing::Test {
protected:
    // The member initialisers run before this body, so the first manager already exists when the
    // meta types are registered and the fake services are installed.
    ManagerControllerTest()
    {
        // Queued signals can carry only argument types that the meta-object system knows, and the
        // manager's signals carry types of its own.
        SoftwareUpdate::registerMetaTypes();
        QCoreApplication::setApplicationVersion(appVersion);
        auto fake = std::make_unique<::Platform::FakeProcessLauncher>();
        // Taken before the move, since ownership then passes to PlatformServices. The pointer is
        // good until the destructor replaces the launcher.
        launcher = fake.get();
        ::Platform::PlatformServices::setProcessLauncher(std::move(fake));
        auto notifications = std::make_unique<::Platform::FakeDesktopNotifications>();
        ::Platform::PlatformServices::setDesktopNotifications(std::move(notifications));
    }
    ~ManagerControllerTest() override
    {
        // The fixture lets go of the manager before the pool it uses is stopped. Controllers are
        // locals of the test bodies and are gone by now.
        manager.reset();
        pool->stop();
        ::Platform::PlatformServices::setProcessLauncher(nullptr);
        ::Platform::PlatformServices::setDesktopNotifications(nullptr);
        // Runs deletions that are still pending, so that no view of this test is left among the
        // top-level widgets which the next one counts.
        settle();
    }

    QSharedPointer<Manager> makeManager(const QString& appcast)
    {
        // Managers made here share the fixture's context and pool and differ in the appcast they
        // ask. A controller keeps to the manager it was given, so a replacement has to be made
        // before the controller.
        return QSharedPointer<Manager>::create(QStringLiteral("vexapixshrink"), QStringLiteral("Vexa Pixshrink"),
            appVersion, appcast, context, pool);
    }

    // Returns a value only so that it can serve as a member initialiser and thereby run ahead of
    // the other members.
    static bool emptySettings()
    {
        // Called for its side effect: the isolated settings must be in place before QSettings is
        // used, or clear() would work on another store.
        isolatedSettings();
        QSettings().clear();
        return true;
    }

    // First of the members: the manager below reads the settings as it is made.
    const bool settingsEmptied = emptySettings();
    // From here on each member is built from the ones above it: the context runs on these threads,
    // the pool on the context, the manager on both. Destruction goes the other way round, so the
    // order of declaration matters.
    boost::asio::thread_pool threads{1};
    lumora::http::HttpApplicationContext context{boost::asio::executor(threads.get_executor())};
    std::shared_ptr<lumora::http::HttpRequestsPool> pool = lumora::http::HttpRequestsPool::create(context, 20);
    ::Platform::FakeProcessLauncher* launcher = nullptr;
    // A closed port: a check fails at once.
    QSharedPointer<Manager> manager = makeManager(QStringLiteral("http://127.0.0.1:9/appcast.xml"));
};

// ---------------------------------------------------------------------------
// A real manager against a loopback appcast and archive.

std::string readFile(const std::string& path)
{
    // Binary mode keeps the bytes as they are, which the MD5 in the feed depends on. A file that
    // cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Adds a server whose answers wait at a gate, so that a test can stop the manager in the middle of
// a check or a download and look at the views there. Tests call serve() first and only then make
// their controller, because serve() replaces the manager.
class ManagerControllerServedTest : public ManagerControllerTest {
protected:
    // Serves an appcast offering version, its zip archive behind the gate as well.
    void serve(const QString& version)
    {
        const std::vector<ArchiveEntry> entries{
            {"vexapixshrink/", "", ArchiveEntry::Kind::Folder, 0755},
            {"vexapixshrink/vexapixshrink", "#!/bin/sh\n", ArchiveEntry::Kind::File, 0755},
            {"vexapixshrink/release-note.txt", std::string(200000, 'n'), ArchiveEntry::Kind::File, 0644},
        };
        // The archive is written to disk once and read back into memory; the server sends those
        // bytes and the feed carries their hash.
        const boost::filesystem::path file = isolatedSettings().dir / "u.zip";
        lumora::test::writeZip(file, entries);
        archive = readFile(file.string());
        answers = std::make_shared<lumora::test::LateAnswers>();
        // The handler holds its own references to the gate and the answers of this moment. A test
        // that wants another gate must assign it before calling serve(), and a server already
        // running stays with the old one. The answers are looked up for each request, so
        // offerVersion() can change them while the server runs.
        server = std::make_unique<LoopbackServer>(LoopbackServer::Mode::concurrent,
            [gate = gate, answers = answers](LoopbackServer::Peer& peer) { gate->script(answers->get())(peer); });
        // Needs both the archive and the server's port, so it comes after them. No request can
        // arrive earlier, as the manager that knows this port is made next.
        offerVersion(version);
        manager = makeManager(QStringLiteral("http://127.0.0.1:%1/appcast.xml").arg(server->port()));
        manager->setInstallDirectory(QString::fromStdString(isolatedSettings().dir.str()));
    }

    // The appcast offers version, with the same archive, from the next request on.
    void offerVersion(const QString& version)
    {
        // Taken over the same bytes that are served as u.zip, so the download passes the manager's
        // check.
        const QString md5 = QString::fromLatin1(
            QCryptographicHash::hash(QByteArray::fromStdString(archive), QCryptographicHash::Md5).toHex());
        // The placeholders are filled in three steps: version, then port, then hash and platform
        // together. The platform is that of this build, so the item applies to the machine running
        // the test.
        const QString feed = QStringLiteral(
            "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><item><title>Release</title>"
            "<sparkle:version>%1</sparkle:version><enclosure url=\"http://127.0.0.1:%2/u.zip\" md5=\"%3\" "
            "sparkle:os=\"%4\"/><description>notes</description></item></channel></rss>")
                                 .arg(version)
                                 .arg(server->port())
                                 .arg(md5, Base::Platform::buildPlatform());
        // Feed and archive are replaced in one call, so a request never meets the feed of one
        // version with the answers of another.
        answers->set({{"/u.zip", {200, archive, {}}}, {"/appcast.xml", {200, feed.toStdString(), {}}}});
    }

    // check(false) answered at once, until the update view shows.
    void offer(ManagerController& controller)
    {
        // Opens the gate for good: a download started after this helper is answered at once as
        // well. Tests that need to hold a later request use release(1) instead.
        gate->releaseAll();
        manager->check(false);
        ASSERT_TRUE(waitFor([&] { return controller.updateView() && controller.updateView()->isVisible(); }));
    }

    // Runs before the server member is destroyed. An answer still held at the gate, as after a
    // test that ends in the middle of a download, would otherwise be left waiting while the server
    // shuts down.
    ~ManagerControllerServedTest() override { gate->releaseAll(); }

    // release(n) lets n answers through. A full update takes two, one for the appcast and one for
    // the archive, which is why tests release them one at a time.
    std::shared_ptr<AnswerGate> gate = std::make_shared<AnswerGate>();
    std::string archive;
    std::shared_ptr<lumora::test::LateAnswers> answers;
    std::unique_ptr<LoopbackServer> server;
};

// Walks one update through all its stages. The first release answers the appcast, the second the
// archive, and what is shown is checked while the next answer is still held.
TEST_F(ManagerControllerServedTest, ManualCheckLeadsThroughTheViewsToTheInstall)
{
    serve(QStringLiteral("1.6.0.0001"));
    ManagerController controller(manager, siteUrl, QStringLiteral("mailto:a@example.org"));
    BoxAnswerer boxes;

    manager->check(false);
    // The appcast answer is held, so the checking view stays up and its contents can be compared
    // without a race.
    ASSERT_TRUE(waitFor([&] { return controller.downloadView() != nullptr; }));
    ASSERT_EQ(topLevel<DownloadView>().size(), 1);
    // A QPointer becomes null when its object is deleted, which is how these tests tell a deleted
    // view from one the controller has merely forgotten.
    QPointer<DownloadView> checking = controller.downloadView();
    EXPECT_EQ(checking->windowTitle(), "Software Update");
    EXPECT_TRUE(checking->isVisible());
    EXPECT_EQ(checking->form().titleLabel->text(), "Checking for update...");
    EXPECT_EQ(checking->form().progressBar->value(), 100);
    EXPECT_TRUE(checking->form().cancelButton->isVisible());
    EXPECT_FALSE(checking->form().actionButton->isVisible());

    gate->release(1);
    ASSERT_TRUE(waitFor([&] { return controller.updateView() != nullptr; }));
    // The deletion of the old view is deferred, so it shows in the QPointer only after this.
    settle();
    EXPECT_TRUE(checking.isNull());
    EXPECT_EQ(controller.downloadView(), nullptr);
    EXPECT_TRUE(topLevel<DownloadView>().isEmpty());
    QPointer<UpdateView> offered = controller.updateView();
    EXPECT_TRUE(offered->isVisible());
    EXPECT_EQ(offered->form().titleLabel->text(), "A new version of Vexa Pixshrink is available!");
    EXPECT_EQ(manager->state(), Manager::UpdateAvailableState);

    // The view's titles as the manager reports extraction progress.
    QStringList titlesWhileExtracting;
    // Collects the titles during extraction, a stage that the gate cannot hold still for a look.
    QObject::connect(manager.data(), &Manager::extractProgress, [&] {
        if (controller.downloadView())
            titlesWhileExtracting << controller.downloadView()->form().titleLabel->text();
    });
    // The click acts within the call: the download view must be there before any event is
    // processed. The offer is deleted later, so it is checked after settle().
    offered->form().actionButton->click();
    DownloadView* progress = controller.downloadView();
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->form().titleLabel->text(), "Downloading update...");
    EXPECT_EQ(progress->form().progressBar->value(), 0);
    // The label stays hidden until there are byte counts to show, and the archive answer is still
    // held.
    EXPECT_FALSE(progress->form().progressLabel->isVisible());
    EXPECT_TRUE(progress->form().cancelButton->isVisible());
    EXPECT_EQ(manager->state(), Manager::DownloadingState);
    settle();
    EXPECT_TRUE(offered.isNull());
    EXPECT_EQ(controller.updateView(), nullptr);

    gate->release(1);
    ASSERT_TRUE(waitFor([&] { return manager->state() == Manager::ReadyState; }));
    // Waited for separately, because the manager can reach its ready state before the view has
    // followed.
    ASSERT_TRUE(waitFor([&] { return progress->form().actionButton->isVisible(); }));
    // The same view object serves downloading, extracting and ready, so the raw pointer taken
    // after the click is still the current one.
    ASSERT_EQ(controller.downloadView(), progress);
    EXPECT_EQ(progress->form().titleLabel->text(), "Ready to Install");
    EXPECT_EQ(progress->form().progressBar->value(), 100);
    EXPECT_FALSE(progress->form().cancelButton->isVisible());
    ASSERT_FALSE(titlesWhileExtracting.isEmpty());
    // Only the last title is compared, which leaves open what the view showed at the first
    // progress report.
    EXPECT_EQ(titlesWhileExtracting.back(), "Extracting...");

    QPointer<DownloadView> ready = progress;
    // The controller gives up the view within the click, while the object itself lives until
    // settle().
    progress->form().actionButton->click();
    EXPECT_EQ(manager->state(), Manager::InstallingState);
    EXPECT_EQ(controller.downloadView(), nullptr);
    EXPECT_EQ(controller.updateView(), nullptr);
    settle();
    EXPECT_TRUE(ready.isNull());
    EXPECT_TRUE(topLevel<DownloadView>().isEmpty());
    EXPECT_TRUE(topLevel<UpdateView>().isEmpty());
    EXPECT_TRUE(boxes.boxes.isEmpty());
    // Reaching the installing state has not started a process by this point; the fake launcher
    // would have recorded one.
    EXPECT_TRUE(launcher->launches.isEmpty());
}

TEST_F(ManagerControllerServedTest, CancelWhileCheckingRemovesTheViewWithoutABox)
{
    serve(QStringLiteral("1.6.0.0001"));
    ManagerController controller(manager, siteUrl, QStringLiteral("mailto:a@example.org"));
    BoxAnswerer boxes;
    QList<Manager::Error> failures;
    QObject::connect(manager.data(), &Manager::updateFailed, [&](Manager::Error error) { failures << error; });

    manager->check(false);
    ASSERT_TRUE(waitFor([&] { return controller.downloadView() != nullptr; }));
    QPointer<DownloadView> checking = controller.downloadView();
    // Cancelled while the appcast answer is still held. The answer released next offers a newer
    // version, and it must not lead to an offer.
    checking->form().cancelButton->click();
    gate->release(1);
    ASSERT_TRUE(waitFor([&] { return !failures.isEmpty(); }));
    settle();
    // Exactly one failure is reported, and it is the cancel. Unlike other errors it must not bring
    // up a box.
    EXPECT_EQ(failures, QList<Manager::Error>{Manager::CancelError});
    EXPECT_TRUE(checking.isNull());
    EXPECT_EQ(controller.downloadView(), nullptr);
    EXPECT_EQ(controller.updateView(), nullptr);
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_F(ManagerControllerServedTest, SkipAndLaterStoreTheirVersionAndDeleteTheView)
{
    // A pointer to a member of the generated form lets one loop press a different button in each
    // row.
    const struct {
        const char* name;
        QPushButton* Ui::UpdateView::*button;
        QString stored;
    } cases[] = {
        {"skip", &Ui::UpdateView::skipButton, QStringLiteral("1.6.0.0001")},
        {"later", &Ui::UpdateView::laterButton, QString()},
    };
    serve(QStringLiteral("1.6.0.0001"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A value that neither row expects. Skip has to overwrite it with 1.6.0.0001 and later has
        // to clear it, so a button that stores nothing fails in both rows.
        QSettings().setValue(QStringLiteral("SoftwareUpdate/skipVersion"), QStringLiteral("1.0"));
        ManagerController controller(manager, siteUrl, QString());
        offer(controller);
        QPointer<UpdateView> view = controller.updateView();
        (view->form().*c.button)->click();
        EXPECT_EQ(controller.updateView(), nullptr);
        settle();
        EXPECT_TRUE(view.isNull());
        // A removed key and a stored empty string both read back as an empty string, so the later
        // row accepts either.
        EXPECT_EQ(QSettings().value(QStringLiteral("SoftwareUpdate/skipVersion")).toString(), c.stored);
    }
}

// The timer fires while the offer waits for the user; a check it started
// would stay unanswered (the gate holds it) and swallow the answer.
TEST_F(ManagerControllerServedTest, TimerWhileAViewIsShownLetsTheAnswerTakeEffect)
{
    enum class Answer { Install, Skip, Cancel };
    const struct {
        const char* name;
        Answer answer;
    } cases[] = {
        {"install", Answer::Install},
        {"skip", Answer::Skip},
        {"cancel", Answer::Cancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A failed assertion ends this row alone.
        [&] {
            // The server of the previous row still uses the old gate and may hold a request there,
            // as after the install row. It is let go before serve() replaces that server.
            gate->releaseAll();
            // The old gate is now open for good, so a row that wants to hold answers needs a new
            // one.
            gate = std::make_shared<AnswerGate>();
            serve(QStringLiteral("1.6.0.0001"));
            // The skip row stores 1.6.0.0001, which is the release the following row offers again.
            QSettings().remove(QStringLiteral("SoftwareUpdate/skipVersion"));
            ManagerController controller(manager, siteUrl, QString());
            BoxAnswerer boxes;
            // Released ahead of the request: the appcast passes at once, and the next request,
            // whatever it is, is held.
            gate->release(1);
            manager->check(false);
            ASSERT_TRUE(waitFor([&] { return controller.updateView() && controller.updateView()->isVisible(); }));
            QPointer<UpdateView> offered = controller.updateView();

            // Called directly, since the timer itself fires only every three hours. Afterwards the
            // same view object must still be shown, not a replacement.
            controller.timerTimeout();
            settle();
            ASSERT_EQ(controller.updateView(), offered.data());
            if (c.answer == Answer::Skip) {
                offered->form().skipButton->click();
                settle();
                EXPECT_EQ(QSettings().value(QStringLiteral("SoftwareUpdate/skipVersion")).toString(), "1.6.0.0001");
                EXPECT_EQ(manager->state(), Manager::NoUpdateState);
                EXPECT_TRUE(offered.isNull());
                // Leaves the lambda and so ends this row; there is no download to look at after a
                // skip.
                return;
            }
            offered->form().actionButton->click();
            settle();
            EXPECT_EQ(manager->state(), Manager::DownloadingState);
            QPointer<DownloadView> progress = controller.downloadView();
            ASSERT_FALSE(progress.isNull());
            // The second firing comes in the middle of a download, which has to go on undisturbed.
            controller.timerTimeout();
            settle();
            EXPECT_EQ(manager->state(), Manager::DownloadingState);
            if (c.answer == Answer::Cancel) {
                progress->form().cancelButton->click();
                // The archive answer is still held, so the cancel must take effect without waiting
                // for the server.
                ASSERT_TRUE(waitFor([&] { return progress.isNull(); }));
                EXPECT_EQ(controller.downloadView(), nullptr);
                EXPECT_EQ(manager->state(), Manager::NoUpdateState);
                EXPECT_TRUE(boxes.boxes.isEmpty());
            }
        }();
    }
}

// A check from the menu while the offer waits for the user: the manager
// checks again, and no answer to the old offer may ask it for a download.
TEST_F(ManagerControllerServedTest, NewCheckEndsTheShownOffer)
{
    serve(QStringLiteral("1.6.0.0001"));
    LoggedAnalytics analytics;
    LogCapture log;
    ManagerController controller(manager, siteUrl, QString());
    BoxAnswerer boxes;
    gate->release(1);
    manager->check(false);
    ASSERT_TRUE(waitFor([&] { return controller.updateView() && controller.updateView()->isVisible(); }));
    QPointer<UpdateView> offered = controller.updateView();

    // Changed before the second check, so the old and the new offer can be told apart by version.
    // That check's answer is held, as the one release was used up by the first.
    offerVersion(QStringLiteral("1.7.0.0001"));
    manager->check(false);
    ASSERT_TRUE(waitFor([&] { return controller.downloadView() && controller.downloadView()->isVisible(); }));
    settle();
    // The old offer goes when the new check starts, not when its answer arrives: the appcast is
    // still held here.
    EXPECT_TRUE(offered.isNull());
    EXPECT_EQ(controller.updateView(), nullptr);
    // Whatever is left of the old offer, the user installs from it.
    if (offered && offered->isVisible())
        offered->form().actionButton->click();
    settle();
    // A request for a download would be logged under this action, so zero shows that the old offer
    // has not asked for one.
    EXPECT_EQ(updateEvents(log, "Requested"), 0u);
    EXPECT_EQ(manager->state(), Manager::CheckingState);
    ASSERT_NE(controller.downloadView(), nullptr);
    EXPECT_EQ(controller.downloadView()->form().titleLabel->text(), "Checking for update...");

    // Lets the second appcast through. The offer that follows must be for 1.7.0.0001.
    gate->release(1);
    ASSERT_TRUE(waitFor([&] { return controller.updateView() != nullptr; }));
    settle();
    EXPECT_EQ(manager->state(), Manager::UpdateAvailableState);
    EXPECT_EQ(manager->patch().version, "1.7.0.0001");
    EXPECT_EQ(controller.downloadView(), nullptr);
    EXPECT_EQ(updateEvents(log, "Requested"), 0u);
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

// A check the offer does not hear of (a silent one) stores a newer release;
// the old offer's answer, given before the new offer shows, concerns the
// release it showed and never the new one.
TEST_F(ManagerControllerServedTest, AnswerToAnOfferActsOnlyOnTheReleaseItShowed)
{
    const struct {
        const char* name;
        QPushButton* Ui::UpdateView::*button;
    } cases[] = {
        {"install", &Ui::UpdateView::actionButton},
        {"skip", &Ui::UpdateView::skipButton},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A failed assertion ends this row alone.
        [&] {
            gate->releaseAll();
            gate = std::make_shared<AnswerGate>();
            serve(QStringLiteral("1.6.0.0001"));
            QSettings().remove(QStringLiteral("SoftwareUpdate/skipVersion"));
            LoggedAnalytics analytics;
            LogCapture log;
            ManagerController controller(manager, siteUrl, QString());
            BoxAnswerer boxes;
            gate->release(1);
            manager->check(false);
            ASSERT_TRUE(waitFor([&] { return controller.updateView() && controller.updateView()->isVisible(); }));
            QPointer<UpdateView> offered = controller.updateView();

            offerVersion(QStringLiteral("1.7.0.0001"));
            bool answered = false;
            // With the controller as context the connection ends with it, which matters because
            // the lambda refers to locals of this row. The slot runs in the short time when the
            // manager already holds 1.7.0.0001 and the view still shows 1.6.0.0001.
            QObject::connect(manager.data(), &Manager::stateChanged, &controller, [&] {
                // The signal is also sent when the check starts, so the state is compared. The
                // flag limits the row to one answer.
                if (answered || !offered || manager->state() != Manager::UpdateAvailableState)
                    return;
                // Set before the click, because the answer may change the state and enter this
                // slot again.
                answered = true;
                (offered->form().*c.button)->click();
            });
            // A silent check sends no checkStarted, so the old offer stays up until the new
            // release is reported.
            manager->check(true);
            gate->release(1);
            // All three are needed: the answer was given, a view is there, and it is not the old
            // one, which has been deleted.
            ASSERT_TRUE(waitFor([&] { return answered && controller.updateView() && offered.isNull(); }));
            settle();
            EXPECT_EQ(manager->state(), Manager::UpdateAvailableState);
            EXPECT_EQ(manager->patch().version, "1.7.0.0001");
            ASSERT_NE(controller.updateView(), nullptr);
            EXPECT_TRUE(controller.updateView()->isVisible());
            EXPECT_TRUE(controller.updateView()->form().descriptionLabel->text().contains("1.7"));
            EXPECT_EQ(controller.downloadView(), nullptr);
            // This catches the install row acting on the wrong release; the settings key below
            // catches the skip row. The key must be absent altogether, so storing either version
            // fails.
            EXPECT_EQ(updateEvents(log, "Requested"), 0u);
            EXPECT_FALSE(QSettings().contains(QStringLiteral("SoftwareUpdate/skipVersion")));
            EXPECT_TRUE(boxes.boxes.isEmpty());
        }();
    }
}

TEST_F(ManagerControllerServedTest, SilentCheckFindingNothingShowsNoWindow)
{
    serve(appVersion);
    ManagerController controller(manager, siteUrl, QString());
    BoxAnswerer boxes;
    // Counting all top-level widgets, hidden ones included, also catches a window of a kind this
    // test does not know.
    const int before = QApplication::topLevelWidgets().size();
    gate->releaseAll();
    QList<Manager::State> states;
    QObject::connect(manager.data(), &Manager::stateChanged, [&] { states << manager->state(); });
    manager->check(true);
    // Waits for the second change of state. A further one that arrives during settle() makes the
    // comparison of the whole list fail.
    ASSERT_TRUE(waitFor([&] { return states.size() == 2; }));
    settle();
    EXPECT_EQ(states, (QList<Manager::State>{Manager::CheckingState, Manager::NoUpdateState}));
    EXPECT_EQ(QApplication::topLevelWidgets().size(), before);
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_F(ManagerControllerServedTest, SilentCheckWithoutAutomaticUpdateOffersTheView)
{
    serve(QStringLiteral("1.6.0.0001"));
    // The emptied settings leave automatic update off, which is the condition this test is about.
    ASSERT_FALSE(manager->autoUpdateEnabled());
    ManagerController controller(manager, siteUrl, QString());
    gate->releaseAll();
    manager->check(true);
    ASSERT_TRUE(waitFor([&] { return controller.updateView() != nullptr; }));
    EXPECT_TRUE(controller.updateView()->isVisible());
    EXPECT_EQ(controller.downloadView(), nullptr);
    EXPECT_EQ(manager->state(), Manager::UpdateAvailableState);
}

TEST_F(ManagerControllerServedTest, ManualCheckWithNothingNewerSaysUpToDate)
{
    serve(appVersion);
    ManagerController controller(manager, siteUrl, QString());
    BoxAnswerer boxes;
    // Nothing needs to be held here: the checking view comes and goes, and what counts is the box
    // at the end.
    gate->releaseAll();
    manager->check(false);
    ASSERT_TRUE(waitFor([&] { return !boxes.boxes.isEmpty(); }));
    settle();
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes.front().title, "Software Update");
    EXPECT_EQ(boxes.boxes.front().text, "You're up-to-date!");
    EXPECT_EQ(boxes.boxes.front().informativeText,
        "Vexa Pixshrink 1.5.0.0280 is currently the newest version available.");
    EXPECT_EQ(boxes.boxes.front().buttons, QStringList{"OK"});
    // The checking view must be gone once the box is answered; the list below shows that it was
    // deleted too.
    EXPECT_EQ(controller.downloadView(), nullptr);
    EXPECT_TRUE(topLevel<DownloadView>().isEmpty());
}

// With automatic updates on, a silent check that finds a release whose archive
// the download would refuse shows it for the user to fetch from its page, and
// no error box.
TEST_F(ManagerControllerTest, SilentCheckShowsAReleaseTheDownloadWouldRefuseWithoutABox)
{
    const std::string feed = QStringLiteral(
        "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><item><title>Release</title>"
        "<sparkle:version>1.6.0.0001</sparkle:version><link>https://www.example.org/download</link>"
        "<enclosure url=\"http://example.org/u.zip\" md5=\"0123456789abcdef0123456789abcdef\" sparkle:os=\"%1\"/>"
        "<description>notes</description></item></channel></rss>")
                                 .arg(Base::Platform::buildPlatform())
                                 .toStdString();
    // No gate here, as the appcast is the one thing served. A request for the archive would not
    // come to this server, because the enclosure names another host.
    LoopbackServer server(LoopbackServer::answerByTarget({{"/appcast.xml", {200, feed, {}}}}));
    // Stored before the manager is made, since it reads the settings on creation.
    QSettings().setValue(QStringLiteral("SoftwareUpdate/autoUpdate"), true);
    manager = makeManager(QStringLiteral("http://127.0.0.1:%1/appcast.xml").arg(server.port()));
    ASSERT_TRUE(manager->autoUpdateEnabled());
    ManagerController controller(manager, siteUrl, QString());
    BoxAnswerer boxes;

    manager->check(true);
    // Either outcome ends the wait, so a box shown by mistake is reported by the expectation below
    // and not as a timeout.
    ASSERT_TRUE(waitFor([&] {
        return (controller.updateView() && controller.updateView()->isVisible()) || !boxes.boxes.isEmpty();
    }));
    settle();
    EXPECT_TRUE(boxes.boxes.isEmpty());
    ASSERT_NE(controller.updateView(), nullptr);
    // The feed does carry an enclosure, yet the button has the text used for a manual patch.
    EXPECT_EQ(controller.updateView()->form().actionButton->text(), " Download Update ");
    EXPECT_EQ(controller.downloadView(), nullptr);
    EXPECT_EQ(manager->state(), Manager::UpdateAvailableState);
}

// ---------------------------------------------------------------------------
// The controller driven by the manager's signals.

TEST_F(ManagerControllerTest, SecondCheckStartReplacesTheCheckingView)
{
    ManagerController controller(manager, siteUrl, QString());
    // Emitted by hand, so no request is sent and the controller's reaction is seen alone.
    emit manager->checkStarted();
    settle();
    QPointer<DownloadView> first = controller.downloadView();
    ASSERT_FALSE(first.isNull());
    emit manager->checkStarted();
    settle();
    EXPECT_TRUE(first.isNull());
    // One view left means that the first was deleted, not just covered by the second.
    ASSERT_EQ(topLevel<DownloadView>().size(), 1);
    EXPECT_EQ(topLevel<DownloadView>().front(), controller.downloadView());
    EXPECT_EQ(controller.downloadView()->form().titleLabel->text(), "Checking for update...");
    EXPECT_TRUE(controller.downloadView()->isVisible());
}

TEST_F(ManagerControllerTest, CheckBoxShowsOnlyForAnAutomaticPatchWhereAutomaticUpdateIsAvailable)
{
    // Each combination of the two flags. Only a patch that is not manual, with automatic update
    // available, shows the box.
    const struct {
        bool manual;
        bool autoUpdateAvailable;
        bool boxShown;
    } cases[] = {
        {false, true, true},
        {true, true, false},
        {false, false, false},
        {true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "manual " << c.manual << ", available " << c.autoUpdateAvailable);
        // A failed assertion ends this row alone.
        [&] {
            // Set before the offer is shown. The same manager serves all rows, so each row sets
            // the flag anew.
            manager->setAutoUpdateAvailable(c.autoUpdateAvailable);
            ManagerController controller(manager, siteUrl, QString());
            emit manager->updateAvailable(patch(c.manual));
            settle();
            UpdateView* view = controller.updateView();
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->autoUpdateBox()->isVisible(), c.boxShown);
            const QSpacerItem* spacer = view->checkBoxSpacer();
            if (c.boxShown) {
                EXPECT_EQ(spacer->sizeHint(), QSize(10, 6));
            } else {
                // Without the box its spacer shrinks from 10 by 6 to 5 by 0 with a fixed height,
                // so no vertical gap is left where the box would be.
                EXPECT_EQ(spacer->sizeHint(), QSize(5, 0));
                EXPECT_EQ(spacer->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
                EXPECT_EQ(spacer->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
            }
            // The text depends on the manual flag alone: in the third row the box is hidden and
            // the button still installs.
            EXPECT_EQ(view->form().actionButton->text(), c.manual ? " Download Update " : " Install Update ");
        }();
    }
}

TEST_F(ManagerControllerTest, CheckBoxIsBoundToTheManagerBothWays)
{
    manager->setAutoUpdateEnabled(true);
    ManagerController controller(manager, siteUrl, QString());
    emit manager->updateAvailable(patch(false));
    settle();
    QCheckBox* box = controller.updateView()->autoUpdateBox();
    EXPECT_TRUE(box->isChecked());

    // From the box to the manager: each click changes the manager and is stored at once.
    box->click();
    EXPECT_FALSE(manager->autoUpdateEnabled());
    EXPECT_FALSE(QSettings().value(QStringLiteral("SoftwareUpdate/autoUpdate")).toBool());
    box->click();
    EXPECT_TRUE(manager->autoUpdateEnabled());
    EXPECT_TRUE(QSettings().value(QStringLiteral("SoftwareUpdate/autoUpdate")).toBool());

    // The other direction: a change made at the manager reaches the open view within the call,
    // with no event processed in between.
    manager->setAutoUpdateEnabled(false);
    EXPECT_FALSE(box->isChecked());
}

TEST_F(ManagerControllerTest, ManualPatchOpensItsAddressAndDownloadsNothing)
{
    // Must exist before the click, so that the address lands here instead of in a browser.
    UrlRecorder pages;
    ManagerController controller(manager, siteUrl, QString());
    emit manager->updateAvailable(patch(true));
    settle();
    QPointer<UpdateView> view = controller.updateView();
    view->form().actionButton->click();
    settle();
    EXPECT_EQ(pages.opened, QList<QUrl>{QUrl(QStringLiteral("https://www.example.org/download"))});
    EXPECT_TRUE(view.isNull());
    EXPECT_EQ(controller.downloadView(), nullptr);
    // The patch came by a signal sent by hand, so the manager was idle all along; a download
    // started by the click would show here.
    EXPECT_EQ(manager->state(), Manager::NoUpdateState);
}

TEST_F(ManagerControllerTest, ManualAddressThatIsNoWebPageIsNotOpened)
{
    // The address comes from the feed: its secrets and its length stay out of the log.
    const struct {
        const char* name;
        QString address;
    } cases[] = {
        // With a host: only the scheme keeps it out.
        {"a file", QStringLiteral("file://localhost/tmp/run.desktop?token=SECRET1")},
        {"https without a host", QStringLiteral("https://user:PASSW0RD@/nohost")},
        {"a long data address", QStringLiteral("data:text/plain,") + QString(1000000, QLatin1Char('a'))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row's scheme lands here: an address let through is seen.
        UrlRecorder pages({QStringLiteral("https"), QStringLiteral("http"), QStringLiteral("file"),
            QStringLiteral("data")});
        lumora::test::LogCapture log;
        ManagerController controller(manager, siteUrl, QString());
        Patch offered = patch(true);
        offered.manualUrl = c.address;
        emit manager->updateAvailable(offered);
        settle();
        // A plain check with continue ends this row alone, where an assertion would leave the test
        // and drop the remaining rows.
        if (!controller.updateView()) {
            ADD_FAILURE() << "no offer shown";
            continue;
        }
        controller.updateView()->form().actionButton->click();
        settle();
        EXPECT_TRUE(pages.opened.isEmpty());
        const auto refused = log.containing("refused to open the manual address");
        // Exactly one record per refused address: the refusal is logged, and not twice.
        EXPECT_EQ(refused.size(), 1u);
        for (const auto& record : refused) {
            EXPECT_EQ(record.message.find("SECRET1"), std::string::npos) << record.message;
            EXPECT_EQ(record.message.find("PASSW0RD"), std::string::npos) << record.message;
            // The third address has a million characters, so a record below 1000 shows that it was
            // not written out in full.
            EXPECT_LT(record.message.size(), 1000u);
        }
    }
}

TEST_F(ManagerControllerTest, DownloadViewFollowsTheManager)
{
    ManagerController controller(manager, siteUrl, QString());
    BoxAnswerer boxes;
    emit manager->checkStarted();
    settle();
    // A raw pointer is enough here, because the view that showed the check is reused up to the
    // ready stage.
    DownloadView* view = controller.downloadView();
    ASSERT_NE(view, nullptr);

    // 1048576 of 2097152 bytes is half, so the bar stands at 50 and the label reads 1 MB of 2 MB.
    emit manager->downloadProgress(1048576, 2097152);
    EXPECT_EQ(view->form().titleLabel->text(), "Downloading update...");
    EXPECT_EQ(view->form().progressBar->value(), 50);
    EXPECT_EQ(view->form().progressLabel->text(), "1 MB of 2 MB");
    EXPECT_TRUE(view->form().progressLabel->isVisible());

    emit manager->downloadCompleted();
    settle();
    // The end of the download changes nothing yet; the title moves on with the first extraction
    // progress.
    EXPECT_EQ(view->form().titleLabel->text(), "Downloading update...");

    emit manager->extractProgress(40);
    EXPECT_EQ(view->form().titleLabel->text(), "Extracting...");
    EXPECT_EQ(view->form().progressBar->value(), 40);

    emit manager->extractCompleted();
    settle();
    EXPECT_EQ(view->form().titleLabel->text(), "Ready to Install");
    EXPECT_TRUE(view->form().actionButton->isVisible());

    QPointer<DownloadView> shown = view;
    // A cancel removes the view even from the ready stage, and without a box.
    emit manager->updateFailed(Manager::CancelError, QString());
    settle();
    EXPECT_TRUE(shown.isNull());
    EXPECT_EQ(controller.downloadView(), nullptr);
    EXPECT_TRUE(boxes.boxes.isEmpty());
}

TEST_F(ManagerControllerTest, ProgressWithoutAViewShowsNothing)
{
    ManagerController controller(manager, siteUrl, QString());
    const int before = QApplication::topLevelWidgets().size();
    // These signals also come when no view is open, as after a silent check. They must neither
    // create a view nor rely on one.
    emit manager->downloadProgress(1, 2);
    emit manager->extractProgress(40);
    emit manager->extractCompleted();
    settle();
    EXPECT_EQ(QApplication::topLevelWidgets().size(), before);
}

TEST_F(ManagerControllerTest, FailureBoxNamesTheErrorAndTheSupportAddress)
{
    // The support address loses its mailto: prefix in whatever case it is written, and an address
    // without the prefix stays as it is. The number is that of the error; an empty description
    // drops the comma as well, giving "error 1" instead of "error 4, x".
    const struct {
        Manager::Error error;
        QString description;
        QString support;
        QString expected;
    } cases[] = {
        {Manager::FileSystemError, QStringLiteral("x"), QStringLiteral("mailto:a@example.org"),
            QStringLiteral("Please download and install it manually from our site or contact us via a@example.org."
                           "\n\nerror 4, x")},
        {Manager::NetworkError, QString(), QStringLiteral("MailTo:a@example.org"),
            QStringLiteral("Please download and install it manually from our site or contact us via a@example.org."
                           "\n\nerror 1")},
        {Manager::PatchFormatError, QStringLiteral("code 1, http code Undefined"), QStringLiteral("a@example.org"),
            QStringLiteral("Please download and install it manually from our site or contact us via a@example.org."
                           "\n\nerror 9, code 1, http code Undefined")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        // A failed assertion ends this row alone.
        [&] {
            ManagerController controller(manager, siteUrl, c.support);
            // Chosen by its text: with no answer given, the first button, View Site, would be
            // pressed and the site opened.
            BoxAnswerer boxes(QStringLiteral("Close"));
            emit manager->checkStarted();
            settle();
            emit manager->updateFailed(c.error, c.description);
            ASSERT_TRUE(waitFor([&] { return !boxes.boxes.isEmpty(); }));
            settle();
            ASSERT_EQ(boxes.boxes.size(), 1);
            EXPECT_EQ(boxes.boxes.front().text, "Can't automatically update application!");
            EXPECT_EQ(boxes.boxes.front().informativeText, c.expected);
            EXPECT_EQ(boxes.boxes.front().buttons, (QStringList{"View Site", "Close"}));
            // The checking view opened above must not outlive the failure.
            EXPECT_EQ(controller.downloadView(), nullptr);
        }();
    }
}

TEST_F(ManagerControllerTest, ViewSiteOpensTheSiteAndCloseOpensNothing)
{
    const struct {
        const char* answer;
        QList<QUrl> opened;
    } cases[] = {
        {"View Site", {QUrl(siteUrl)}},
        {"Close", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // A failed assertion ends this row alone.
        [&] {
            UrlRecorder pages;
            ManagerController controller(manager, siteUrl, QStringLiteral("mailto:a@example.org"));
            BoxAnswerer boxes(QString::fromLatin1(c.answer));
            // Sent without a check before it, so the box does not depend on an open view.
            emit manager->updateFailed(Manager::DecompressError, QString());
            ASSERT_TRUE(waitFor([&] { return !boxes.boxes.isEmpty(); }));
            settle();
            EXPECT_EQ(pages.opened, c.opened);
        }();
    }
}

TEST_F(ManagerControllerTest, ViewsAreCentredOnceOverTheActiveWindow)
{
    QWidget window;
    window.setGeometry(100, 100, 900, 700);
    window.show();
    QApplication::setActiveWindow(&window);
    // The views are placed over the active window, and activation is asynchronous, so the test
    // must not go on before it has happened.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    ManagerController controller(manager, siteUrl, QString());
    emit manager->checkStarted();
    settle();
    DownloadView* progress = controller.downloadView();
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->property("isCenteredInActiveWindow").toBool());
    // The centres may differ by up to 4 pixels, horizontal and vertical offset added, which leaves
    // room for rounding and window frames.
    EXPECT_LE((progress->frameGeometry().center() - window.frameGeometry().center()).manhattanLength(), 4);

    // The offer is a new view, so it has to be placed and marked for itself.
    emit manager->updateAvailable(patch(false));
    settle();
    UpdateView* offered = controller.updateView();
    ASSERT_NE(offered, nullptr);
    EXPECT_TRUE(offered->property("isCenteredInActiveWindow").toBool());
    EXPECT_LE((offered->frameGeometry().center() - window.frameGeometry().center()).manhattanLength(), 4);
}

TEST_F(ManagerControllerTest, WithoutAnyWindowTheViewIsNotMarkedCentred)
{
    settle();
    // A precondition, not the subject: a visible window left by another test could serve as the
    // one to centre over and change the result.
    for (const QWindow* window : QGuiApplication::topLevelWindows())
        ASSERT_FALSE(window->isVisible()) << "a window of an earlier test is still shown";
    ManagerController controller(manager, siteUrl, QString());
    emit manager->checkStarted();
    settle();
    ASSERT_NE(controller.downloadView(), nullptr);
    // With nothing to centre over, the mark stays unset.
    EXPECT_FALSE(controller.downloadView()->property("isCenteredInActiveWindow").toBool());
}

TEST_F(ManagerControllerTest, TimersCheckSilently)
{
    ManagerController controller(manager, siteUrl, QString());
    EXPECT_TRUE(controller.checkTimer().isActive());
    EXPECT_FALSE(controller.checkTimer().isSingleShot());
    // In milliseconds: 3 hours of 3600 seconds.
    EXPECT_EQ(controller.checkTimer().interval(), 10800000);

    int started = 0;
    QList<Manager::State> states;
    QObject::connect(manager.data(), &Manager::checkStarted, [&] { ++started; });
    QObject::connect(manager.data(), &Manager::stateChanged, [&] { states << manager->state(); });
    controller.timerTimeout();
    ASSERT_FALSE(states.isEmpty());
    // Already recorded when timerTimeout() returns, so the check starts within the call.
    EXPECT_EQ(states.front(), Manager::CheckingState);
    // No checkStarted is what makes the check silent: that signal is the one that opens the
    // checking view.
    EXPECT_EQ(started, 0);
    // The fixture's appcast address is a closed port, so the check fails and the manager falls
    // back to this state. No view may appear for that either.
    ASSERT_TRUE(waitFor([&] { return manager->state() == Manager::NoUpdateState; }));
    settle();
    EXPECT_EQ(controller.downloadView(), nullptr);
}

TEST_F(ManagerControllerTest, PendingFirstCheckDoesNotKeepTheManager)
{
    bool destroyed = false;
    QObject::connect(manager.data(), &QObject::destroyed, [&] { destroyed = true; });
    auto controller = std::make_unique<ManagerController>(manager, siteUrl, QString());
    // Destroyed before any event is processed, so a first check scheduled by the constructor is
    // still pending.
    controller.reset();
    // The fixture still holds a reference, so the controller's end must not destroy the manager.
    EXPECT_FALSE(destroyed);
    // This was the last reference, and the manager goes within the call. One kept by the pending
    // check would leave destroyed false.
    manager.reset();
    EXPECT_TRUE(destroyed);
}

TEST_F(ManagerControllerTest, DeletingTheControllerDeletesItsViewsAndLetsGoOfTheManager)
{
    // One view at a time: the checking view, then the offer that follows it.
    for (const bool offer : {false, true}) {
        SCOPED_TRACE(offer ? "offer" : "checking");
        // A failed assertion ends this row alone.
        [&] {
            // Held by pointer so that it can be destroyed in the middle of the row while the
            // manager lives on.
            auto controller = std::make_unique<ManagerController>(manager, siteUrl, QString());
            emit manager->checkStarted();
            if (offer)
                emit manager->updateAvailable(patch(false));
            settle();
            // The two views have different types, so both are cast to their common base for the
            // conditional expression.
            QPointer<QWidget> shown = offer ? static_cast<QWidget*>(controller->updateView())
                                            : static_cast<QWidget*>(controller->downloadView());
            ASSERT_FALSE(shown.isNull());
            controller.reset();
            // Checked without settle(): the view must go together with the controller, not at some
            // later event.
            EXPECT_TRUE(shown.isNull());
            // Nothing is listening any more.
            emit manager->checkStarted();
            // Gives a view opened by a leftover connection the time to appear before the list is
            // checked.
            settle();
            EXPECT_TRUE(topLevel<DownloadView>().isEmpty());
        }();
    }
}

} // namespace

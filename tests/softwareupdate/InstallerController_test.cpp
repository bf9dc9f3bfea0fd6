// The installer mode's front end: the progress view, the failure box and the
// site it offers.
#include "softwareupdate/DownloadView.h"
#include "softwareupdate/InstallerController.h"

#include "ui_DownloadView.h"

#include "UrlRecorder.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

using SoftwareUpdate::DownloadView;
using SoftwareUpdate::Installer;
using SoftwareUpdate::InstallerController;
using SoftwareUpdate::Parameters;

// Looks through the application's own list of top-level widgets instead of asking the controller,
// so a second view, or one the controller has already let go of, is still found. A view given a
// parent widget would normally drop out of this list.
QList<DownloadView*> downloadViews()
{
    QList<DownloadView*> views;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* view = qobject_cast<DownloadView*>(widget))
            views << view;
    return views;
}

class InstallerControllerTest : public ::testing::Test {
protected:
    // Outside a running event loop, objects released with deleteLater() stay alive until their
    // DeferredDelete event is sent. Sending those events here keeps a closed view of one test out
    // of the next test's downloadViews(). The body runs before the members are destroyed, so the
    // controller still exists at this point.
    ~InstallerControllerTest() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QSharedPointer<Installer> installer
        = QSharedPointer<Installer>::create(QSharedPointer<Parameters>::create(QStringList { "app" }), QString());
    InstallerController controller { installer, QStringLiteral("https://www.example.org/pixshrink"),
        QStringLiteral("MAILTO:help@example.org") };
    lumora::test::UrlRecorder urls;
};

TEST_F(InstallerControllerTest, StartedShowsOneInstallingViewWithoutParent)
{
    emit installer->started();
    // The second signal must reuse the open view; a controller that made a view for each signal
    // would give a count of 2 below.
    emit installer->started();
    const auto views = downloadViews();
    ASSERT_EQ(views.size(), 1);
    DownloadView* view = views.front();
    EXPECT_EQ(view, controller.view());
    EXPECT_EQ(view->parent(), nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->form().titleLabel->text(), "Installing...");
    EXPECT_EQ(view->form().progressBar->value(), 100);
    EXPECT_TRUE(view->form().cancelButton->isVisible());
    EXPECT_FALSE(view->form().cancelButton->isEnabled());
    EXPECT_FALSE(view->form().actionButton->isVisible());
}

TEST_F(InstallerControllerTest, CompletedClosesTheView)
{
    emit installer->started();
    emit installer->completed();
    EXPECT_EQ(controller.view(), nullptr);
    EXPECT_TRUE(downloadViews().isEmpty());
}

TEST_F(InstallerControllerTest, ACancelledInstallationClosesTheViewWithoutABox)
{
    emit installer->started();
    bool boxShown = false;
    // Queued before the signal because the emit would not return while a modal box is open; the
    // timer would then fire inside the box's loop. Without a box it fires in processEvents() below
    // and finds no modal widget.
    QTimer::singleShot(0, [&] {
        // A box would hold the test in its loop: it goes once seen.
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            boxShown = true;
            box->reject();
        }
    });
    emit installer->failed(Installer::CancelError);
    QCoreApplication::processEvents();
    EXPECT_FALSE(boxShown);
    EXPECT_TRUE(downloadViews().isEmpty());
    EXPECT_TRUE(urls.opened.isEmpty());
}

// Answers the failure box with the button of that text; what it showed.
struct BoxSeen {
    QString text;
    QString informativeText;
    QStringList buttons;
    // Starts as true so that a box that never appeared cannot pass for one shown after the view
    // had closed.
    bool viewOpen = true;
};

// Works only for errors that open a modal box: the emit blocks in the box's event loop, the timer
// queued beforehand fires there, reads the box and clicks the answer, and the click lets the emit
// return with the result filled in.
BoxSeen failAndAnswer(Installer& installer, Installer::Error error, const QString& answer)
{
    BoxSeen seen;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no modal message box";
            return;
        }
        seen.text = box->text();
        seen.informativeText = box->informativeText();
        // Read while the box is still open, which shows that the view went before the box came and
        // not after it was answered.
        seen.viewOpen = !downloadViews().isEmpty();
        for (QAbstractButton* button : box->buttons()) {
            seen.buttons << button->text();
            if (button->text() == answer)
                button->click();
        }
    });
    emit installer.failed(error);
    return seen;
}

TEST_F(InstallerControllerTest, AFailedCopyOffersTheSite)
{
    emit installer->started();
    const BoxSeen seen = failAndAnswer(*installer, Installer::CopyDirectoryError, "View Site");
    EXPECT_EQ(seen.text, "Can't automatically update application!");
    EXPECT_EQ(seen.informativeText,
        "Please download and install it manually from our site or contact us via help@example.org.\n\nError 2");
    EXPECT_EQ(seen.buttons, (QStringList { "View Site", "Close" }));
    EXPECT_FALSE(seen.viewOpen);
    EXPECT_EQ(urls.opened, QList<QUrl> { QUrl("https://www.example.org/pixshrink") });
}

TEST_F(InstallerControllerTest, CloseOpensNothing)
{
    // No started() comes first, so this also covers a failure while there is no progress view to
    // close.
    const BoxSeen seen = failAndAnswer(*installer, Installer::ShellError, "Close");
    EXPECT_TRUE(seen.informativeText.endsWith("help@example.org.\n\nError 3"));
    EXPECT_TRUE(urls.opened.isEmpty());
}

TEST(InstallerController, TheProgressViewGoesWithTheController)
{
    const auto installer
        = QSharedPointer<Installer>::create(QSharedPointer<Parameters>::create(QStringList { "app" }), QString());
    {
        InstallerController controller(installer, QString(), QString());
        emit installer->started();
        EXPECT_EQ(downloadViews().size(), 1);
    }
    // No events are processed between the end of the block and this check, so the view has to be
    // destroyed with the controller itself; a deleteLater() would leave it in the list.
    EXPECT_TRUE(downloadViews().isEmpty());
    // The controller is gone: the installer's signals reach nobody.
    emit installer->started();
    EXPECT_TRUE(downloadViews().isEmpty());
}

// Saved where LUMORA_SCREENSHOT_DIR points (the X server run).
TEST(InstallerControllerScreenshot, InstallingView)
{
    const auto installer
        = QSharedPointer<Installer>::create(QSharedPointer<Parameters>::create(QStringList { "app" }), QString());
    InstallerController controller(installer, QString(), QString());
    emit installer->started();
    DownloadView* view = controller.view();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    QTest::qWait(100);
    const QImage image = view->grab().toImage();
    // Samples every second pixel of every second row, about a quarter of the image. A view that
    // was not painted would be one flat colour or a few, so more than 10 different colours show
    // that its contents were drawn.
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 10u);
    const QString folder = qEnvironmentVariable("LUMORA_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(image.save(folder + QStringLiteral("/installer-installing.png")));
    }
}

} // namespace

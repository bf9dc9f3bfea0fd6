// The download view: its form, its states with and without the cancel
// button, its buttons and Esc; screenshots of every state.
#include "softwareupdate/DownloadView.h"

#include "SignalCounter.h"
#include "ui_DownloadView.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <tuple>

namespace {

using lumora::test::SignalCounter;
using SoftwareUpdate::DownloadView;

// Gives a widget's place as row, column, row span and column span. A widget that is not a direct
// item of the grid gets index -1 from indexOf, and getItemPosition then writes nothing, so the
// four -1 start values come back and the comparison fails instead of reading unset numbers.
std::tuple<int, int, int, int> cellOf(QGridLayout* grid, QWidget* widget)
{
    int row = -1, column = -1, rowSpan = -1, columnSpan = -1;
    grid->getItemPosition(grid->indexOf(widget), &row, &column, &rowSpan, &columnSpan);
    return {row, column, rowSpan, columnSpan};
}

TEST(DownloadViewTest, TheFormAsLaidOut)
{
    // The flag allows the cancel button; it is the same flag the state tests run both ways.
    DownloadView view(true);
    const Ui::DownloadView& form = view.form();
    EXPECT_EQ(view.objectName(), "DownloadView");
    EXPECT_EQ(view.windowTitle(), "Software Update");
    EXPECT_EQ(view.minimumWidth(), 420);
    EXPECT_EQ(view.maximumWidth(), 420);
    EXPECT_EQ(view.height(), 108);
    // CustomizeWindowHint turns off the default title bar hints, so the close and help buttons
    // stay away only while nothing asks for them. The checks below pin both halves of that.
    EXPECT_TRUE(view.windowFlags() & Qt::CustomizeWindowHint);
    EXPECT_TRUE(view.windowFlags() & Qt::WindowTitleHint);
    EXPECT_FALSE(view.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(view.windowFlags() & Qt::WindowContextHelpButtonHint);

    EXPECT_EQ(form.gridLayout->horizontalSpacing(), 0);
    EXPECT_EQ(form.gridLayout->verticalSpacing(), 10);
    EXPECT_EQ(form.gridLayout->contentsMargins(), QMargins(24, 16, 20, 20));
    // The logo's widget takes column 0 across all three rows. Title and bar start at column 2 and
    // span four, ending at column 5, where the action button sits, so their right edges line up.
    EXPECT_EQ(cellOf(form.gridLayout, form.widget), std::make_tuple(0, 0, 3, 1));
    EXPECT_EQ(cellOf(form.gridLayout, form.titleLabel), std::make_tuple(0, 2, 1, 4));
    EXPECT_EQ(cellOf(form.gridLayout, form.progressBar), std::make_tuple(1, 2, 1, 4));
    EXPECT_EQ(cellOf(form.gridLayout, form.progressLabel), std::make_tuple(2, 2, 1, 1));
    EXPECT_EQ(cellOf(form.gridLayout, form.cancelButton), std::make_tuple(2, 4, 1, 1));
    EXPECT_EQ(cellOf(form.gridLayout, form.actionButton), std::make_tuple(2, 5, 1, 1));
    EXPECT_EQ(form.logoGap->sizeHint(), QSize(10, 5));
    EXPECT_EQ(form.buttonSpacer->sizeHint(), QSize(1, 10));
    EXPECT_EQ(form.logoSpacer->sizeHint(), QSize(20, 1));
    EXPECT_EQ(form.verticalLayout->contentsMargins(), QMargins(0, 2, 0, 0));
    EXPECT_EQ(form.verticalLayout->stretch(1), 1);

    EXPECT_EQ(form.widget->maximumWidth(), 60);
    EXPECT_EQ(form.logoLabel->minimumSize(), QSize(60, 60));
    EXPECT_TRUE(form.logoLabel->hasScaledContents());
    EXPECT_TRUE(form.logoLabel->text().isEmpty());
    EXPECT_EQ(form.titleLabel->textFormat(), Qt::PlainText);
    EXPECT_TRUE(form.titleLabel->wordWrap());
    EXPECT_EQ(form.titleLabel->font().weight(), 75);
    EXPECT_EQ(form.progressBar->minimum(), 0);
    EXPECT_EQ(form.progressBar->maximum(), 100);
    EXPECT_FALSE(form.progressBar->isTextVisible());
    EXPECT_EQ(form.progressLabel->minimumWidth(), 120);
    // isHidden asks whether the widget itself was hidden. isVisible would be false for every child
    // here, because the view is not shown.
    EXPECT_TRUE(form.progressLabel->isHidden());
    EXPECT_EQ(form.cancelButton->text(), "Cancel");
    // The spaces at both ends belong to the text and are compared with it.
    EXPECT_EQ(form.actionButton->text(), " Install and Relaunch ");
    EXPECT_TRUE(form.actionButton->isDefault());
}

// One row of the state table: the call that enters the state and what the widgets must show
// afterwards.
struct StateCase {
    // Becomes part of the generated test name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    std::function<void(DownloadView&)> enter;
    const char* title;
    int progress;
    const char* progressText; // nullptr: the label is hidden
    bool cancelInWorkingState; // follows the flag; false: hidden whatever the flag
    // Checked even where the button is hidden: the Ready row expects a hidden button that is still
    // enabled.
    bool cancelEnabled;
    bool actionShown;
};

// The parameter pairs a table row with the cancel flag, so each state is tested with and without
// the button.
class DownloadViewStateTest : public ::testing::TestWithParam<std::tuple<StateCase, bool>> {
};

TEST_P(DownloadViewStateTest, ShowsTheStateAsTabled)
{
    const StateCase& c = std::get<0>(GetParam());
    const bool cancelFlag = std::get<1>(GetParam());
    DownloadView view(cancelFlag);
    const Ui::DownloadView& form = view.form();
    // Start from another state, so that each state sets every widget itself.
    view.ready();
    // Leaves a progress text showing, so a state that expects no text has to hide the label
    // itself.
    view.downloading(10, 20);
    c.enter(view);

    EXPECT_EQ(form.titleLabel->text(), QString::fromUtf8(c.title));
    EXPECT_EQ(form.progressBar->value(), c.progress);
    EXPECT_EQ(form.progressLabel->isHidden(), c.progressText == nullptr);
    // A hidden label may keep old text, so the text is compared only where it is shown.
    if (c.progressText) {
        EXPECT_EQ(form.progressLabel->text(), QString::fromUtf8(c.progressText));
    }
    // Both must hold. With the flag false the button is hidden in every row; with it true, it is
    // still hidden in Ready.
    EXPECT_EQ(!form.cancelButton->isHidden(), c.cancelInWorkingState && cancelFlag);
    EXPECT_EQ(form.cancelButton->isEnabled(), c.cancelEnabled);
    EXPECT_EQ(!form.actionButton->isHidden(), c.actionShown);
    if (c.actionShown) {
        EXPECT_TRUE(form.actionButton->isDefault());
        EXPECT_EQ(form.actionButton->text(), " Install and Relaunch ");
    }
}

// The percentage is cut, not rounded: 2 of 3 is 66.67 and shows 66. Sizes count in steps of 1024,
// so 1048576 bytes read as 1 MB. A total of zero or less gives no percentage: the bar stays at 0
// and the label is hidden.
const StateCase stateCases[] = {
    {"Checking", [](DownloadView& v) { v.checking(); }, "Checking for update...", 100, nullptr, true, true, false},
    {"DownloadingHalf", [](DownloadView& v) { v.downloading(1048576, 2097152); }, "Downloading update...", 50,
        "1 MB of 2 MB", true, true, false},
    {"DownloadingWholeNumbers", [](DownloadView& v) { v.downloading(2, 3); }, "Downloading update...", 66,
        "2 b of 3 b", true, true, false},
    {"DownloadingNoTotal", [](DownloadView& v) { v.downloading(0, 0); }, "Downloading update...", 0, nullptr, true,
        true, false},
    {"DownloadingNegativeTotal", [](DownloadView& v) { v.downloading(5, -1); }, "Downloading update...", 0, nullptr,
        true, true, false},
    {"Extracting", [](DownloadView& v) { v.extracting(37); }, "Extracting...", 37, nullptr, true, true, false},
    {"Ready", [](DownloadView& v) { v.ready(); }, "Ready to Install", 100, nullptr, false, true, true},
    {"Installing", [](DownloadView& v) { v.installing(); }, "Installing...", 100, nullptr, true, false, false},
};

// Eight rows times two flag values make sixteen tests.
INSTANTIATE_TEST_SUITE_P(States, DownloadViewStateTest,
    ::testing::Combine(::testing::ValuesIn(stateCases), ::testing::Bool()),
    [](const ::testing::TestParamInfo<DownloadViewStateTest::ParamType>& info) {
        // The suffix keeps names apart: without it both runs of a row would share one name, which
        // GoogleTest rejects. An example is ReadyWithoutCancel.
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "WithCancel" : "WithoutCancel");
    });

// The table cannot show this, because its tests enter each state from downloading, where cancel is
// already enabled. Here the button starts out disabled by installing.
TEST(DownloadViewTest, AnInstallingViewEnablesCancelAgainInALaterState)
{
    DownloadView view(true);
    view.installing();
    view.checking();
    EXPECT_TRUE(view.form().cancelButton->isEnabled());
}

TEST(DownloadViewTest, TheActionButtonSelectsInstallOnce)
{
    DownloadView view(true);
    view.ready();
    SignalCounter install(&view, &DownloadView::installSelected);
    // Watches the other signal too, so a button wired to both would be caught.
    SignalCounter cancel(&view, &DownloadView::cancelSelected);
    QTest::mouseClick(view.form().actionButton, Qt::LeftButton);
    EXPECT_EQ(install.count, 1);
    EXPECT_EQ(cancel.count, 0);
}

TEST(DownloadViewTest, TheCancelButtonSelectsCancelOnce)
{
    DownloadView view(true);
    // A working state is needed first, since ready hides the cancel button.
    view.downloading(1, 2);
    SignalCounter install(&view, &DownloadView::installSelected);
    SignalCounter cancel(&view, &DownloadView::cancelSelected);
    QTest::mouseClick(view.form().cancelButton, Qt::LeftButton);
    EXPECT_EQ(install.count, 0);
    EXPECT_EQ(cancel.count, 1);
}

TEST(DownloadViewTest, EscBeforeAnyPressCancelsAndKeepsTheDialogOpen)
{
    DownloadView view(true);
    view.checking();
    view.show();
    SignalCounter cancel(&view, &DownloadView::cancelSelected);
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_EQ(cancel.count, 1);
    EXPECT_TRUE(view.isVisible());
    // Esc does not count as a press: a second one cancels again, unlike Esc after a button click.
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_EQ(cancel.count, 2);
    EXPECT_TRUE(view.isVisible());
    // A close request of the window system takes the same way.
    EXPECT_FALSE(view.close());
    EXPECT_EQ(cancel.count, 3);
    EXPECT_TRUE(view.isVisible());
}

TEST(DownloadViewTest, EscAfterAPressDoesNothing)
{
    for (const bool pressAction : {false, true}) {
        DownloadView view(true);
        view.ready();
        view.show();
        QTest::mouseClick(pressAction ? view.form().actionButton : view.form().cancelButton, Qt::LeftButton);
        // The counters are attached after the click, so the signal of the click itself is not
        // counted and zero means that nothing followed it.
        SignalCounter install(&view, &DownloadView::installSelected);
        SignalCounter cancel(&view, &DownloadView::cancelSelected);
        QTest::keyClick(&view, Qt::Key_Escape);
        // Calls the dialog's reject directly, so the silence does not depend on how the key is
        // handled.
        view.reject();
        EXPECT_EQ(cancel.count, 0) << pressAction;
        EXPECT_EQ(install.count, 0) << pressAction;
        EXPECT_TRUE(view.isVisible()) << pressAction;
    }
}

TEST(DownloadViewTest, WithoutTheMessageBoxIconTheLogoLabelKeepsTheFormsPixmap)
{
    // The expectation below holds only while this icon is absent, so a build that links it stops
    // here.
    ASSERT_FALSE(QFile::exists(QStringLiteral(":/image/messagebox-icon.png")));
    DownloadView view(true);
    // This program's application logo, linked into this test.
    ASSERT_TRUE(QFile::exists(QStringLiteral(":/image/application-logo.png")));
    // A label without a pixmap gives a null one, which the next check rules out before the images
    // are compared.
    const QPixmap pixmap = view.form().logoLabel->pixmap(Qt::ReturnByValue);
    ASSERT_FALSE(pixmap.isNull());
    EXPECT_EQ(pixmap.toImage(), QPixmap(QStringLiteral(":/image/application-logo.png")).toImage());
}

// Every state drawn; saved where LUMORA_SCREENSHOT_DIR points (the X server run).
TEST(DownloadViewTest, ScreenshotsOfEveryState)
{
    // Empty when the variable is unset; the states are then still drawn and checked, but nothing
    // is saved. The folder must already exist, as saving an image does not create it.
    const QString folder = qEnvironmentVariable("LUMORA_SCREENSHOT_DIR");
    const std::pair<const char*, std::function<void(DownloadView&)>> states[] = {
        {"checking", [](DownloadView& v) { v.checking(); }},
        {"downloading", [](DownloadView& v) { v.downloading(1048576, 2097152); }},
        {"extracting", [](DownloadView& v) { v.extracting(37); }},
        {"ready", [](DownloadView& v) { v.ready(); }},
        {"installing", [](DownloadView& v) { v.installing(); }},
    };
    for (const auto& state : states) {
        const char* const name = state.first;
        SCOPED_TRACE(name);
        // A failed assertion ends this row alone.
        [&] {
            DownloadView view(true);
            state.second(view);
            view.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
            QTest::qWait(100);
            const QImage image = view.grab().toImage();
            std::set<QRgb> colours;
            // Every second pixel in both directions, a quarter of the image, is enough to tell a
            // drawn view from a flat one.
            for (int y = 0; y < image.height(); y += 2)
                for (int x = 0; x < image.width(); x += 2)
                    colours.insert(image.pixel(x, y));
            // A view that painted nothing but its background would yield very few colours.
            EXPECT_GT(colours.size(), 10u);
            if (!folder.isEmpty()) {
                // The state's name fills the placeholder, as in download-view-ready.png. A failed
                // save fails the test but lets the remaining states run.
                EXPECT_TRUE(image.save(folder + QStringLiteral("/download-view-%1.png").arg(QLatin1String(name))));
            }
        }();
    }
}

} // namespace

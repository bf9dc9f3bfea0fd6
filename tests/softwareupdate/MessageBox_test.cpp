// The update message box: its buttons, roles, answers, look and width;
// screenshots with and without an action.
#include "softwareupdate/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

using SoftwareUpdate::showMessageBox;

// Runs check on the modal box once it is shown; check answers it.
int answer(const QString& actionTitle, const std::function<void(QMessageBox*)>& check,
    const QString& text = QStringLiteral("t"), const QString& informativeText = QStringLiteral("i"))
{
    // The timer has to be queued first because showMessageBox does not return until the box is
    // answered, so check runs inside the box's event loop. Capturing by reference is sound since
    // this frame outlives that loop. A check that leaves the box unanswered would keep the call
    // from returning.
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no modal message box";
            return;
        }
        seen = true;
        check(box);
    });
    const int result = showMessageBox(text, informativeText, actionTitle);
    // Fails the test when no box came up, as the expectations inside check would then have been
    // silently skipped.
    EXPECT_TRUE(seen);
    return result;
}

QStringList buttonTexts(QMessageBox* box)
{
    QStringList texts;
    for (QAbstractButton* button : box->buttons())
        texts << button->text();
    return texts;
}

TEST(MessageBoxTest, WithoutAnActionOneOkButtonIsDefaultAndEscape)
{
    // An empty action title selects the form with a single button. Comparing the whole list of
    // texts also proves that there is no second button, and the same button has to serve as both
    // default and escape, so Enter and Esc give the same answer.
    const int result = answer(QString(), [](QMessageBox* box) {
        EXPECT_EQ(box->windowTitle(), "Software Update");
        EXPECT_EQ(box->text(), "t");
        EXPECT_EQ(box->informativeText(), "i");
        EXPECT_EQ(box->icon(), QMessageBox::Information);
        EXPECT_EQ(buttonTexts(box), QStringList{"OK"});
        QAbstractButton* ok = box->buttons().value(0);
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(box->buttonRole(ok), QMessageBox::AcceptRole);
        EXPECT_EQ(box->defaultButton(), ok);
        EXPECT_EQ(box->escapeButton(), ok);
        EXPECT_GE(box->width(), 320);
        ok->click();
    });
    EXPECT_EQ(result, 0);
}

TEST(MessageBoxTest, EscWithoutAnActionAnswersOk)
{
    const int result = answer(QString(), [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_EQ(result, 0);
}

TEST(MessageBoxTest, WithAnActionTheActionIsDefaultAndCloseEscape)
{
    // A non-empty title adds a second button. The buttons are found through their default and
    // escape roles, not by position, so the test does not depend on the order in which the
    // platform lays them out. Clicking the action returns 0, the same value as OK in the box
    // without an action.
    const int result = answer(QStringLiteral("View Site"), [](QMessageBox* box) {
        ASSERT_EQ(box->buttons().size(), 2);
        QAbstractButton* action = box->defaultButton();
        QAbstractButton* close = box->escapeButton();
        ASSERT_NE(action, nullptr);
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(action->text(), "View Site");
        EXPECT_EQ(close->text(), "Close");
        EXPECT_EQ(box->buttonRole(action), QMessageBox::AcceptRole);
        EXPECT_EQ(box->buttonRole(close), QMessageBox::RejectRole);
        EXPECT_GE(box->width(), 320);
        action->click();
    });
    EXPECT_EQ(result, 0);
}

TEST(MessageBoxTest, CloseAndEscAnswerOne)
{
    // Clicking Close and pressing Esc must both return 1, which tells the caller that the action
    // was declined.
    EXPECT_EQ(answer(QStringLiteral("View Site"), [](QMessageBox* box) { box->escapeButton()->click(); }), 1);
    EXPECT_EQ(answer(QStringLiteral("View Site"), [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }),
        1);
}

TEST(MessageBoxTest, TheBoxIsCentredOnTheActiveWindow)
{
    QWidget window;
    window.setGeometry(100, 100, 800, 600);
    window.show();
    // The box is expected to take the active window as its parent, and activation is asynchronous,
    // so the test waits for it before opening the box.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    answer(QString(), [&window](QMessageBox* box) {
        EXPECT_EQ(box->parentWidget(), &window);
        const QPoint centre = box->frameGeometry().center();
        // Allows a few pixels for rounding and window frames: an offset of 2 across and 2 down
        // sums to 4 and passes, while 3 and 2 sums to 5 and fails.
        EXPECT_LE((centre - window.frameGeometry().center()).manhattanLength(), 4);
        box->buttons().value(0)->click();
    });
}

TEST(MessageBoxTest, WithoutTheRegisteredIconTheInformationIconShows)
{
    // Holds only in a test program that does not register the icon resource; with it present, the
    // fallback would not be what is tested.
    ASSERT_FALSE(QFile::exists(QStringLiteral(":/image/messagebox-icon.png")));
    answer(QString(), [](QMessageBox* box) {
        EXPECT_EQ(box->icon(), QMessageBox::Information);
        box->buttons().value(0)->click();
    });
}

// Opens the box through answer, checks that it painted something, and saves the picture if a
// folder is set. The answer itself is ignored.
void screenshot(const QString& text, const QString& informativeText, const QString& actionTitle, const QString& name)
{
    const auto shoot = [&name](QMessageBox* box) {
        // Grabbing waits until the window is exposed, then a little longer so that pending paint
        // events are handled.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        QTest::qWait(150);
        const QImage image = box->grab().toImage();
        std::set<QRgb> colours;
        // Samples every second pixel in both directions, about a quarter of the image. More than
        // 10 distinct colours shows that the box is not a blank or flat area.
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                colours.insert(image.pixel(x, y));
        EXPECT_GT(colours.size(), 10u) << name.toStdString();
        EXPECT_GE(image.width(), 320);
        // When the variable is unset or empty, nothing is written and the other checks still
        // count. The folder must already exist, because QImage::save does not create it.
        const QString folder = qEnvironmentVariable("LUMORA_SCREENSHOT_DIR");
        if (!folder.isEmpty()) {
            EXPECT_TRUE(image.save(folder + QLatin1Char('/') + name));
        }
        box->buttons().value(0)->click();
    };
    answer(actionTitle, shoot, text, informativeText);
}

TEST(MessageBoxTest, ScreenshotWithoutAction)
{
    screenshot(QStringLiteral("You're up to date!"),
        QStringLiteral("Vexa Pixshrink 1.5 is currently the newest version available."), QString(),
        QStringLiteral("message-box-ok.png"));
}

TEST(MessageBoxTest, ScreenshotWithAction)
{
    screenshot(QStringLiteral("This version of Vexa Pixshrink is no longer updated here."),
        QStringLiteral("Download the new version from the website."), QStringLiteral("View Site"),
        QStringLiteral("message-box-action.png"));
}

} // namespace

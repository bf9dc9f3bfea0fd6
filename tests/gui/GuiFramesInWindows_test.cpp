// The about box and the main window frame of the "lumora.gui" module opened
// as real windows by the window layer.
#include "gui/About.h"
#include "gui/Dialog.h"
#include "gui/MvvmModule.h"
#include "gui/QmlModule.h"
#include "gui/RegisterTypes.h"
#include "base/qml/QmlModule.h"

#include "WindowTestSupport.h"

#include <QGuiApplication>
#include <QKeySequence>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Stays outside the anonymous namespace: Q_INIT_RESOURCE declares the resource's init function in
// the enclosing scope, so inside a namespace it would name a function that does not exist and fail
// to link.
static void initGuiResources()
{
    Q_INIT_RESOURCE(base);
    Q_INIT_RESOURCE(gui);
}

namespace {

using Mvvm::Qml::Dialog;

// Before main makes the application object, as every program does.
const bool installed = (Base::Qml::registerModulePreRoutine(), Gui::registerTypesPreRoutine(),
    Gui::Qml::registerModulePreRoutine(), Mvvm::Qml::registerModulePreRoutine(), true);

const QString aboutUrl = QStringLiteral("qrc:/gui/qml/lumora/gui/About.qml");
const QString frameUrl = QStringLiteral("qrc:/dialogtest/AppWindowFixture.qml");

struct KeyPress {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // Only used in trace messages; the press itself needs just the key and the modifiers.
    std::string name;
};

// Takes the first key combination of the sequence, which Qt packs into one int with the modifiers
// in the high bits. Ctrl+W is 0x04000057: masking the modifiers out leaves 0x57, Key_W, and
// keeping only them leaves 0x04000000, ControlModifier.
KeyPress keyOf(const QKeySequence& sequence)
{
    const int combined = sequence[0];
    return {Qt::Key(combined & ~Qt::KeyboardModifierMask), Qt::KeyboardModifiers(combined & Qt::KeyboardModifierMask),
        sequence.toString().toStdString()};
}

// Through the platform input path, so shortcuts see the key first.
void press(QWindow* window, const KeyPress& key)
{
    QTest::keyClick(window, key.key, key.modifiers);
}

// What happened to the modal view a driver acted on.
struct ModalRun {
    QString title;
    bool acted = false;
    bool forcedClose = false;
    // Null until the driver acts, so tests assert it before they read the count.
    std::unique_ptr<QSignalSpy> closeRequests;
};

// Once a modal view shows and has the focus, records its title and calls act;
// closes it itself after timeoutMs (marked forcedClose). Set up before the
// call that opens the view.
std::shared_ptr<ModalRun> whenModalView(std::function<void(QQuickView*)> act, int timeoutMs = 5000)
{
    // Shared between the caller and the timer's lambda, because the lambda fills it in while the
    // caller is still inside the call that opens the view.
    auto run = std::make_shared<ModalRun>();
    auto* poll = new QTimer();
    auto waited = std::make_shared<int>(0);
    constexpr int stepMs = 10;
    QObject::connect(poll, &QTimer::timeout, [poll, run, waited, act, timeoutMs] {
        *waited += stepMs;
        auto* view = qobject_cast<QQuickView*>(QGuiApplication::modalWindow());
        const bool open = view && view->isVisible();
        // The time limit also holds after act has run, which is how a view that ignores its key
        // gets closed. Otherwise polling ends on the first tick after the view has gone. Time is
        // counted in ticks of 10, so a limit of 500 is passed at 510.
        if (*waited > timeoutMs || (run->acted && !open)) {
            poll->stop();
            // Deleting the timer directly would destroy the lambda that is still running, so
            // deletion waits for the event loop.
            poll->deleteLater();
            // Still open here means the limit ran out; a view that closed by itself leaves
            // forcedClose false.
            if (open) {
                run->forcedClose = true;
                view->close();
            }
            return;
        }
        if (!open || run->acted)
            return;
        // Keys go to the focused window, so act waits until the view has the focus. Activation may
        // take effect later, hence the retry on the next tick.
        if (QGuiApplication::focusWindow() != view) {
            view->requestActivate();
            return;
        }
        // Copied now, since the view may be gone when the test looks at the run.
        run->title = view->title();
        // The spy must exist before act, or a close request raised by the key press would be
        // missed. The signal is given as a string because it is looked up at run time on the root
        // object.
        run->closeRequests = std::make_unique<QSignalSpy>(view->rootObject(), SIGNAL(dialogCloseRequested()));
        // Set before act, so that a tick arriving while act handles events cannot act a second
        // time.
        run->acted = true;
        act(view);
    });
    poll->start(stepMs);
    return run;
}

class GuiFramesInWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        initGuiResources();
        lumora::test::useTemporarySettings();
        // The about box title is expected to contain this name.
        QCoreApplication::setApplicationName(QStringLiteral("Pixshrink"));
        // The tests close their last window again and again; without this Qt would quit the
        // application and end later event loops.
        QApplication::setQuitOnLastWindowClosed(false);
        Dialog::addImportPath(QStringLiteral("qrc:/base/qml"));
        Dialog::addImportPath(QStringLiteral("qrc:/gui/qml"));
        dialog = Dialog::create(QDir::tempPath(), QString());
    }

    void TearDown() override
    {
        dialog.reset();
        // The application name is process-wide, so it is put back for the tests that follow.
        QCoreApplication::setApplicationName(QStringLiteral("WindowTest"));
    }

    // Null for no window as well as for several, so one null check in the caller covers both.
    QQuickView* onlyWindow() const
    {
        const auto windows = dialog->windows();
        return windows.size() == 1 ? windows.constFirst() : nullptr;
    }

    std::unique_ptr<Dialog> dialog;
};

// Opens the about box as an application-modal dialog, from C++ or from QML.
struct AboutOpening {
    const char* name;
    std::function<int(Dialog&)> open;
};

std::vector<AboutOpening> aboutOpenings()
{
    return {
        {"native call",
            [](Dialog& dialog) {
                return dialog.showDialog(aboutUrl, QVariant::fromValue(Gui::About{}), Dialog::ApplicationModalDialog);
            }},
        {"from QML",
            [](Dialog& dialog) {
                // The floating launcher does not block: the call returns with its window open, and
                // that window is then found in the layer's list.
                dialog.showDialog(QStringLiteral("qrc:/dialogtest/AboutLauncher.qml"),
                    QVariant::fromValue(Gui::About{}), Dialog::FloatingDialog);
                QQuickView* launcher = dialog.windows().value(0);
                // Differs from the 0 the test expects, so a launcher that did not open shows up as
                // a failed comparison.
                if (!launcher)
                    return -100;
                // Runs directly on this thread, so launch has finished by the time its result is
                // read.
                QMetaObject::invokeMethod(launcher->rootObject(), "launch");
                const int result = launcher->rootObject()->property("result").toInt();
                // Closed only after the result is read, and needed because the test waits for the
                // window list to become empty.
                launcher->close();
                return result;
            }},
    };
}

TEST_F(GuiFramesInWindows, AboutBoxClosesOnEscapeAndTheCloseShortcut)
{
    std::vector<KeyPress> keys{{Qt::Key_Escape, Qt::NoModifier, "Escape"}};
    for (const QKeySequence& binding : QKeySequence::keyBindings(QKeySequence::Close))
        keys.push_back(keyOf(binding));
    // Makes sure the platform has at least one Close binding, as Escape alone would leave the
    // shortcut untested.
    ASSERT_GE(keys.size(), 2u);

    for (const auto& opening : aboutOpenings()) {
        for (const auto& key : keys) {
            SCOPED_TRACE(std::string(opening.name) + ", " + key.name);
            // The driver has to be in place first: opening the modal box does not return until the
            // box is closed.
            auto run = whenModalView([key](QQuickView* view) { press(view, key); });
            EXPECT_EQ(opening.open(*dialog), 0);
            EXPECT_TRUE(run->acted);
            EXPECT_FALSE(run->forcedClose);
            EXPECT_EQ(run->title, QStringLiteral("About Pixshrink"));
            // The about box itself asks once; the layer does the closing.
            ASSERT_TRUE(run->closeRequests);
            EXPECT_EQ(run->closeRequests->count(), 1);
            // The list may empty a little later than the call returns. The next round must start
            // without windows, since the QML opening takes the first one in the list as its
            // launcher.
            EXPECT_TRUE(QTest::qWaitFor([this] { return dialog->windows().isEmpty(); }, 5000));
        }
    }
}

TEST_F(GuiFramesInWindows, AboutBoxIgnoresOtherKeys)
{
    // The box is expected to stay open, so the whole limit is always spent; 500 keeps that short.
    // A forced close with no close request shows that the key did nothing.
    auto run = whenModalView([](QQuickView* view) { press(view, {Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier, ""}); },
        500);
    EXPECT_EQ(dialog->showDialog(aboutUrl, QVariant::fromValue(Gui::About{}), Dialog::ApplicationModalDialog), 0);
    EXPECT_TRUE(run->acted);
    EXPECT_TRUE(run->forcedClose);
    ASSERT_TRUE(run->closeRequests);
    EXPECT_EQ(run->closeRequests->count(), 0);
}

// Gives null for a null object, a missing property or a value of another type, so lookups can be
// chained and checked once at the end.
QQuickItem* itemProperty(QObject* object, const char* name)
{
    return object ? object->property(name).value<QQuickItem*>() : nullptr;
}

QObject* objectProperty(QObject* object, const char* name)
{
    return object ? object->property(name).value<QObject*>() : nullptr;
}

// Opens the frame fixture as a main window and waits until it is active, because key presses and
// shortcuts need the focus. A fatal failure in SetUp keeps the test body from running, so the
// tests use view and root without checking them.
class FrameWindow : public GuiFramesInWindows {
protected:
    void SetUp() override
    {
        GuiFramesInWindows::SetUp();
        dialog->showDialog(frameUrl, nullptr, Dialog::MainWindow);
        view = onlyWindow();
        ASSERT_NE(view, nullptr);
        root = qobject_cast<QQuickItem*>(view->rootObject());
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
        view->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view));
    }

    // Neither pointer is owned here; both are valid only while the window is open.
    QQuickView* view = nullptr;
    QQuickItem* root = nullptr;
};

TEST_F(FrameWindow, ActsOnTheWindowTheLayerGives)
{
    EXPECT_EQ(objectProperty(root, "windowContextObject"), view);
    EXPECT_EQ(view->title(), QStringLiteral("Frame"));
}

TEST_F(FrameWindow, PlacesMenuBarToolBarContentAndStatusBar)
{
    QObject* menuBar = objectProperty(root, "menuBar");
    QQuickItem* bar = itemProperty(menuBar, "__contentItem");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(root->state(), QStringLiteral("hasMenuBar"));
    EXPECT_EQ(objectProperty(menuBar, "__parentWindow"), view);
    EXPECT_TRUE(bar->isVisible());
    // With a bar of no height the offsets below could match without showing that anything makes
    // room for it.
    ASSERT_GT(bar->height(), 0);

    QQuickItem* toolBar = itemProperty(root, "toolBarItem");
    QQuickItem* content = itemProperty(root, "contentItem");
    QQuickItem* statusBar = itemProperty(root, "statusBarItem");
    ASSERT_TRUE(toolBar && content && statusBar);

    // Runs at the opening size and again after a resize, so the layout must follow the window.
    // With a bar 24 high at 520x380, the content starts at 24 + 30 = 54 and is 380 - 24 - 30 - 20
    // = 306 high, ending at 360 where the status bar begins.
    for (const QSize size : {view->size(), QSize(520, 380)}) {
        SCOPED_TRACE(size.width());
        view->resize(size);
        // The root item takes the new size some time after resize, so positions are read only once
        // it has.
        ASSERT_TRUE(QTest::qWaitFor([&] { return root->width() == size.width() && root->height() == size.height(); }));
        const qreal barHeight = bar->height();
        EXPECT_EQ(bar->mapToItem(root, QPointF()), QPointF(0, 0));
        EXPECT_EQ(bar->width(), size.width());
        EXPECT_EQ(toolBar->mapToItem(root, QPointF()), QPointF(0, barHeight));
        EXPECT_EQ(content->mapToItem(root, QPointF()), QPointF(0, barHeight + 30));
        EXPECT_EQ(content->width(), size.width());
        EXPECT_EQ(content->height(), size.height() - barHeight - 30 - 20);
        EXPECT_EQ(statusBar->mapToItem(root, QPointF()), QPointF(0, size.height() - 20));
    }

    // The bar is drawn inside the frame (the Xvfb rendering test looks at its pixels).
    QQuickItem* ancestor = bar->parentItem();
    // Ends at root, or at null when the bar lies outside the frame, which the comparison below
    // then reports.
    while (ancestor && ancestor != root)
        ancestor = ancestor->parentItem();
    EXPECT_EQ(ancestor, root);
    EXPECT_EQ(bar->window(), view);
}

TEST_F(FrameWindow, MenuShortcutsFollowNativeShortcut)
{
    QObject* openItem = objectProperty(root, "openItem");
    QObject* nestedItem = objectProperty(root, "nestedItem");
    ASSERT_TRUE(openItem && nestedItem);
    EXPECT_EQ(openItem->property("shortcut").toString(), QStringLiteral("Ctrl+O"));
    EXPECT_EQ(nestedItem->property("shortcut").toString(), QStringLiteral("Ctrl+Shift+R"));

    press(view, {Qt::Key_O, Qt::ControlModifier, "Ctrl+O"});
    EXPECT_EQ(root->property("opened").toInt(), 1);

    // The native shortcut replaces the first one rather than adding to it: of the next two presses
    // only Ctrl+K may count, taking opened from 1 to 2. It would reach 3 if Ctrl+O still worked.
    openItem->setProperty("nativeShortcut", QStringLiteral("Ctrl+K"));
    EXPECT_EQ(openItem->property("shortcut").toString(), QStringLiteral("Ctrl+K"));
    press(view, {Qt::Key_O, Qt::ControlModifier, "Ctrl+O"});
    press(view, {Qt::Key_K, Qt::ControlModifier, "Ctrl+K"});
    EXPECT_EQ(root->property("opened").toInt(), 2);
}

TEST_F(FrameWindow, FullScreenKeyTogglesTheWindow)
{
    const auto bindings = QKeySequence::keyBindings(QKeySequence::FullScreen);
    if (bindings.isEmpty())
        GTEST_SKIP() << "the platform has no full-screen key";
    const KeyPress key = keyOf(bindings.constFirst());
    SCOPED_TRACE(key.name);
    ASSERT_EQ(view->visibility(), QWindow::Windowed);
    press(view, key);
    // The window system changes the state asynchronously. The second press must wait for full
    // screen, as the toggle depends on the state the window is in.
    EXPECT_TRUE(QTest::qWaitFor([this] { return view->visibility() == QWindow::FullScreen; }, 5000));
    press(view, key);
    EXPECT_TRUE(QTest::qWaitFor([this] { return view->visibility() == QWindow::Windowed; }, 5000));
}

TEST_F(FrameWindow, WindowMenuIsHiddenAndZoomActsOnTheWindow)
{
    QObject* windowMenu = objectProperty(root, "windowMenu");
    ASSERT_NE(windowMenu, nullptr);
    EXPECT_FALSE(windowMenu->property("visible").toBool());

    QObject* zoom = objectProperty(root, "zoomAction");
    ASSERT_NE(zoom, nullptr);
    EXPECT_TRUE(zoom->property("enabled").toBool());
    // The same action maximizes a normal window and restores a maximized one, so each trigger is
    // followed by a wait for the new state.
    QMetaObject::invokeMethod(zoom, "trigger");
    EXPECT_TRUE(QTest::qWaitFor([this] { return view->visibility() == QWindow::Maximized; }, 5000));
    QMetaObject::invokeMethod(zoom, "trigger");
    EXPECT_TRUE(QTest::qWaitFor([this] { return view->visibility() == QWindow::Windowed; }, 5000));
}

} // namespace

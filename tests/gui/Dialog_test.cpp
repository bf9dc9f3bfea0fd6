/*
 * Opens QML documents as windows through Mvvm::Qml::Dialog and checks the windows, the stored
 * settings and whether the application quits. A typical test creates one Dialog, calls showDialog
 * and acts on the QQuickView found in windows(). A modal call returns only after its window has
 * closed, so whatever is done to that window is queued beforehand or done by the document itself.
 * The rectangle, import paths and context components are reached through static functions and the
 * session-end flag lasts for the process, so one test can affect those after it.
 */
#include "gui/Dialog.h"

#include "gui/DialogCallbacks.h"
#include "gui/DialogNativeEventFilter.h"
#include "base/qml/ImageProvider.h"

#include "LogCapture.h"
#include "LoopbackServer.h"
#include "TempDir.h"
#include "WindowTestSupport.h"

#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQuickItem>
#include <QScreen>
#include <QTcpServer>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

using Mvvm::Qml::Dialog;

// Its root opens at 320 x 240, and the stored rectangle cases treat 200 x 150 as its minimum size.
// allowClose sets its answer to a close, and closeQuestions counts how often it was asked.
const QString mainUrl = QStringLiteral("qrc:/dialogtest/MainFixture.qml");
const QString fixedMainUrl = QStringLiteral("qrc:/dialogtest/FixedMain.qml");
// Its root is 200 x 100 and sets no minimum size. Some tests open it as the main window: the type
// passed to showDialog decides that, not the document.
const QString floatingUrl = QStringLiteral("qrc:/dialogtest/Floating.qml");

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The path is kept because one test reads the raw bytes of the settings file instead of
        // going through QSettings.
        iniPath = lumora::test::useTemporarySettings();
        // Qt would otherwise quit by itself when the last window closes, and the tests could not
        // tell that from a quit made by the Dialog.
        QApplication::setQuitOnLastWindowClosed(false);
    }

    // docs is the folder the Dialog falls back to for each file dialog folder that has no stored
    // value.
    std::unique_ptr<Dialog> makeDialog() { return Dialog::create(docs, QString()); }

    // Call this before the main window opens. The sync writes the value out at once, so the
    // settings object the Dialog uses finds it.
    static void storeMainWindowRect(const QRect& rect)
    {
        QSettings settings;
        settings.setValue(QStringLiteral("Dialog/mainWindowRect"), rect);
        settings.sync();
    }

    // Gives null for no window as well as for two or more, so the callers' null check also proves
    // that exactly one window is open.
    static QQuickView* onlyWindow(const Dialog& dialog)
    {
        const auto windows = dialog.windows();
        return windows.size() == 1 ? windows.constFirst() : nullptr;
    }

    // The area of all screens joined together. Centring is measured against the primary screen
    // alone, so the two differ as soon as there is a second screen.
    static QRect desktop() { return QGuiApplication::primaryScreen()->virtualGeometry(); }

    QString iniPath;
    QString docs = QDir::tempPath();
};

TEST_F(DialogTest, FirstStartCentresTheMainWindowOnThePrimaryScreen)
{
    auto dialog = makeDialog();
    dialog->showDialog(mainUrl, nullptr, Dialog::MainWindow);
    QQuickView* view = onlyWindow(*dialog);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->size(), QSize(320, 240));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The tolerance of one pixel covers the rounding of an odd remainder: on a screen 1367 wide,
    // (1367 - 320) / 2 is 523.5, which the integer division here makes 523.
    EXPECT_NEAR(view->x(), screen.x() + (screen.width() - 320) / 2, 1);
    EXPECT_NEAR(view->y(), screen.y() + (screen.height() - 240) / 2, 1);
    EXPECT_EQ(view->title(), QStringLiteral("Main fixture"));
    EXPECT_EQ(view->property("dialogType").toInt(), Dialog::MainWindow);
}

struct StoredRectCase {
    const char* name;
    QRect stored;
    bool centred;
    QPoint expectedPosition; // when not centred
};

TEST_F(DialogTest, StoredMainWindowRectIsCentredOrKeptOnTheDesktop)
{
    const QRect desk = desktop();
    // A rectangle that sticks out is moved, not shrunk, to 5 pixels inside the edge it crossed. On
    // a desktop of 800 x 600 at the origin, bottom() is 599, so the left and bottom case stores
    // (-50, 579) and expects (5, 600 - 200 - 5) = (5, 395). The right and top case stores (699,
    // -70) and expects (800 - 300 - 5, 5) = (495, 5). One larger than the desktop keeps its size
    // and goes to the left and top margins.
    const StoredRectCase cases[] = {
        {"narrower than the minimum width", QRect(40, 40, 150, 300), true, {}},
        {"lower than the minimum height", QRect(40, 40, 300, 120), true, {}},
        {"inside the desktop", QRect(40, 30, 300, 200), false, QPoint(40, 30)},
        {"exactly the minimum width", QRect(40, 30, 200, 300), false, QPoint(40, 30)},
        {"exactly the minimum height", QRect(40, 30, 300, 150), false, QPoint(40, 30)},
        {"partly off the left and bottom", QRect(desk.x() - 50, desk.bottom() - 20, 300, 200), false,
            QPoint(desk.x() + 5, desk.y() + desk.height() - 200 - 5)},
        {"partly off the right and top", QRect(desk.right() - 100, desk.y() - 70, 300, 200), false,
            QPoint(desk.x() + desk.width() - 300 - 5, desk.y() + 5)},
        {"larger than the desktop", QRect(30, 30, desk.width() + 100, desk.height() + 100), false,
            QPoint(desk.x() + 5, desk.y() + 5)},
    };
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storeMainWindowRect(c.stored);
        auto dialog = makeDialog();
        dialog->showDialog(mainUrl, nullptr, Dialog::MainWindow);
        QQuickView* view = onlyWindow(*dialog);
        ASSERT_NE(view, nullptr);
        if (c.centred) {
            EXPECT_EQ(view->size(), QSize(320, 240));
            EXPECT_NEAR(view->x(), screen.x() + (screen.width() - 320) / 2, 1);
            EXPECT_NEAR(view->y(), screen.y() + (screen.height() - 240) / 2, 1);
        } else {
            EXPECT_EQ(view->position(), c.expectedPosition);
            EXPECT_EQ(view->size(), c.stored.size());
            // The Dialog reports the rectangle after the move, not the one that was read from the
            // settings.
            EXPECT_EQ(Dialog::mainWindowRect(), QRect(c.expectedPosition, c.stored.size()));
        }
        // Done while the dialog still lives, so that this round's rectangle is not carried into
        // the next one.
        Dialog::setMainWindowRect(QRect());
    }
}

// A stored rectangle without area is not applied even where the root sets no
// minimum size: the window opens centred at the size its root gives.
TEST_F(DialogTest, AStoredRectangleWithoutAreaIsNotApplied)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // None of these is null to QRect, which calls a rectangle null only when width and height are
    // both zero. A check with isNull() alone would let all three through.
    const QRect cases[] = {QRect(40, 30, 0, 200), QRect(40, 30, 300, 0), QRect(40, 30, -300, 200)};
    for (const QRect& stored : cases) {
        SCOPED_TRACE(stored.width());
        SCOPED_TRACE(stored.height());
        storeMainWindowRect(stored);
        auto dialog = makeDialog();
        dialog->showDialog(floatingUrl, nullptr, Dialog::MainWindow);
        QQuickView* view = onlyWindow(*dialog);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->size(), QSize(200, 100));
        EXPECT_NEAR(view->x(), screen.x() + (screen.width() - 200) / 2, 1);
        EXPECT_NEAR(view->y(), screen.y() + (screen.height() - 100) / 2, 1);
        Dialog::setMainWindowRect(QRect());
    }
}

TEST_F(DialogTest, ClosingTheMainWindowStoresItsRectangleAndQuits)
{
    auto dialog = makeDialog();
    dialog->showDialog(mainUrl, nullptr, Dialog::MainWindow);
    QQuickView* view = onlyWindow(*dialog);
    ASSERT_NE(view, nullptr);
    view->setGeometry(QRect(60, 50, 330, 260));
    const QRect closedAt = view->geometry();

    // The rectangle has to be taken during the close, because the window leaves the Dialog's list
    // and is gone soon afterwards.
    EXPECT_TRUE(lumora::test::quitsWhile([view] { view->close(); }));
    EXPECT_EQ(Dialog::mainWindowRect(), closedAt);
    // The removal may come after the close has returned, so the event loop is run until the list
    // is empty.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->windows().isEmpty(); }, 5000));

    // The file is read only after the Dialog has ended, when its settings must have been written.
    dialog.reset();
    const QByteArray ini = lumora::test::readFileBytes(iniPath);
    // Pins the text in the file itself. Reading back through QSettings, as the next line does,
    // would also succeed if the value were stored in another form, which settings files already on
    // disk would not match.
    EXPECT_TRUE(ini.contains("mainWindowRect=@Rect(60 50 330 260)")) << ini.toStdString();
    EXPECT_EQ(QSettings().value(QStringLiteral("Dialog/mainWindowRect")).toRect(), closedAt);
}

TEST_F(DialogTest, ClosingANonResizableMainWindowLeavesTheStoredRectangle)
{
    const QRect stored(70, 80, 300, 200);
    storeMainWindowRect(stored);
    auto dialog = makeDialog();
    dialog->showDialog(fixedMainUrl, nullptr, Dialog::MainWindow);
    QQuickView* view = onlyWindow(*dialog);
    ASSERT_NE(view, nullptr);
    // Moves the window away from the stored place, so that a rectangle wrongly taken at the close
    // would differ from the stored one.
    view->setPosition(200, 150);

    EXPECT_TRUE(lumora::test::quitsWhile([view] { view->close(); }));
    // Nothing was remembered for this window, and ending the Dialog with a null rectangle must
    // leave the earlier value in the settings as it was.
    EXPECT_TRUE(Dialog::mainWindowRect().isNull());
    dialog.reset();
    EXPECT_EQ(QSettings().value(QStringLiteral("Dialog/mainWindowRect")).toRect(), stored);
}

TEST_F(DialogTest, RefusedCloseKeepsTheWindowWithoutQuitting)
{
    auto dialog = makeDialog();
    dialog->showDialog(mainUrl, nullptr, Dialog::MainWindow);
    QQuickView* view = onlyWindow(*dialog);
    ASSERT_NE(view, nullptr);
    view->rootObject()->setProperty("allowClose", false);

    // The refusal is given within the close: once the question was asked,
    // nothing left could quit.
    EXPECT_EQ(lumora::test::runUntilSettled([view] { view->close(); },
        [view] { return view->rootObject()->property("closeQuestions").toInt() == 1; }),
        lumora::test::LoopEnd::settled);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(dialog->windows().size(), 1);
    // Exactly one question: a close that asked twice could show the user the same prompt twice.
    EXPECT_EQ(view->rootObject()->property("closeQuestions").toInt(), 1);
    // The rectangle is taken only by a close that goes through, so a refused one leaves it null.
    EXPECT_TRUE(Dialog::mainWindowRect().isNull());
}

TEST_F(DialogTest, RefusedCloseOfAFloatingWindowShowsTheHiddenMainWindow)
{
    auto dialog = makeDialog();
    // The last argument creates the window without showing it, yet it is already listed in
    // windows().
    dialog->showDialog(mainUrl, nullptr, Dialog::MainWindow, nullptr, true);
    ASSERT_EQ(dialog->windows().size(), 1);
    QQuickView* mainView = dialog->windows().constFirst();
    EXPECT_FALSE(mainView->isVisible());

    dialog->showDialog(floatingUrl, nullptr, Dialog::FloatingDialog);
    ASSERT_EQ(dialog->windows().size(), 2);
    // Windows are listed in the order they were opened, so the main window is at 0 and this one at
    // 1.
    QQuickView* floating = dialog->windows().at(1);
    floating->rootObject()->setProperty("allowClose", false);
    floating->close();

    // No events are processed between the close and these checks: the refusal and the showing of
    // the main window both happen within close().
    EXPECT_TRUE(floating->isVisible());
    EXPECT_TRUE(mainView->isVisible());
}

TEST_F(DialogTest, QuitApplicationWithoutAMainWindowQuits)
{
    auto dialog = makeDialog();
    dialog->showDialog(floatingUrl, nullptr, Dialog::FloatingDialog);
    // The floating window is still open here. Without a main window there is nobody to ask, and
    // the application quits regardless.
    EXPECT_TRUE(lumora::test::quitsWhile([&dialog] { dialog->quitApplication(); }));
}

TEST_F(DialogTest, QuitApplicationAsksTheMainWindow)
{
    auto dialog = makeDialog();
    dialog->showDialog(mainUrl, nullptr, Dialog::MainWindow);
    QQuickView* view = onlyWindow(*dialog);
    ASSERT_NE(view, nullptr);
    view->rootObject()->setProperty("allowClose", false);
    // The quit goes through the close question of the main window. Settling means that the
    // question was asked once and the application did not quit.
    EXPECT_EQ(lumora::test::runUntilSettled([&dialog] { dialog->quitApplication(); },
        [view] { return view->rootObject()->property("closeQuestions").toInt() == 1; }),
        lumora::test::LoopEnd::settled);
    // The same window is asked again and now agrees, so a refused quit leaves nothing behind that
    // would block a later one.
    view->rootObject()->setProperty("allowClose", true);
    EXPECT_TRUE(lumora::test::quitsWhile([&dialog] { dialog->quitApplication(); }));
}

TEST_F(DialogTest, ShowMainWindowShowsOnlyTheMainWindow)
{
    auto dialog = makeDialog();
    dialog->showDialog(floatingUrl, nullptr, Dialog::FloatingDialog, nullptr, true);
    // With no main window this call has nothing to show, and it must not show the hidden floating
    // window in its place.
    dialog->showMainWindow();
    ASSERT_EQ(dialog->windows().size(), 1);
    EXPECT_FALSE(dialog->windows().constFirst()->isVisible());

    dialog->showDialog(mainUrl, nullptr, Dialog::MainWindow, nullptr, true);
    QQuickView* mainView = dialog->windows().at(1);
    EXPECT_FALSE(mainView->isVisible());
    dialog->showMainWindow();
    EXPECT_TRUE(mainView->isVisible());
}

TEST_F(DialogTest, ModalDialogReturnsTheResultSetWhileClosing)
{
    auto dialog = makeDialog();
    // The call blocks until the modal window has closed, then returns the result the document set.
    // Both documents close themselves, as nothing else here could end the wait. A document that
    // sets no result gives 0.
    EXPECT_EQ(dialog->showDialog(QStringLiteral("qrc:/dialogtest/ModalWithResult.qml"), nullptr,
                  Dialog::ApplicationModalDialog),
        7);
    EXPECT_EQ(dialog->showDialog(QStringLiteral("qrc:/dialogtest/ModalWithoutResult.qml"), nullptr,
                  Dialog::WindowModalDialog),
        0);
    EXPECT_TRUE(dialog->windows().isEmpty());
    // The queued close of the modal windows finds nothing to remove.
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog->windows().isEmpty());
}

TEST_F(DialogTest, HiddenFloatingWindowIsDeleted)
{
    auto dialog = makeDialog();
    EXPECT_EQ(dialog->showDialog(floatingUrl, nullptr, Dialog::FloatingDialog), 0);
    // A QPointer turns null when the view is destroyed, which lets the test see the deletion
    // without touching a dead object.
    QPointer<QQuickView> view = onlyWindow(*dialog);
    ASSERT_TRUE(view);
    // The main window carries this property, as the first test checks; a floating window must not
    // have it.
    EXPECT_FALSE(view->property("dialogType").isValid());
    // Hiding is enough: the window is neither closed nor deleted by the test, and the Dialog must
    // still get rid of it.
    view->hide();
    EXPECT_TRUE(QTest::qWaitFor([&view] { return view.isNull(); }, 5000));
    EXPECT_TRUE(dialog->windows().isEmpty());
}

TEST_F(DialogTest, DialogCloseRequestedClosesTheWindow)
{
    auto dialog = makeDialog();
    dialog->showDialog(floatingUrl, nullptr, Dialog::FloatingDialog);
    QPointer<QQuickView> view = onlyWindow(*dialog);
    ASSERT_TRUE(view);
    // Raised on the root by its name, as the document itself would do. The deletion follows
    // through the event loop, hence the wait.
    QMetaObject::invokeMethod(view->rootObject(), "dialogCloseRequested");
    EXPECT_TRUE(QTest::qWaitFor([&view] { return view.isNull(); }, 5000));
}

TEST_F(DialogTest, CloseShortcutsCloseTheWindow)
{
    const auto bindings = QKeySequence::keyBindings(QKeySequence::Close);
    // The bindings depend on the platform. An empty list would let the loop pass without testing
    // anything.
    ASSERT_FALSE(bindings.isEmpty());
    auto dialog = makeDialog();
    for (const QKeySequence& binding : bindings) {
        SCOPED_TRACE(binding.toString().toStdString());
        dialog->showDialog(floatingUrl, nullptr, Dialog::FloatingDialog);
        QPointer<QQuickView> view = onlyWindow(*dialog);
        ASSERT_TRUE(view);
        // Key and modifiers share one integer and have to be split for the event. Ctrl+W is
        // 0x04000057: the mask leaves 0x57 as the key and 0x04000000 as the modifier.
        const int combined = binding[0];
        QKeyEvent press(QEvent::KeyPress, combined & ~Qt::KeyboardModifierMask,
            Qt::KeyboardModifiers(combined & Qt::KeyboardModifierMask));
        // Sent straight to the view, so the test does not depend on the window having the keyboard
        // focus.
        QCoreApplication::sendEvent(view, &press);
        EXPECT_TRUE(QTest::qWaitFor([&view] { return view.isNull(); }, 5000));
    }
}

TEST_F(DialogTest, TitleAndSizeFollowTheRoot)
{
    auto dialog = makeDialog();
    dialog->showDialog(floatingUrl, nullptr, Dialog::FloatingDialog);
    QQuickView* view = onlyWindow(*dialog);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->title(), QStringLiteral("Floating"));
    // Title and size are followed for as long as the window is open, not just read when it loads.
    // The checks come without an event loop, so the change must arrive at once.
    view->rootObject()->setProperty("dialogTitle", QStringLiteral("Renamed"));
    EXPECT_EQ(view->title(), QStringLiteral("Renamed"));
    view->rootObject()->setProperty("width", 260);
    view->rootObject()->setProperty("height", 140);
    EXPECT_EQ(view->size(), QSize(260, 140));
}

TEST_F(DialogTest, DocumentThatDoesNotLoadThrowsOneErrorALine)
{
    auto dialog = makeDialog();
    dialog->showDialog(floatingUrl, nullptr, Dialog::FloatingDialog);
    const auto before = dialog->windows();
    try {
        dialog->showDialog(QStringLiteral("qrc:/dialogtest/Broken.qml"), nullptr, Dialog::FloatingDialog);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        const QString text = QString::fromStdString(e.what());
        EXPECT_TRUE(text.endsWith(QLatin1Char('\n'))) << e.what();
        // Each error ends with a line break, so a plain split would leave an empty last entry that
        // starts with no address.
        const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty());
        for (const QString& line : lines)
            EXPECT_TRUE(line.startsWith(QStringLiteral("qrc:/dialogtest/Broken.qml:"))) << line.toStdString();
    }
    // A failed load leaves the earlier window in place and no half-made one in the list.
    EXPECT_EQ(dialog->windows(), before);
}

TEST_F(DialogTest, DocumentThatDoesNotLoadGivesZeroToQml)
{
    auto dialog = makeDialog();
    dialog->showDialog(QStringLiteral("qrc:/dialogtest/Launcher.qml"), nullptr, Dialog::FloatingDialog);
    QQuickView* launcher = onlyWindow(*dialog);
    ASSERT_NE(launcher, nullptr);

    lumora::test::LogCapture log;
    // This call comes from QML, where the failure is not thrown: launch gets 0 as the result, and
    // the error shows up in the log instead.
    QMetaObject::invokeMethod(launcher->rootObject(), "launch",
        Q_ARG(QVariant, QStringLiteral("qrc:/dialogtest/Broken.qml")));
    EXPECT_EQ(launcher->rootObject()->property("result").toInt(), 0);
    EXPECT_EQ(dialog->windows().size(), 1);
    EXPECT_GE(log.count("Broken.qml"), 1u);

    // The second launch shows that the Dialog still works after the failure, and that the 0 above
    // is not merely a property that launch never sets.
    QMetaObject::invokeMethod(launcher->rootObject(), "launch",
        Q_ARG(QVariant, QStringLiteral("qrc:/dialogtest/ModalWithResult.qml")));
    EXPECT_EQ(launcher->rootObject()->property("result").toInt(), 7);
}

TEST_F(DialogTest, NetworkDocumentIsRefusedBeforeAnyRequest)
{
    // A real listener is needed: with no server at the address, a load that did try the network
    // would fail as well and look like a refusal.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QString url = QStringLiteral("http://127.0.0.1:%1/x.qml").arg(server.serverPort());
    auto dialog = makeDialog();

    // The overload used from C++ throws, while the two below report the same refusal as 0.
    EXPECT_THROW(dialog->showDialog(url, nullptr, Dialog::FloatingDialog), std::runtime_error);
    EXPECT_EQ(dialog->showDialog(url, Dialog::ApplicationModalDialog), 0);
    EXPECT_EQ(dialog->showDialog(url, QVariant(), static_cast<int>(Dialog::FloatingDialog)), 0);
    EXPECT_TRUE(dialog->windows().isEmpty());
    // Waits 300 ms for a connection. A timeout means that none of the three calls reached for the
    // network.
    EXPECT_FALSE(server.waitForNewConnection(300));
}

TEST_F(DialogTest, WindowsGetTheirContextProperties)
{
    Dialog::addContextComponent(QStringLiteral("themeContext"), QStringLiteral("qrc:/dialogtest/Theme.qml"));
    // A second registration under the same name, with a file address, must not take the place of
    // the first: the colour checked below is still the one expected from the resource.
    Dialog::addContextComponent(QStringLiteral("themeContext"), QStringLiteral("file:///tmp/Theme.qml"));
    auto dialog = makeDialog();
    QObject model;
    dialog->showDialog(QStringLiteral("qrc:/dialogtest/ThemeUser.qml"), &model, Dialog::FloatingDialog);
    QQuickView* view = onlyWindow(*dialog);
    ASSERT_NE(view, nullptr);
    QObject* root = view->rootObject();
    EXPECT_EQ(root->property("primary").value<QColor>(), QColor(QStringLiteral("#3f66ff")));
    // The context gives the root both the model passed to showDialog and the view it lives in.
    EXPECT_EQ(root->property("model").value<QObject*>(), &model);
    EXPECT_EQ(root->property("window").value<QObject*>(), view);
}

// Only the program's own resources give QML modules: another import path, a
// folder that exists among them, is refused with a log line and no window's
// engine gets it.
TEST_F(DialogTest, ImportPathsOutsideTheResourcesAreRefused)
{
    lumora::test::TempDir dir;
    // The engine lists local folders by their canonical path. With a temporary folder behind a
    // symbolic link, the last check would otherwise pass without having compared anything.
    const QString folder = QDir(QString::fromStdString(dir.str())).canonicalPath();
    const QString refused[] = {
        folder,
        QUrl::fromLocalFile(folder).toString(),
        QStringLiteral("imports"),
        QStringLiteral("http://127.0.0.1/imports"),
    };
    lumora::test::LogCapture log;
    Dialog::addImportPath(QStringLiteral("qrc:/dialogtest/imports"));
    for (const QString& path : refused) {
        Dialog::addImportPath(path);
        EXPECT_EQ(log.count("Import path refused, not a qrc: URL: " + path.toStdString()), 1u) << path.toStdString();
    }
    // The list is static, so this exact comparison holds only as long as no earlier test in the
    // process adds a path.
    EXPECT_EQ(Dialog::importPaths(), QStringList{QStringLiteral("qrc:/dialogtest/imports")});

    auto dialog = makeDialog();
    dialog->showDialog(floatingUrl, nullptr, Dialog::FloatingDialog);
    QQuickView* view = onlyWindow(*dialog);
    ASSERT_NE(view, nullptr);
    // The engine's list also holds Qt's own default paths, so it is searched rather than compared
    // as a whole.
    const QStringList engineImports = view->engine()->importPathList();
    EXPECT_TRUE(engineImports.contains(QStringLiteral("qrc:/dialogtest/imports"))) << engineImports.join(' ').toStdString();
    EXPECT_FALSE(engineImports.contains(folder)) << engineImports.join(' ').toStdString();
}

// Translates "Hello" in every context.
class HelloTranslator : public QTranslator {
public:
    QString translate(const char*, const char* source, const char*, int) const override
    {
        // A null string tells Qt that there is no translation, and it goes on to the next
        // translator or the source text. All texts other than "Hello" therefore stay as they are.
        return qstrcmp(source, "Hello") == 0 ? QStringLiteral("Hallo") : QString();
    }
    // No file is loaded, so the base class would answer true, and installTranslator would then
    // return false without announcing a language change.
    bool isEmpty() const override { return false; }
};

TEST_F(DialogTest, RetranslateSkipsAnOpenModalDialog)
{
    auto dialog = makeDialog();
    dialog->showDialog(floatingUrl, nullptr, Dialog::FloatingDialog);
    QQuickView* floating = onlyWindow(*dialog);
    ASSERT_NE(floating, nullptr);

    HelloTranslator translator;
    QString modalGreeting;
    // Has to be queued before the modal call, which does not return until the window closes. It
    // then runs in the event loop of that call, while the modal window is open.
    QTimer::singleShot(0, [&] {
        auto* modal = qobject_cast<QQuickView*>(QGuiApplication::modalWindow());
        ASSERT_NE(modal, nullptr);
        QCoreApplication::installTranslator(&translator);
        dialog->retranslate();
        modalGreeting = modal->rootObject()->property("greeting").toString();
        // Ends the modal window; without it the call below would go on waiting.
        QMetaObject::invokeMethod(modal->rootObject(), "dialogCloseRequested");
    });
    dialog->showDialog(QStringLiteral("qrc:/dialogtest/ModalHeld.qml"), nullptr, Dialog::ApplicationModalDialog);
    // Taking the translator away does not evaluate the texts again, so the floating window still
    // shows the translated greeting checked below.
    QCoreApplication::removeTranslator(&translator);

    EXPECT_EQ(modalGreeting, QStringLiteral("Hello"));
    EXPECT_EQ(floating->rootObject()->property("greeting").toString(), QStringLiteral("Hallo"));
}

TEST_F(DialogTest, SingletonIsTheDialogAndStaysAfterTheEngine)
{
    auto dialog = makeDialog();
    EXPECT_EQ(Dialog::instance(), dialog.get());
    {
        // The engine lives only in this inner scope. A singleton that it regarded as its own would
        // be deleted with it, and the checks after the scope would find no Dialog.
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQml 2.15\nimport lumora.mvvm 1.0\nQtObject { property var d: Dialog; "
                          "property int main: Dialog.MainWindow }",
            QUrl(QStringLiteral("qrc:/singleton.qml")));
        std::unique_ptr<QObject> object(component.create());
        ASSERT_TRUE(object) << component.errorString().toStdString();
        EXPECT_EQ(object->property("d").value<QObject*>(), dialog.get());
        EXPECT_EQ(object->property("main").toInt(), 3);
    }
    EXPECT_EQ(Dialog::instance(), dialog.get());
    dialog.reset();
    EXPECT_EQ(Dialog::instance(), nullptr);
}

TEST_F(DialogTest, RememberedFoldersAreReadAndWritten)
{
    {
        // The inner scope ends this object, and with it writes the value out, before the Dialog
        // reads the settings.
        QSettings settings;
        settings.setValue(QStringLiteral("Dialog/openDialogDirectory"), QStringLiteral("/srv/open"));
    }
    auto dialog = makeDialog();
    EXPECT_EQ(dialog->openDialogDirectory(), QStringLiteral("/srv/open"));
    EXPECT_EQ(dialog->saveDialogDirectory(), docs);
    EXPECT_EQ(dialog->dirDialogDirectory(), docs);
    // Ending the Dialog writes the folders back, including a fallback that was never stored
    // before. No main window was shown, so no rectangle is written.
    dialog.reset();
    QSettings settings;
    EXPECT_EQ(settings.value(QStringLiteral("Dialog/saveDialogDirectory")).toString(), docs);
    EXPECT_FALSE(settings.contains(QStringLiteral("Dialog/mainWindowRect")));
}

// A remembered folder this release cannot read as one folder (a list of two)
// is unknown, not absent: the Dialog leaves it stored as it was. A stored
// empty text stays too (control).
TEST_F(DialogTest, RememberedFoldersThatAreNoFolderStayStored)
{
    // Read as a text, a list of two entries gives an empty string, the same as a missing value
    // would. Treating it as missing would write the fallback over the list.
    const std::pair<QString, QVariant> stored[] = {
        {QStringLiteral("Dialog/openDialogDirectory"), QStringList{QStringLiteral("/srv/a"), QStringLiteral("/srv/b")}},
        {QStringLiteral("Dialog/saveDialogDirectory"), QStringList{QStringLiteral("/srv/c"), QStringLiteral("/srv/d")}},
        {QStringLiteral("Dialog/dirDialogDirectory"), QString()},
    };
    {
        QSettings settings;
        for (const auto& [key, value] : stored)
            settings.setValue(key, value);
    }
    // Creating and ending the Dialog is the whole test: the folders are read and would be written
    // back, with no window opened.
    makeDialog().reset();
    QSettings settings;
    for (const auto& [key, value] : stored)
        EXPECT_EQ(settings.value(key), value) << key.toStdString();
}

TEST(AskDialogCanClose, FunctionPropertyOrNothing)
{
    // Only a callable member is asked, and its answer is converted to a boolean, so 1 allows the
    // close. A property holding 0 is no function and counts as no answer, which allows the close
    // just as a missing member does.
    const struct {
        const char* body;
        bool answer;
    } cases[] = {
        {"function dialogCanClose() { return false }", false},
        {"function dialogCanClose() { return true }", true},
        {"property var dialogCanClose: function() { return false }", false},
        {"property var dialogCanClose: function() { return 1 }", true},
        {"property var dialogCanClose: 0", true},
        {"", true},
    };
    QQmlEngine engine;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        QQmlComponent component(&engine);
        component.setData(QByteArray("import QtQml 2.15\nQtObject { ") + c.body + " }",
            QUrl(QStringLiteral("qrc:/ask.qml")));
        std::unique_ptr<QObject> root(component.create());
        ASSERT_TRUE(root) << component.errorString().toStdString();
        EXPECT_EQ(Mvvm::Qml::askDialogCanClose(root.get()), c.answer);
    }
}

QStringList repeated(int count, const char* name)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names.append(QString::fromLatin1(name));
    return names;
}

// The meta object has a separate entry for each overload and for each call shape that leaves out
// default arguments, so the counts are larger than the number of declarations. Adding a default
// argument changes them: 4 + 10 + 5 + 5 + 3 + 9 + 2 = 38.
TEST(DialogMetaObject, QmlMembersInTheirOrder)
{
    const QMetaObject& meta = Dialog::staticMetaObject;
    QStringList names;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        names.append(QString::fromLatin1(meta.method(i).name()));
    const QStringList expected = QStringList{QStringLiteral("mainWindowClosed"), QStringLiteral("showMainWindow"),
                                     QStringLiteral("quitApplication"), QStringLiteral("onDialogClosed")}
        + repeated(10, "showDialog") + repeated(5, "showOpenDialog")
        + repeated(5, "showSaveDialog") + repeated(3, "showDirectoryDialog")
        + repeated(9, "showMessageDialog")
        + QStringList{QStringLiteral("getQmlUrl"), QStringLiteral("retranslate")};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(names.size(), 38);
    // The fourth entry is onDialogClosed, which is listed although it is private.
    EXPECT_EQ(meta.method(meta.methodOffset() + 3).access(), QMetaMethod::Private);
    EXPECT_EQ(meta.enumerator(meta.indexOfEnumerator("DialogType")).keyCount(), 4);
}

// A view model that offers one provider and one empty provider property.
class ProvidingModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QQuickImageProvider* thumbnails READ thumbnails CONSTANT)
    Q_PROPERTY(QQuickImageProvider* empty READ empty CONSTANT)
public:
    // The picture is 12 x 8, so the width of 12 read in the window shows that it came from this
    // provider.
    ProvidingModel()
        : provider_(QSharedPointer<Base::Qml::ImageProvider>::create(Qt::IgnoreAspectRatio))
    {
        QPixmap red(12, 8);
        red.fill(Qt::red);
        provider_->addImage(QStringLiteral("red"), red);
    }
    // Hands out a bare pointer; the model's shared pointer goes on owning the provider.
    QQuickImageProvider* thumbnails() const { return provider_.data(); }
    QQuickImageProvider* empty() const { return nullptr; }

private:
    QSharedPointer<Base::Qml::ImageProvider> provider_;
};

TEST_F(DialogTest, ImageProviderPropertiesServeTheirWindow)
{
    auto dialog = makeDialog();
    ProvidingModel model;
    dialog->showDialog(QStringLiteral("qrc:/dialogtest/Provided.qml"), &model, Dialog::FloatingDialog);
    QQuickView* view = onlyWindow(*dialog);
    ASSERT_NE(view, nullptr);
    EXPECT_NE(view->engine()->imageProvider(QStringLiteral("thumbnails")), nullptr);
    // The engine deletes the providers registered with it, so it gets an object of its own under
    // the property's name, and the model's provider stays with the model.
    EXPECT_NE(view->engine()->imageProvider(QStringLiteral("thumbnails")), model.thumbnails());
    EXPECT_EQ(view->engine()->imageProvider(QStringLiteral("empty")), nullptr);

    QObject* root = view->rootObject();
    // Status 2 is Image.Loading, so this waits until the picture is either ready or failed.
    EXPECT_TRUE(QTest::qWaitFor([root] { return root->property("imageStatus").toInt() != 2; }, 5000));
    EXPECT_EQ(root->property("imageStatus").toInt(), 1); // Image.Ready
    EXPECT_EQ(root->property("imageWidth").toReal(), 12.0);

    // Without a view model no provider is registered.
    dialog->showDialog(QStringLiteral("qrc:/dialogtest/Provided.qml"), nullptr, Dialog::FloatingDialog);
    QQuickView* bare = dialog->windows().at(1);
    EXPECT_EQ(bare->engine()->imageProvider(QStringLiteral("thumbnails")), nullptr);
    // The same document without its provider cannot reach the ready state, which shows that the
    // first window's picture did depend on it.
    EXPECT_NE(bare->rootObject()->property("imageStatus").toInt(), 1);
}

// A feed picture at a web address that answers with a redirect to a local
// file must not make the window read the file.
TEST_F(DialogTest, WindowsLoadWebPicturesThatNeverLeadToLocalFiles)
{
    lumora::test::TempDir dir;
    // A valid picture, so that following the redirect would end in a ready image. An error can
    // then not be blamed on an unreadable file.
    QImage local(8, 8, QImage::Format_RGB32);
    local.fill(Qt::red);
    const QString localPath = QString::fromStdString((dir / "local.png").string());
    ASSERT_TRUE(local.save(localPath, "PNG"));
    lumora::test::LoopbackServer server(lumora::test::LoopbackServer::Mode::concurrent,
        lumora::test::LoopbackServer::answerByTarget(
            {{"/picture.png", {302, "", {{"Location", QUrl::fromLocalFile(localPath).toString().toStdString()}}}}}));

    auto dialog = makeDialog();
    dialog->showDialog(floatingUrl, nullptr, Dialog::FloatingDialog);
    QQuickView* view = onlyWindow(*dialog);
    ASSERT_NE(view, nullptr);
    // Created in the window's own engine, so the picture is loaded through the network access the
    // Dialog gave that window.
    QQmlComponent component(view->engine());
    component.setData("import QtQuick 2.15\nAnimatedImage { cache: false }", QUrl());
    std::unique_ptr<QObject> picture(component.create());
    ASSERT_NE(picture, nullptr);
    picture->setProperty("source", QStringLiteral("http://127.0.0.1:%1/picture.png").arg(server.port()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return picture->property("status").toInt() != 2; }, 10000));
    EXPECT_EQ(picture->property("status").toInt(), 3); // Image.Error
}

// Last: the session-end flag stays set for the rest of the process.
TEST_F(DialogTest, AfterTheSessionEndQuestionWindowsCloseUnasked)
{
    auto dialog = makeDialog();
    dialog->showDialog(mainUrl, nullptr, Dialog::MainWindow);
    QQuickView* view = onlyWindow(*dialog);
    ASSERT_NE(view, nullptr);
    view->rootObject()->setProperty("allowClose", false);

    // From here on a window closes without its root being asked, even though allowClose is false
    // and would refuse.
    Mvvm::Qml::DialogNativeEventFilter::sessionEndQueried();
    // The root goes away with its window, perhaps before the quit is reported, so its counter is
    // read only if it still exists.
    QPointer<QObject> root = view->rootObject();
    EXPECT_TRUE(lumora::test::quitsWhile([view] { view->close(); }));
    if (root) {
        EXPECT_EQ(root->property("closeQuestions").toInt(), 0);
    }
}

} // namespace

#include "Dialog_test.moc"

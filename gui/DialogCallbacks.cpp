/*
 * Ties one QQuickView to its QML root object in both directions. Changes of the root's title,
 * full-screen flag and size arrive through notify signals and are applied to the window, while
 * show, hide, close and state events of the window pass the event filter and become calls of
 * optional functions on the root. A close runs in stages: onClose may refuse it, and the Hide
 * event of a window that does go away reports it as closed. The flags and the main window
 * rectangle shared between windows are kept in Dialog.
 */
#include "gui/DialogCallbacks.h"

#include "gui/Dialog.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QJSValue>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QQuickItem>
#include <QWindowStateChangeEvent>

namespace Mvvm::Qml {
namespace {

// A window without the property converts to 0 with ok false, so it does not count as a main
// window.
bool isMainWindow(const QWindow* window)
{
    bool ok = false;
    return window->property("dialogType").toInt(&ok) == Dialog::MainWindow && ok;
}

// Calls a function of the root that takes no arguments, when it has one.
void callRoot(QObject* root, const char* name)
{
    const QByteArray signature = QByteArray(name) + "()";
    if (root && root->metaObject()->indexOfMethod(signature.constData()) >= 0)
        QMetaObject::invokeMethod(root, name);
}

// A root property that exists and holds a value; invalid otherwise.
QVariant rootValue(const QObject* root, const char* name)
{
    return root ? root->property(name) : QVariant();
}

// A missing root or an undeclared dialogResizable counts as resizable.
bool isFixedSize(const QObject* root)
{
    const QVariant resizable = rootValue(root, "dialogResizable");
    return resizable.isValid() && !resizable.toBool();
}

void showMainWindows()
{
    const auto windows = QGuiApplication::allWindows();
    for (QWindow* window : windows) {
        if (isMainWindow(window)) {
            window->show();
            window->raise();
        }
    }
}

} // namespace

// Needed before resizing a window locked by fixSize, whose equal minimum and maximum would hold it
// at the old size.
void resetSizeLimits(QWindow* window)
{
    // The largest size a window may have.
    constexpr int largest = (1 << 24) - 1;
    window->setMinimumSize(QSize(0, 0));
    window->setMaximumSize(QSize(largest, largest));
}

void fixSize(QWindow* window)
{
    window->setMinimumSize(window->size());
    window->setMaximumSize(window->size());
}

// Needs a non-null root. A declared function is preferred to a property holding one, and a root
// with neither agrees to close. A refusal also brings the main windows up.
bool askDialogCanClose(QObject* root)
{
    bool answer = true;
    if (root->metaObject()->indexOfMethod("dialogCanClose()") >= 0) {
        // Starts as true so that a call that fails to run does not block closing.
        QVariant result(true);
        QMetaObject::invokeMethod(root, "dialogCanClose", Q_RETURN_ARG(QVariant, result));
        answer = result.toBool();
    } else if (root->metaObject()->indexOfProperty("dialogCanClose") >= 0) {
        // A value that cannot be called must not lock the window open.
        QJSValue function = root->property("dialogCanClose").value<QJSValue>();
        if (function.isCallable())
            answer = function.call().toBool();
    }
    if (!answer)
        showMainWindows();
    return answer;
}

DialogCallbacks::DialogCallbacks(QQuickView* view)
    : QObject(view)
    , view_(view)
{
    // The root must already be loaded here, since these connections are made only once. Only later
    // changes are followed; present values are not applied.
    if (QObject* root = view->rootObject()) {
        followRootProperty(root, "dialogTitle", SLOT(onTitleChanged()));
        followRootProperty(root, "dialogFullScreen", SLOT(onViewFullScreenChanged()));
        // Goes through the window's close(), so a request from QML meets the same checks in
        // onClose as any other close.
        if (root->metaObject()->indexOfSignal("dialogCloseRequested()") >= 0)
            connect(root, SIGNAL(dialogCloseRequested()), view, SLOT(close()));
        connect(root, SIGNAL(widthChanged()), this, SLOT(onWidthChanged()));
        connect(root, SIGNAL(heightChanged()), this, SLOT(onHeightChanged()));
    }
    view->installEventFilter(this);
}

QObject* DialogCallbacks::root() const
{
    return view_ ? view_->rootObject() : nullptr;
}

void DialogCallbacks::followRootProperty(QObject* root, const char* property, const char* slot)
{
    const int index = root->metaObject()->indexOfProperty(property);
    if (index < 0)
        return;
    // A property without a notify signal cannot be followed and is skipped.
    const QMetaMethod notify = root->metaObject()->property(index).notifySignal();
    if (!notify.isValid())
        return;
    // SLOT() texts carry moc's method code in front of the signature.
    const int slotIndex = metaObject()->indexOfSlot(slot + 1);
    connect(root, notify, this, metaObject()->method(slotIndex));
}

void DialogCallbacks::onTitleChanged()
{
    const QVariant title = rootValue(root(), "dialogTitle");
    if (title.isValid())
        view_->setTitle(title.toString());
}

void DialogCallbacks::onViewFullScreenChanged()
{
    const QVariant fullScreen = rootValue(root(), "dialogFullScreen");
    if (!fullScreen.isValid())
        return;
    if (fullScreen.toBool())
        view_->showFullScreen();
    else
        view_->showNormal();
}

void DialogCallbacks::onWidthChanged()
{
    followSize(true);
}

void DialogCallbacks::onHeightChanged()
{
    followSize(false);
}

// A fixed window is unlocked, resized and locked again. If a locked 400x300 window's root grows to
// width 500, the limits are lifted, the width is set, and fixSize locks 500x300.
void DialogCallbacks::followSize(bool width)
{
    QObject* item = root();
    if (!item)
        return;
    const QVariant value = item->property(width ? "width" : "height");
    if (!value.isValid())
        return;
    const int size = static_cast<int>(value.toReal());
    const bool fixed = isFixedSize(item);
    if (fixed)
        resetSizeLimits(view_);
    if (width)
        view_->setWidth(size);
    else
        view_->setHeight(size);
    if (fixed)
        fixSize(view_);
    view_->requestUpdate();
}

void DialogCallbacks::onDockIconClicked()
{
    if (!view_)
        return;
    if (view_->visibility() == QWindow::Hidden || view_->visibility() == QWindow::Minimized)
        view_->show();
    view_->raise();
}

bool DialogCallbacks::eventFilter(QObject* watched, QEvent* event)
{
    if (!view_ || watched != view_)
        return QObject::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Close)) {
            view_->close();
            event->accept();
            return true;
        }
        break;
    case QEvent::Show:
        callRoot(root(), "dialogShowed");
        break;
    case QEvent::Hide:
        callRoot(root(), "dialogClosed");
        // A main window hidden while closing is disabled is not reported as closed, as it only
        // goes out of sight.
        if (!(isMainWindow(view_) && !Dialog::closeEnabled()))
            emit dialogClosed(view_);
        break;
    case QEvent::Close:
        return onClose(event);
    case QEvent::WindowStateChange:
        onWindowStateChange(event);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// Returning true swallows the event and keeps the window open; false lets the close proceed. The
// root is not asked when closing is disabled or the session end was queried.
bool DialogCallbacks::onClose(QEvent* event)
{
    QObject* item = root();
    if (item && Dialog::closeEnabled() && !Dialog::endSessionQueried() && !askDialogCanClose(item)) {
        event->ignore();
        return true;
    }
    if (isMainWindow(view_)) {
        // A fixed-size main window stores an empty rectangle instead of its geometry.
        Dialog::setMainWindowRect(isFixedSize(item) ? QRect() : view_->geometry());
        if (Dialog::closeEnabled())
            QCoreApplication::quit();
        else
            emit mainWindowClosed();
    }
    return false;
}

void DialogCallbacks::onWindowStateChange(QEvent* event)
{
    const Qt::WindowStates old = static_cast<QWindowStateChangeEvent*>(event)->oldState();
    const Qt::WindowStates now = view_->windowStates();
    // Minimized is tested first because a window can be minimized and maximized at once. Going
    // from maximized to normal calls dialogRestored; from minimized to maximized calls
    // dialogMaximized instead.
    if (now & Qt::WindowMinimized)
        callRoot(root(), "dialogMinimized");
    else if (now & Qt::WindowMaximized)
        callRoot(root(), "dialogMaximized");
    else if (old & (Qt::WindowMinimized | Qt::WindowMaximized))
        callRoot(root(), "dialogRestored");
}

} // namespace Mvvm::Qml

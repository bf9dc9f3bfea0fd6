#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickView>

namespace Mvvm::Qml {

// Asks root's dialogCanClose() (a function, or a property holding one); true
// when it has none. A refusal shows and raises the main window.
bool askDialogCanClose(QObject* root);

// Lifts the minimum and maximum size of window.
void resetSizeLimits(QWindow* window);
// Holds window at its current size.
void fixSize(QWindow* window);

// Ties a window to the dialog contract of its root item: title and size
// following, the close shortcut, the close question and the dialog* calls.
// A child of its window; does nothing once the window is gone.
class DialogCallbacks : public QObject {
    Q_OBJECT
public:
    explicit DialogCallbacks(QQuickView* view);

signals:
    void reloadDialogRequested();
    void dialogClosed(QPointer<QQuickView> dialog);
    void mainWindowClosed();

protected slots:
    void onTitleChanged();
    void onViewFullScreenChanged();
    void onWidthChanged();
    void onHeightChanged();
    void onDockIconClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QObject* root() const;
    void followRootProperty(QObject* root, const char* property, const char* slot);
    void followSize(bool width);
    bool onClose(QEvent* event);
    void onWindowStateChange(QEvent* event);

    QPointer<QQuickView> view_;
};

} // namespace Mvvm::Qml

#pragma once

#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QWindow>

namespace Base::Qml {

// Follows one window and reports the device pixel ratio of its screen,
// signalling when the window changes screen or the screen's geometry changes.
// Without a window, or a window without a screen, it reports the
// application's ratio.
class Screen : public QObject {
    Q_OBJECT
    Q_PROPERTY(QWindow* window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(double devicePixelRatio READ devicePixelRatio NOTIFY devicePixelRatioChanged)

public:
    explicit Screen(QObject* parent = nullptr);

    QWindow* window() const;
    void setWindow(QWindow* window);
    double devicePixelRatio() const;

signals:
    void windowChanged();
    void devicePixelRatioChanged();

public slots:
    void resetScreen();
    void updateProperties();

private:
    QPointer<QWindow> m_window;
    QPointer<QScreen> m_screen;
};

} // namespace Base::Qml

import QtQuick 2.15

// An image that turns without end while running and visible.
ColoredImage {
    id: root

    property bool running: false
    property int period: 800

    opacity: running ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 100 } }

    RotationAnimator on rotation {
        from: 0
        to: 360
        duration: root.period
        loops: Animation.Infinite
        running: root.running && root.visible
    }
}

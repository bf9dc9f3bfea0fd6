import QtQuick 2.15
import lumora.gui 1.0 as Gui

// A still, coloured spinner picture that turns while running.
Gui.ColoredImage {
    id: root

    property bool running: false

    width: 28
    height: 28
    source: "qrc:/image/spinner.png"
    color: Gui.Theme.palette.primaryColor

    RotationAnimator on rotation {
        running: root.running && root.visible
        from: 0
        to: 360
        duration: 1000
        loops: Animation.Infinite
    }
}

import QtQuick 2.15
import lumora.gui 1.0 as Gui
import lumora.gui.quilla 1.0 as QuillaGui

// Previous, play or pause, and next.
Row {
    id: root

    property bool playing: false
    property bool hasPrevious: true
    property bool hasNext: true

    signal previousClicked()
    signal playClicked()
    signal pauseClicked()
    signal nextClicked()

    spacing: 8

    QuillaGui.TransparentButton {
        text: qsTr("Previous")
        enabled: root.hasPrevious
        onClicked: root.previousClicked()
    }
    QuillaGui.PrimaryButton {
        text: root.playing ? qsTr("Pause") : qsTr("Play")
        onClicked: root.playing ? root.pauseClicked() : root.playClicked()
    }
    QuillaGui.TransparentButton {
        text: qsTr("Next")
        enabled: root.hasNext
        onClicked: root.nextClicked()
    }
}

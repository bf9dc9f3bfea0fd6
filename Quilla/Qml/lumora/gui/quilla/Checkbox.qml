import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import lumora.gui 1.0 as Gui

// A 20-pixel check box drawn from pictures.
T.CheckBox {
    id: control

    implicitWidth: 20
    implicitHeight: 20
    padding: 0
    spacing: 0
    opacity: enabled ? 1 : Gui.Theme.palette.disabledOpacity

    indicator: Image {
        width: 20
        height: 20
        source: control.checkState === Qt.Checked ? "qrc:/image/checkbox-checked.png"
              : control.checkState === Qt.PartiallyChecked ? "qrc:/image/checkbox-partially-checked.png"
              : "qrc:/image/checkbox.png"
    }
    contentItem: null

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        cursorShape: control.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}

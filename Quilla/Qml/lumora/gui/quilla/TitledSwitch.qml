import QtQuick 2.15
import lumora.gui 1.0 as Gui

// A title with a switch at its right and an optional description below.
Item {
    id: root

    property alias title: label.text
    property alias font: label.font
    property alias lineHeight: label.lineHeight
    property alias elide: label.elide
    property alias color: label.color
    property alias checked: switchControl.checked
    property bool labelEnabled: true
    property int horizontalSpacing: 8
    property int verticalSpacing: 8
    property Component descriptionItem: null
    readonly property alias containsMouse: switchControl.containsMouse
    readonly property alias switchItem: switchControl

    signal clicked()

    implicitWidth: label.implicitWidth + horizontalSpacing + switchControl.implicitWidth
    implicitHeight: Math.max(label.implicitHeight, switchControl.implicitHeight)
                    + (descriptionLoader.item ? verticalSpacing + descriptionLoader.item.implicitHeight : 0)

    Label {
        id: label
        anchors.left: parent.left
        anchors.right: switchControl.left
        anchors.rightMargin: root.horizontalSpacing
        anchors.verticalCenter: switchControl.verticalCenter
        wrapMode: Text.Wrap
        enabled: root.labelEnabled
        visible: text !== ""
    }

    Switch {
        id: switchControl
        anchors.right: parent.right
        y: Math.max(0, (label.implicitHeight - height) / 2)
        enabled: root.enabled
        onClicked: root.clicked()
    }

    Loader {
        id: descriptionLoader
        anchors.left: parent.left
        anchors.right: parent.right
        y: Math.max(label.implicitHeight, switchControl.implicitHeight) + root.verticalSpacing
        sourceComponent: root.descriptionItem
    }
}

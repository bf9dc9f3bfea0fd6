import QtQuick 2.15
import lumora.gui 1.0 as Gui

// A search icon that opens a filter field in its place.
Item {
    id: root

    property bool active: false
    property alias text: field.text
    property alias placeholderText: field.placeholderText
    property int fieldWidth: 240

    function show() {
        active = true
        field.forceActiveFocus()
    }
    function hide() {
        field.clear()
        active = false
    }

    implicitWidth: active ? fieldWidth : openButton.implicitWidth
    implicitHeight: Math.max(openButton.implicitHeight, active ? field.implicitHeight : 0)

    IconButton {
        id: openButton
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        visible: !root.active
        iconSource: "qrc:/image/list-search.png"
        tooltipText: qsTr("Show filter box")
        onClicked: root.show()
    }

    SearchBox {
        id: field
        anchors.fill: parent
        visible: root.active
        placeholderText: qsTr("Search among the downloaded items")
        Keys.onEscapePressed: root.hide()
    }

    IconButton {
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        visible: root.active && field.text === ""
        iconSource: "qrc:/image/cross.png"
        tooltipText: qsTr("Hide filter box")
        onClicked: root.hide()
    }
}

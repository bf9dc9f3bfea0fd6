import QtQuick 2.15
import lumora.gui 1.0 as Gui

// A horizontally scrolling row of link tabs with arrows that page through it.
Item {
    id: root

    property var tabsModel: []
    property int selectedIndex: 0
    property int spacing: 24
    readonly property bool scrollable: list.contentWidth > list.width

    implicitWidth: 600
    implicitHeight: 40

    function page(direction) {
        var target = list.contentX + direction * list.width * 0.8
        list.contentX = Math.max(0, Math.min(list.contentWidth - list.width, target))
    }

    IconButton {
        id: previous
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        visible: root.scrollable
        enabled: !list.atXBeginning
        iconSource: "qrc:/image/arrow-right.png"
        iconRotation: 180
        onClicked: root.page(-1)
    }

    ListView {
        id: list
        anchors.left: previous.visible ? previous.right : parent.left
        anchors.right: next.visible ? next.left : parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        orientation: ListView.Horizontal
        spacing: root.spacing
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: root.tabsModel
        delegate: TabLink {
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            text: modelData.title !== undefined ? modelData.title : modelData
            isSelected: index === root.selectedIndex
            onClicked: root.selectedIndex = index
        }
        Behavior on contentX { NumberAnimation { duration: 150 } }
    }

    IconButton {
        id: next
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        visible: root.scrollable
        enabled: !list.atXEnd
        iconSource: "qrc:/image/arrow-right.png"
        onClicked: root.page(1)
    }
}

import QtQuick 2.15
import lumora.gui 1.0 as Gui
import lumora.gui.quilla 1.0 as QuillaGui

// A list header: tabs at the left, the sort and filter controls at the right.
Item {
    id: root

    property var tabsModel: []
    property int selectedIndex: 0
    property alias sortFilterRow: row

    implicitWidth: 600
    implicitHeight: 48

    Row {
        id: tabs
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        spacing: 16
        Repeater {
            model: root.tabsModel
            delegate: QuillaGui.Label {
                text: modelData.title !== undefined ? modelData.title : modelData
                font.weight: index === root.selectedIndex ? Font.DemiBold : Font.Normal
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.selectedIndex = index
                }
            }
        }
    }

    SortFilterRow {
        id: row
        anchors.left: tabs.right
        anchors.leftMargin: 16
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
    }
}

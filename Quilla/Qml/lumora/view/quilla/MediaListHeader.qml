import QtQuick 2.15
import lumora.gui 1.0 as Gui
import lumora.gui.quilla 1.0 as QuillaGui

// A list header: tabs at the left, the status text, filter and sort controls at the right.
Item {
    id: root

    property alias tabsModel: tabs.tabsModel
    property alias selectedIndex: tabs.selectedIndex
    property alias statusText: row.statusText
    property alias sortModes: row.sortModes
    property alias currentSortMode: row.currentSortMode
    property alias currentSortOrder: row.currentSortOrder
    property alias filterText: row.filterText
    readonly property alias sortFilterRow: row

    signal sortModeChanged(int mode)
    signal sortOrderChanged(int order)

    implicitWidth: 800
    implicitHeight: 48

    QuillaGui.TabsBar {
        id: tabs
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, parent.width / 2)
    }

    SortFilterRow {
        id: row
        anchors.left: tabs.right
        anchors.leftMargin: 16
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        onSortModeChanged: root.sortModeChanged(mode)
        onSortOrderChanged: root.sortOrderChanged(order)
    }
}

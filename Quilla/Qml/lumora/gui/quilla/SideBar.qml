import QtQuick 2.15

// A column of tabs; clicking one selects it.
Rectangle {
    id: root

    required property var tabsModel
    property int selectedIndex: 0
    property int tabsWidth: 168
    property color backgroundColor: "transparent"
    readonly property alias tabs: tabsRepeater

    color: backgroundColor
    implicitWidth: tabsWidth + 32
    implicitHeight: column.implicitHeight + 32

    Column {
        id: column
        anchors.fill: parent
        anchors.margins: 16

        Repeater {
            id: tabsRepeater
            model: root.tabsModel
            delegate: TabButton {
                width: root.tabsWidth
                height: 40
                title: modelData.title !== undefined ? modelData.title : ""
                iconSource: modelData.iconSource !== undefined ? modelData.iconSource : ""
                enabled: modelData.enabled !== undefined ? modelData.enabled : true
                isSelected: index === root.selectedIndex
                onClicked: root.selectedIndex = index
            }
        }
    }
}

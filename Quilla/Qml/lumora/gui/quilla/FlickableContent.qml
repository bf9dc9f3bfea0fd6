import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import lumora.gui 1.0 as Gui

// A vertically scrolling area that only scrolls when its content does not fit.
FocusScope {
    id: root

    default property alias content: contentArea.data
    property bool interactive: true
    property alias scrollVisible: scrollBar.visible
    readonly property alias flickable: flickable
    readonly property alias scrollBar: scrollBar

    function positionViewAtBeginning() {
        flickable.contentX = 0
        flickable.contentY = 0
    }

    implicitWidth: 600
    implicitHeight: flickable.contentHeight

    Flickable {
        id: flickable
        anchors.fill: parent
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick
        clip: true
        interactive: root.interactive && contentHeight > height
        contentWidth: width
        contentHeight: contentArea.height

        MouseArea {
            id: contentArea
            width: flickable.width
            height: childrenRect.y + childrenRect.height + 16
            onClicked: flickable.forceActiveFocus()
        }

        T.ScrollBar.vertical: ScrollBar { id: scrollBar }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.rightMargin: scrollBar.visibleWidth
        anchors.bottom: parent.bottom
        height: 60
        gradient: Gradient {
            GradientStop { position: 0.48; color: "transparent" }
            GradientStop { position: 1; color: Gui.Theme.palette.lightBaseColor }
        }
    }
}

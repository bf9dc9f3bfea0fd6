import QtQuick 2.15
import "."

// A vertical scroll bar with up and down buttons and a draggable handle.
Item {
    id: root

    property Flickable flickable: null
    property int buttonHeight: 12
    property color handleColor: Theme.palette.borderColor

    readonly property real contentHeight: flickable ? Math.max(flickable.contentHeight, flickable.height) : 1
    readonly property real trackHeight: Math.max(0, height - 2 * buttonHeight)
    readonly property real handleHeight: flickable ? Math.max(16, trackHeight * flickable.height / contentHeight) : 0
    readonly property real maxContentY: flickable ? Math.max(0, contentHeight - flickable.height) : 0

    function scrollBy(delta) {
        if (!flickable)
            return
        flickable.contentY = Math.max(0, Math.min(maxContentY, flickable.contentY + delta))
    }

    implicitWidth: 12
    visible: flickable !== null && maxContentY > 0

    MouseArea {
        id: upButton
        width: parent.width
        height: root.buttonHeight
        onClicked: root.scrollBy(-root.flickable.height / 4)
    }

    Rectangle {
        id: handle
        x: 1
        width: parent.width - 2
        height: root.handleHeight
        radius: width / 2
        color: root.handleColor
        y: root.buttonHeight + (root.maxContentY > 0 && root.flickable
                                ? root.flickable.contentY / root.maxContentY * (root.trackHeight - height) : 0)

        MouseArea {
            anchors.fill: parent
            property real pressY: 0
            property real pressContentY: 0
            onPressed: { pressY = mapToItem(root, mouse.x, mouse.y).y; pressContentY = root.flickable.contentY }
            onPositionChanged: {
                var travel = root.trackHeight - handle.height
                if (travel <= 0)
                    return
                var delta = mapToItem(root, mouse.x, mouse.y).y - pressY
                root.flickable.contentY = Math.max(0, Math.min(root.maxContentY,
                                                   pressContentY + delta / travel * root.maxContentY))
            }
        }
    }

    MouseArea {
        id: downButton
        anchors.bottom: parent.bottom
        width: parent.width
        height: root.buttonHeight
        onClicked: root.scrollBy(root.flickable.height / 4)
    }
}

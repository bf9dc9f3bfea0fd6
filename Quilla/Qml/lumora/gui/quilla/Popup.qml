import QtQuick 2.15
import lumora.gui 1.0 as Gui

// A popup that places itself at an item and fades in.
Gui.Popup {
    id: root

    property color backgroundColor: Gui.Theme.palette.popupBackgroundColor
    default property alias content: body.data

    // Shows the popup at alignItem: below it (Qt.AlignBottom, the default), above
    // it (Qt.AlignTop), or at its left or right side, moved by the offsets.
    function showPopup(alignItem, align, xOffset, yOffset, animation) {
        if (!alignItem || !parent)
            return
        var p = alignItem.mapToItem(parent, 0, 0)
        var dx = xOffset || 0
        var dy = yOffset || 0
        if (align === Qt.AlignTop) {
            x = p.x + dx
            y = p.y - height + dy
        } else if (align === Qt.AlignLeft) {
            x = p.x - width + dx
            y = p.y + dy
        } else if (align === Qt.AlignRight) {
            x = p.x + alignItem.width + dx
            y = p.y + dy
        } else {
            x = p.x + dx
            y = p.y + alignItem.height + dy
        }
        open()
        if (animation === undefined || animation)
            fadeIn.restart()
        else
            opacity = 1
    }

    implicitWidth: body.childrenRect.width + 32
    implicitHeight: body.childrenRect.height + 32

    NumberAnimation {
        id: fadeIn
        target: root
        property: "opacity"
        from: 0
        to: 1
        duration: 150
    }

    Rectangle {
        anchors.fill: parent
        radius: 2
        color: root.backgroundColor
        border.width: 1
        border.color: Gui.Theme.palette.borderColor
    }

    Item {
        id: body
        anchors.fill: parent
        anchors.margins: 16
    }
}

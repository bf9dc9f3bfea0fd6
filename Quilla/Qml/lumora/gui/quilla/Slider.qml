import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import lumora.gui 1.0 as Gui

// A thin slider with a round handle; the part left of the handle is coloured.
T.Slider {
    id: control

    property color sliderColor: Gui.Theme.palette.primaryColor
    property bool closedHandCursor: false

    function setClosedHand(on) {
        if (on === closedHandCursor)
            return
        closedHandCursor = on
        if (on)
            Gui.GlobalMouse.setGlobalCursorShape(Qt.ClosedHandCursor)
        else
            Gui.GlobalMouse.restoreCursorShape()
    }

    value: from
    implicitWidth: 200
    implicitHeight: handleItem.height
    padding: 0
    onPressedChanged: setClosedHand(pressed && handleHover.containsPress)
    Component.onDestruction: setClosedHand(false)

    background: Rectangle {
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        width: control.availableWidth
        height: 2
        color: Gui.Theme.palette.grayBaseColor

        Rectangle {
            width: control.visualPosition * parent.width
            height: parent.height
            color: control.sliderColor
        }
    }

    handle: Rectangle {
        id: handleItem
        x: control.leftPadding + control.visualPosition * (control.availableWidth - width)
        y: control.topPadding + (control.availableHeight - height) / 2
        width: 12
        height: 12
        radius: 6
        color: control.sliderColor

        MouseArea {
            id: handleHover
            anchors.fill: parent
            acceptedButtons: Qt.NoButton
            hoverEnabled: true
            // Seen through pressed: the press goes to the slider, this area only tells where it was.
            readonly property bool containsPress: containsMouse
        }
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        cursorShape: Qt.PointingHandCursor
    }
}

import QtQuick 2.15
import "."

// The first icon button: a fixed colour overlay and a padding around the image.
Item {
    id: root

    property alias iconSource: image.source
    property int padding: 0
    property color normalColor: "#000000"
    property color hoveredColor: "#116cd6"
    property color pressedColor: "transparent"
    property alias containsMouse: mouseArea.containsMouse
    property alias pressed: mouseArea.pressed

    readonly property bool hasPressedColor: !Qt.colorEqual(pressedColor, "transparent")

    signal clicked(var mouse)

    implicitWidth: image.implicitWidth + 2 * padding
    implicitHeight: image.implicitHeight + 2 * padding
    opacity: !enabled || (mouseArea.pressed && !hasPressedColor) ? 0.5 : 1

    ColoredImage {
        id: image
        anchors.fill: parent
        anchors.margins: root.padding
        visible: color.a > 0
        color: mouseArea.pressed && root.hasPressedColor ? root.pressedColor
             : mouseArea.containsMouse ? root.hoveredColor : root.normalColor
    }

    MouseArea {
        id: mouseArea
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.clicked(mouse)
    }
}

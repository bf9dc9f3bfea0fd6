import QtQuick 2.15
import QtGraphicalEffects 1.12
import lumora.gui 1.0 as Gui

// A tile with a picture at the top and a text at the bottom.
FocusScope {
    id: root

    property color color: Gui.Theme.palette.lightBaseColor
    property color hoveredColor: Gui.Theme.palette.hoveredLightBaseColor
    property color pressedColor: Gui.Theme.palette.pressedLightBaseColor
    property bool shadowEnabled: false
    property url imageSource
    property real imageRotation: 0
    property color imageColor: "#00000000"
    property int imageMargins: 16
    property real imageWidth: -1
    property real imageHeight: -1
    property bool roundImage: false
    property Component imageComponent: roundImage ? roundImageComponent : plainImageComponent
    property url serviceIconSource
    property alias text: label.text
    property alias font: label.font
    property alias lineHeight: label.lineHeight
    property alias textFormat: label.textFormat
    property int textMargins: 24
    readonly property bool containsMouse: mouseArea.containsMouse

    signal clicked()

    implicitWidth: 200
    implicitHeight: 200

    Rectangle {
        anchors.fill: parent
        radius: 2
        color: mouseArea.pressed ? root.pressedColor : mouseArea.containsMouse ? root.hoveredColor : root.color
        layer.enabled: root.shadowEnabled && !Gui.Theme.palette.darkTheme && GraphicsInfo.api !== GraphicsInfo.Software
        layer.effect: DropShadow {
            color: Qt.rgba(0, 0, 0, 0.1)
            verticalOffset: 2
            radius: 6
            samples: 13
            transparentBorder: true
        }
    }

    Component {
        id: plainImageComponent
        Gui.ColoredImage {
            source: root.imageSource
            rotation: root.imageRotation
            color: root.imageColor
        }
    }
    Component {
        id: roundImageComponent
        Gui.RoundImage {
            source: root.imageSource
            rotation: root.imageRotation
        }
    }

    Loader {
        id: imageLoader
        x: root.imageMargins
        y: root.imageMargins
        width: root.imageWidth >= 0 ? root.imageWidth : (item ? item.implicitWidth : 0)
        height: root.imageHeight >= 0 ? root.imageHeight : (item ? item.implicitHeight : 0)
        opacity: root.enabled ? 1 : Gui.Theme.palette.disabledOpacity
        sourceComponent: root.imageComponent

        Image {
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: -4
            source: root.serviceIconSource
            visible: String(root.serviceIconSource) !== ""
        }
    }

    Label {
        id: label
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: root.textMargins
        wrapMode: Text.Wrap
    }

    MouseArea {
        id: mouseArea
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}

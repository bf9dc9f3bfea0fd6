import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import lumora.gui 1.0 as Gui

// A button drawn as a link, underlined while hovered or pressed.
T.Button {
    id: control

    property url iconSource
    property int iconTextSpacing: 12
    property color color: Gui.Theme.palette.linkColor
    property alias elide: label.elide
    property alias textFormat: label.textFormat
    property alias wrapMode: label.wrapMode
    property alias lineHeightMode: label.lineHeightMode
    property alias lineHeight: label.lineHeight
    property color pressedColor: Gui.Theme.palette.linkPressedColor
    property real disabledOpacity: Gui.Theme.palette.disabledOpacity
    readonly property color currentColor: !enabled ? Gui.Theme.palette.mediumGrayBaseColor
                                                   : down ? pressedColor : color

    implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
    implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
    padding: 0
    hoverEnabled: true
    font.pixelSize: Gui.Theme.textMetrics.h2PixelSize
    opacity: enabled ? 1 : disabledOpacity
    background: null

    contentItem: Item {
        // The unelided width, so that the button asks for room for its whole text.
        implicitWidth: (icon.visible ? icon.implicitWidth + control.iconTextSpacing : 0) + label.implicitWidth
        implicitHeight: Math.max(icon.visible ? icon.implicitHeight : 0, label.implicitHeight)

        Row {
            id: contentRow
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width)
            spacing: icon.visible ? control.iconTextSpacing : 0

            Gui.ColoredImage {
                id: icon
                anchors.verticalCenter: parent.verticalCenter
                source: control.iconSource
                visible: String(control.iconSource) !== ""
                color: control.currentColor
            }
            Label {
                id: label
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, control.availableWidth - (icon.visible ? icon.width + contentRow.spacing : 0))
                text: control.text
                font: control.font
                color: control.currentColor
                elide: Text.ElideRight

                Rectangle {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    height: 1
                    color: label.color
                    opacity: 0.5
                    visible: control.enabled && (control.hovered || control.down)
                }
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        cursorShape: Qt.PointingHandCursor
    }
}

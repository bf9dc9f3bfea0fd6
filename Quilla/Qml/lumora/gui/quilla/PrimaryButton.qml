import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import QtGraphicalEffects 1.12
import lumora.gui 1.0 as Gui

// The base of the text buttons: a coloured rectangle with an optional icon and a label.
T.Button {
    id: control

    property url iconSource
    property real iconRotation: 0
    property real iconOpacity: 1
    property int iconAlignment: Qt.AlignLeft
    property real radius: 2
    property color backgroundColor: Gui.Theme.palette.primaryColor
    property alias contentLayoutDirection: contentRow.layoutDirection
    property int elide: Text.ElideRight
    property color textColor: Gui.Theme.palette.primaryTextColor
    property color textDisabledColor: Gui.Theme.palette.primaryTextDisabledColor
    property color buttonPressedColor: Gui.Theme.palette.buttonPressedColor
    property color buttonHoveredColor: Gui.Theme.palette.buttonHoveredColor
    property real textDisabledOpacity: Gui.Theme.palette.disabledLightOpacity
    property real textPressedOpacity: 1
    property bool clickable: true
    property bool shadowEnabled: false
    property string tooltipText
    property int tooltipAlign: Qt.AlignRight

    readonly property bool pressedLook: enabled && clickable && down
    readonly property bool hoveredLook: enabled && clickable && hovered && !down
    readonly property color contentColor: enabled ? textColor : textDisabledColor
    readonly property real contentOpacity: !enabled ? textDisabledOpacity : pressedLook ? textPressedOpacity : 1
    readonly property color currentBackgroundColor: pressedLook ? buttonPressedColor
                                                    : hoveredLook ? buttonHoveredColor : backgroundColor
    readonly property alias label: label
    readonly property alias iconItem: icon

    function showTooltip() {
        if (tooltipText !== "" && typeof windowTooltip !== "undefined" && windowTooltip)
            windowTooltip.showTooltip(tooltipText, control, tooltipAlign, Qt.AlignBottom)
    }
    function hideTooltip() {
        if (typeof windowTooltip !== "undefined" && windowTooltip)
            windowTooltip.hideTooltip()
    }

    font.pixelSize: Gui.Theme.textMetrics.h2PixelSize
    leftPadding: 12
    rightPadding: 12
    implicitHeight: 40
    implicitWidth: contentRow.implicitWidth + leftPadding + rightPadding
    hoverEnabled: Qt.styleHints.useHoverEffects

    onHoveredChanged: hovered ? showTooltip() : hideTooltip()
    onPressed: hideTooltip()

    background: Rectangle {
        radius: control.radius
        color: control.currentBackgroundColor
        opacity: control.enabled ? 1 : Gui.Theme.palette.disabledOpacity
        layer.enabled: control.shadowEnabled && control.enabled && GraphicsInfo.api !== GraphicsInfo.Software
        layer.effect: DropShadow {
            color: Qt.rgba(0, 0, 0, 0.15)
            verticalOffset: 7
            radius: 17.5
            samples: 36
            transparentBorder: true
        }
    }

    contentItem: Item {
        implicitWidth: contentRow.implicitWidth
        implicitHeight: contentRow.implicitHeight

        // Icon and label side by side, the icon left or right of the label.
        Item {
            id: contentRow
            readonly property bool iconShown: String(control.iconSource) !== ""
            readonly property real spacing: iconShown && label.visible ? 4 : 0
            readonly property real iconWidth: iconShown ? icon.width : 0
            readonly property bool iconRight: control.iconAlignment === Qt.AlignRight
            property int layoutDirection: Qt.LeftToRight

            anchors.centerIn: parent
            implicitWidth: iconWidth + spacing + (label.visible ? label.implicitWidth : 0)
            implicitHeight: Math.max(icon.visible ? icon.height : 0, label.visible ? label.implicitHeight : 0)
            width: Math.min(implicitWidth, parent.width)
            height: implicitHeight
            opacity: control.contentOpacity
            LayoutMirroring.enabled: layoutDirection === Qt.RightToLeft
            LayoutMirroring.childrenInherit: true

            Gui.ColoredImage {
                id: icon
                objectName: "icon"
                anchors.verticalCenter: parent.verticalCenter
                x: contentRow.iconRight ? label.width + contentRow.spacing : 0
                source: control.iconSource
                visible: contentRow.iconShown
                rotation: control.iconRotation
                opacity: control.iconOpacity
                color: control.contentColor
            }

            Label {
                id: label
                anchors.verticalCenter: parent.verticalCenter
                x: contentRow.iconRight ? 0 : contentRow.iconWidth + contentRow.spacing
                width: Math.max(0, Math.min(implicitWidth, contentRow.width - contentRow.iconWidth - contentRow.spacing))
                visible: control.text !== ""
                text: control.text
                font: control.font
                color: control.contentColor
                elide: control.elide
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        cursorShape: control.clickable && control.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}

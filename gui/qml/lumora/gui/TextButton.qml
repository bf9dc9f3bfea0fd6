import QtQuick 2.15
import "."
import QtQuick.Templates 2.15 as T

T.Button {
    id: control

    property url iconSource
    property color color: Theme.palette.textSecondaryColor
    property color hoveredColor: Theme.palette.textColor
    property color pressedColor: Theme.palette.textColor
    property bool uppercase: true
    property alias lineHeight: label.lineHeight
    property alias lineHeightMode: label.lineHeightMode
    property real disabledOpacity: Theme.palette.disabledOpacity
    property string tooltipText
    property int tooltipAlign: Qt.AlignHCenter
    property int tooltipVAlign: Qt.AlignBottom

    readonly property color contentColor: down ? pressedColor : hovered ? hoveredColor : color

    // The whole text's width: the label's own width follows the button's.
    implicitWidth: (icon.visible ? icon.implicitWidth + contentItem.spacing : 0) + label.implicitWidth + leftPadding
                   + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    hoverEnabled: true
    font.letterSpacing: uppercase ? 0.6 : 0.5
    font.pixelSize: uppercase ? Theme.textMetrics.h4PixelSize : Theme.textMetrics.pixelSize
    font.capitalization: uppercase ? Font.AllUppercase : Font.MixedCase
    font.weight: Theme.textMetrics.fontWeightMedium

    background: null

    contentItem: Row {
        spacing: control.uppercase ? 6 : 8
        opacity: control.enabled ? 1 : control.disabledOpacity

        ColoredImage {
            id: icon
            anchors.verticalCenter: parent.verticalCenter
            source: control.iconSource
            visible: status === Image.Ready
            color: control.contentColor
        }

        Label {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, control.availableWidth - (icon.visible ? icon.width + parent.spacing : 0))
            text: control.text
            font: control.font
            color: control.contentColor
            elide: Text.ElideRight
        }
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onEntered: {
            if (control.tooltipText !== "" && typeof windowTooltip !== "undefined" && windowTooltip)
                windowTooltip.showTooltip(control.tooltipText, control, control.tooltipAlign, control.tooltipVAlign)
        }
        onExited: {
            if (typeof windowTooltip !== "undefined" && windowTooltip)
                windowTooltip.hideTooltip()
        }
    }
}

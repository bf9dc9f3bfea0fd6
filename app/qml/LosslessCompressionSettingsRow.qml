import QtQuick 2.15
import QtQuick.Layouts 1.15
import lumora.gui 1.1 as Gui
import lumora.gui.quilla 1.0 as QuillaGui

// One format's quality: heading, slider with its number field, the lossy
// check box and a description.
ColumnLayout {
    id: root

    property string title
    property string tooltipText: qsTr("Lossy compression can reduce the size more than lossless compression, but it may degrade image quality.")
    property alias switchEnabled: checkbox.enabled
    property string descriptionText
    property real quality: 0
    property bool lossy: true
    property bool supportLossless: true
    readonly property bool qualityEnabled: lossy || !supportLossless
    readonly property alias slider: slider
    readonly property alias qualityField: qualityField
    readonly property alias checkbox: checkbox
    readonly property alias checkboxArea: checkboxArea

    signal switchClicked()

    spacing: 12

    QuillaGui.Label {
        objectName: "heading"
        text: qsTr("%1 Quality").arg(root.title)
        font.pixelSize: Gui.Theme.textMetrics.h3PixelSize
        color: Gui.Theme.palette.textColor
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 16

        QuillaGui.Slider {
            id: slider
            objectName: "slider"
            Layout.fillWidth: true
            from: 1
            to: 100
            stepSize: 1
            enabled: root.qualityEnabled
            sliderColor: enabled ? Gui.Theme.palette.primaryColor : Gui.Theme.palette.textSecondaryColor
            value: root.quality
            onMoved: root.quality = value
        }

        QuillaGui.TextField {
            id: qualityField
            objectName: "qualityField"
            Layout.preferredWidth: 46
            implicitWidth: 46
            horizontalAlignment: TextInput.AlignHCenter
            leftPadding: 2
            rightPadding: 2
            enabled: root.qualityEnabled
            removePattern: /[^0-9]+/g
            maximumLength: 3
            text: String(Math.round(root.quality))
            onEditingFinished: {
                var number = parseInt(text)
                if (!isNaN(number))
                    root.quality = Math.min(100, number)
                text = Qt.binding(function() { return String(Math.round(root.quality)) })
            }
        }
    }

    RowLayout {
        visible: root.supportLossless
        spacing: 8

        QuillaGui.Checkbox {
            id: checkbox
            objectName: "lossyCheckbox"
            checked: root.lossy

            MouseArea {
                id: checkboxArea
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onEntered: {
                    if (typeof windowTooltip !== "undefined" && windowTooltip)
                        windowTooltip.showTooltip(root.tooltipText, checkbox, Qt.AlignLeft, Qt.AlignBottom)
                }
                onExited: {
                    if (typeof windowTooltip !== "undefined" && windowTooltip)
                        windowTooltip.hideTooltip()
                }
                onClicked: {
                    root.switchClicked()
                    if (typeof windowTooltip !== "undefined" && windowTooltip)
                        windowTooltip.hideTooltip()
                }
            }
        }

        QuillaGui.Label {
            text: qsTr("Enable lossy compression")
            color: Gui.Theme.palette.textColor
        }
    }

    RowLayout {
        visible: root.descriptionText !== ""
        Layout.fillWidth: true
        spacing: 6

        QuillaGui.Label {
            objectName: "description"
            Layout.fillWidth: true
            Layout.maximumWidth: implicitWidth
            wrapMode: Text.Wrap
            color: Gui.Theme.palette.textSecondaryColor
            text: root.descriptionText
        }
        QuillaGui.TooltipIcon {
            objectName: "descriptionTooltip"
            tooltipText: root.tooltipText
        }
    }
}

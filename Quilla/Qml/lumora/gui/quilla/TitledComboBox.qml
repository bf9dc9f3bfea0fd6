import QtQuick 2.15
import lumora.gui 1.0 as Gui

// A titled combo box over a list model with an index: the box follows the
// model's index and a choice writes it back.
Item {
    id: root

    required property var listModel
    property alias title: titleLabel.text
    property alias font: comboBox.font
    property alias elide: titleLabel.elide
    property alias hoveredColor: comboBox.hoveredColor
    property alias lineHeight: titleLabel.lineHeight
    property alias flickable: comboBox.flickable
    property url imageSource
    property bool imageVisible: false
    property color imageColor: Gui.Theme.palette.textColor
    property Component tooltipIconComponent: null
    property bool tooltipIconActive: tooltipIconComponent !== null
    readonly property alias tooltipIconLoader: tooltipIconLoader
    property Component descriptionItem: null
    readonly property alias comboBox: comboBox

    function close() {
        comboBox.close()
    }

    implicitWidth: Math.max(titleRow.implicitWidth, comboBox.implicitWidth)
    implicitHeight: titleRow.height + 8 + comboBox.height
                    + (descriptionLoader.item ? 8 + descriptionLoader.item.implicitHeight : 0)

    Row {
        id: titleRow
        width: parent.width
        spacing: 4
        height: Math.max(titleLabel.implicitHeight, image.visible ? image.height : 0)

        Gui.ColoredImage {
            id: image
            anchors.verticalCenter: parent.verticalCenter
            visible: root.imageVisible
            source: root.imageVisible ? root.imageSource : ""
            color: root.imageColor
        }
        Label {
            id: titleLabel
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, parent.width - (image.visible ? image.width + 4 : 0)
                            - (tooltipIconLoader.item ? tooltipIconLoader.item.width + 4 : 0))
            elide: Text.ElideRight
        }
        Loader {
            id: tooltipIconLoader
            anchors.verticalCenter: parent.verticalCenter
            active: root.tooltipIconActive
            sourceComponent: root.tooltipIconComponent
        }
    }

    ComboBox {
        id: comboBox
        anchors.top: titleRow.bottom
        anchors.topMargin: 8
        width: parent.width
        enabled: root.enabled
        model: root.listModel ? root.listModel.list : []
        variantList: root.listModel ? root.listModel.variantList : []
        currentIndex: root.listModel ? root.listModel.index : -1
        onActivated: {
            if (root.listModel && root.listModel.index !== index)
                root.listModel.index = index
        }
    }

    Loader {
        id: descriptionLoader
        anchors.top: comboBox.bottom
        anchors.topMargin: 8
        width: parent.width
        sourceComponent: root.descriptionItem
    }
}

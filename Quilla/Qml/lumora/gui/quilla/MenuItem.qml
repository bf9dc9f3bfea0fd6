import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import lumora.gui 1.0 as Gui

// An entry of a Quilla menu; a hidden entry takes no room.
T.MenuItem {
    id: control

    property bool hidden: false
    property bool radioSelectable: false
    property real backgroundImplicitWidth: 200
    property url iconSource

    readonly property bool hasSubMenu: subMenu !== null

    visible: !hidden
    implicitHeight: hidden ? 0 : 36
    height: hidden ? 0 : implicitHeight
    implicitWidth: hidden ? 0 : Math.max(backgroundImplicitWidth, leftPadding + contentBox.implicitWidth + rightPadding)
    leftPadding: 8
    rightPadding: 8
    spacing: 8
    checkable: radioSelectable || checkable
    hoverEnabled: true
    font.pixelSize: Gui.Theme.textMetrics.h2PixelSize
    opacity: enabled ? 1 : Gui.Theme.palette.disabledOpacity

    indicator: null
    arrow: null

    contentItem: Item {
        id: contentBox
        // The entry's full width, the text unelided.
        implicitWidth: (checkImage.visible ? checkImage.width + 8 : 0) + textLabel.implicitWidth
                       + (endRow.implicitWidth > 0 ? endRow.implicitWidth + 8 : 0)
        implicitHeight: 20

        Row {
            id: contentRow
            anchors.left: contentBox.left
            anchors.verticalCenter: contentBox.verticalCenter
            spacing: 8

            Gui.ColoredImage {
                id: checkImage
                y: (contentBox.height - height) / 2
                width: 20
                height: 20
                visible: control.checkable
                source: control.radioSelectable ? (control.checked ? "qrc:/image/checkmark-small.png" : "")
                      : control.checked ? "qrc:/image/checkbox-checked.png" : "qrc:/image/checkbox.png"
                color: control.radioSelectable ? Gui.Theme.palette.textColor : "#00000000"
                fillMode: Image.Pad
            }
            Label {
                id: textLabel
                y: (contentBox.height - height) / 2
                width: Math.min(implicitWidth, control.availableWidth - x
                                - (rightIcon.visible ? rightIcon.width + 8 : 0)
                                - (subMenuValue.visible ? subMenuValue.width + 8 : 0)
                                - (subMenuArrow.visible ? subMenuArrow.width + 8 : 0))
                text: control.text
                font: control.font
                color: Gui.Theme.palette.textColor
                elide: Text.ElideRight
            }
        }

        Row {
            id: endRow
            anchors.right: contentBox.right
            anchors.verticalCenter: contentBox.verticalCenter
            spacing: 8

            Gui.ColoredImage {
                id: rightIcon
                y: (contentBox.height - height) / 2
                width: 20
                height: 20
                visible: String(control.iconSource) !== ""
                source: control.iconSource
                color: Gui.Theme.palette.textColor
            }
            Rectangle {
                id: subMenuValue
                y: (contentBox.height - height) / 2
                visible: control.hasSubMenu && control.subMenu.subMenuSelectedValue !== undefined
                         && control.subMenu.subMenuSelectedValue !== ""
                width: valueLabel.implicitWidth + 12
                height: 20
                radius: height / 2
                color: Gui.Theme.palette.lightGrayBaseColor
                Label {
                    id: valueLabel
                    anchors.centerIn: parent
                    text: subMenuValue.visible ? control.subMenu.subMenuSelectedValue : ""
                    font.pixelSize: Gui.Theme.textMetrics.h3PixelSize
                    color: Gui.Theme.palette.mediumGrayBaseColor
                }
            }
            Gui.ColoredImage {
                id: subMenuArrow
                y: (contentBox.height - height) / 2
                visible: control.hasSubMenu
                source: "qrc:/image/arrow-right.png"
                color: Gui.Theme.palette.textColor
            }
        }
    }

    background: Rectangle {
        implicitWidth: control.backgroundImplicitWidth
        implicitHeight: control.hidden ? 0 : 36
        width: control.ListView.view ? control.ListView.view.width : control.width
        radius: 2
        color: control.down && !control.hasSubMenu ? Gui.Theme.palette.listPressedColor
             : control.highlighted || control.hovered ? Gui.Theme.palette.listHoveredColor : "transparent"
    }
}

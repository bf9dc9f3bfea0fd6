import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import QtQuick.Window 2.15
import QtGraphicalEffects 1.12
import lumora.gui 1.0 as Gui

// A drop-down choice in the Quilla look.
Gui.ComboBox {
    id: control

    property color pressedColor: Gui.Theme.palette.grayBaseColor
    property color hoveredColor: Gui.Theme.palette.hoveredColor

    implicitWidth: 200
    implicitHeight: 40
    contentHorizontalPadding: 8
    font.pixelSize: Gui.Theme.textMetrics.h2PixelSize
    indicatorSource: popup.visible ? "qrc:/image/arrow-up.png" : "qrc:/image/arrow-down.png"

    background: Rectangle {
        radius: 2
        color: control.pressed ? control.pressedColor
             : control.hovered || control.popup.visible ? control.hoveredColor : Gui.Theme.palette.lightBaseColor
        border.width: control.hovered || control.popup.visible ? 0 : 1
        border.color: Gui.Theme.palette.borderColor
    }

    popup: T.Popup {
        y: control.height + 4
        width: control.width
        implicitHeight: Math.min(240, contentItem.implicitHeight,
                                 control.Window.window ? control.Window.window.height : 240)
        padding: 0

        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: control.popup.visible ? control.delegateModel : null
            currentIndex: control.highlightedIndex
            highlightMoveDuration: 0
            T.ScrollBar.vertical: ScrollBar { }
        }

        background: Rectangle {
            color: Gui.Theme.palette.lightBaseColor
            border.width: 0.5
            border.color: Gui.Theme.palette.borderColor
            radius: 2
            layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
            layer.effect: DropShadow {
                color: Qt.rgba(0, 0, 0, 0.1)
                verticalOffset: 4
                radius: 5
                samples: 11
                transparentBorder: true
            }
        }
    }
}

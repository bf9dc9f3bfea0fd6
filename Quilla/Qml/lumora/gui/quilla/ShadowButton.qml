import QtQuick 2.15
import QtGraphicalEffects 1.12
import lumora.gui 1.0 as Gui

// A button lifted by a shadow in the light theme, a dark tile in the dark theme.
PrimaryButton {
    id: control

    readonly property bool darkTheme: Gui.Theme.palette.darkTheme
    property color coloredBackgroundColor: darkTheme ? Gui.Theme.palette.darkThemeShadowButtonColor
                                                     : Gui.Theme.palette.whiteBaseColor

    backgroundColor: coloredBackgroundColor
    buttonHoveredColor: coloredBackgroundColor
    buttonPressedColor: coloredBackgroundColor
    textColor: darkTheme ? (down ? Gui.Theme.palette.grayFixedBaseColorWithAlpha
                                 : hovered ? Gui.Theme.palette.grayFixedBaseColor : Gui.Theme.palette.whiteBaseColor)
                         : (hovered ? Gui.Theme.palette.alternateTextColorWithAlpha : Gui.Theme.palette.textColor)
    textDisabledColor: Gui.Theme.palette.textColor
    textDisabledOpacity: Gui.Theme.palette.disabledOpacity

    background: Rectangle {
        radius: control.radius
        color: control.enabled ? control.currentBackgroundColor : Gui.Theme.palette.disabledColor
        layer.enabled: control.enabled && !control.darkTheme && GraphicsInfo.api !== GraphicsInfo.Software
        layer.effect: DropShadow {
            color: Qt.rgba(0, 0, 0, control.down ? 0.1 : 0.13)
            verticalOffset: control.down ? 0.3 : 2
            radius: control.down ? 0.9 : 4
            samples: 9
            transparentBorder: true
        }
    }
}

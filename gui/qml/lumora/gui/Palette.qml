import QtQuick 2.15
import lumora.base 1.0 as Base

// Colour roles of the theme; a product theme derives from it and overrides roles.
QtObject {
    id: palette

    readonly property SystemPalette systemPalette: SystemPalette { colorGroup: SystemPalette.Active }

    property color primaryColor: systemPalette.base
    property color primaryTextColor: whiteBaseColor
    property color primaryTextDisabledColor: whiteBaseColor
    property color baseColor: systemPalette.base
    property color mutedBaseColor: darkTheme ? baseColor : "#f7f7f8"
    property color alternateBaseColor: Base.Platform.isMac() ? Base.Graphics.mergeColors(textColor, baseColor, 0.039)
                                                             : systemPalette.alternateBase
    property color lightBaseColor: baseColor
    property color windowColor: systemPalette.window
    property color whiteBaseColor: "#FFFFFF"
    property color blackBaseColor: "#000000"
    property color blackBaseColorWithAlpha: Base.Graphics.setAlpha(blackBaseColor, 0.4)
    property color grayFixedBaseColor: "#e9e9e9"
    property color grayFixedBaseColorWithAlpha: Qt.rgba(grayFixedBaseColor.r, grayFixedBaseColor.g,
                                                        grayFixedBaseColor.b, 0.6)
    property color lightGrayFixedBaseColor: "#f6f6f6"
    property color textColor: systemPalette.windowText
    property color textSelectionColor: "#ffffff"
    property color alternateTextColor: Base.Graphics.mergeColors(textColor, baseColor, 0.4)
    property color textSecondaryColor: textColor
    property color highlightedTextColor: Base.Platform.isMac() ? "#FFFFFF" : systemPalette.highlightedText
    property color disabledColor: Base.Graphics.mergeColors(lightBaseColor, borderColor, 0.5)
    property color focusColor: hoveredColor
    property color hoveredColor: Base.Graphics.mergeColors(textColor, baseColor, 0.032)
    property color highlightColor: Base.Platform.isMac() ? "#3C77D4" : systemPalette.highlight
    property color listHoveredColor: systemPalette.midlight
    property color listPressedColor: systemPalette.midlight
    property color placeholderColor: windowColor
    property color borderColor: systemPalette.midlight
    property color delimiterColor: Qt.rgba(systemPalette.windowText.r, systemPalette.windowText.g,
                                           systemPalette.windowText.b, 0.18)
    property color errorColor: "#FC461E"
    property color fadeLightColor: "#36384A"
    property color linkColor: "#4090db"
    property color linkHoverColor: "#125688"
    property color linkPressedColor: "#9fc7ed"

    property bool darkTheme: !Qt.colorEqual(baseColor, "#ffffff")
    property real disabledOpacity: darkTheme ? 0.6 : 0.4
    property real disabledLightOpacity: darkTheme ? disabledOpacity : 0.8
    readonly property real iconOpacity: 0.6
}

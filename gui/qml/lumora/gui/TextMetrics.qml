import QtQuick 2.15
import lumora.base 1.0 as Base

// Text sizes of the theme, in pixels.
QtObject {
    readonly property FontMetrics fontMetrics: FontMetrics { }
    readonly property int pixelSizeCorrection: Base.Platform.isMac() ? 0 : 1
    property int pixelSize: Base.Platform.isMac() ? fontMetrics.font.pixelSize : 8

    property int h0PixelSize: pixelSize + 20
    property int h1PixelSize: pixelSize + 10
    property int h2PixelSize: pixelSize + 6
    property int h3PixelSize: pixelSize + 4
    property int h4PixelSize: h2PixelSize
    property int h5PixelSize: pixelSize + 2

    property int h0LineHeight: 38
    property int h1LineHeight: 24
    property int h2LineHeight: 20
    property int h3LineHeight: h2LineHeight
    property int h4LineHeight: h2LineHeight
    property int h5LineHeight: 10

    readonly property real letterSpacing: fontMetrics.font.letterSpacing
    readonly property int fontWeightMedium: Base.Platform.isWindows() ? Font.DemiBold : Font.Medium
    property real textHeight: fontMetrics.boundingRect("W").height
}

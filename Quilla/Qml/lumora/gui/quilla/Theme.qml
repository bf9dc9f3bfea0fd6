import QtQml 2.15
import lumora.base 1.0 as Base
import lumora.gui 1.0 as Gui
import "."

// The Quilla theme: its palette and text metrics with the library's extra sizes.
QtObject {
    property QtObject palette: Palette { }
    property QtObject textMetrics: Gui.TextMetrics {
        pixelSize: 8
        readonly property int titlePixelSize: pixelSize + 2 + pixelSizeCorrection
        readonly property int smallPixelSize: pixelSize - 3 + pixelSizeCorrection
        readonly property int statusPixelSize: Base.Platform.isMac() ? pixelSize - 4 : pixelSize - 2
        readonly property int smallerPixelSize: pixelSize - 4 + pixelSizeCorrection
    }
}

import QtQuick 2.15
import lumora.gui 1.0 as Gui

// A text-only button in normal weight and mixed case.
Gui.TextButton {
    uppercase: false
    font.weight: Font.Normal
    font.pixelSize: Gui.Theme.textMetrics.h3PixelSize
    lineHeightMode: Text.FixedHeight
    lineHeight: Gui.Theme.textMetrics.h3LineHeight
}

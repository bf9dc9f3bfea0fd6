import QtQuick 2.15
import lumora.gui 1.0 as Gui

// A text label in the theme's sizes. Links in the text are live: callers
// HTML-escape outside text (file names, feed texts) before putting it in.
Gui.Label {
    id: root

    readonly property var metrics: Gui.Theme.textMetrics
    // The fixed line height of the theme's size this pixel size is, else of h2.
    function lineHeightFor(size) {
        if (size === metrics.h0PixelSize) return metrics.h0LineHeight
        if (size === metrics.h1PixelSize) return metrics.h1LineHeight
        if (size === metrics.h2PixelSize) return metrics.h2LineHeight
        if (size === metrics.h3PixelSize) return metrics.h3LineHeight
        if (size === metrics.h4PixelSize) return metrics.h4LineHeight
        return metrics.h2LineHeight
    }

    property bool cursorOverridden: false
    function setLinkCursor(over) {
        if (over === cursorOverridden)
            return
        cursorOverridden = over
        if (over)
            Gui.GlobalMouse.setGlobalCursorShape(Qt.PointingHandCursor)
        else
            Gui.GlobalMouse.restoreCursorShape()
    }

    font.pixelSize: metrics.h2PixelSize
    lineHeightMode: Text.FixedHeight
    lineHeight: lineHeightFor(font.pixelSize)
    linkColor: Gui.Theme.palette.linkColor

    onLinkHovered: setLinkCursor(link !== "")
    onLinkActivated: setLinkCursor(false)
    Component.onDestruction: setLinkCursor(false)
}

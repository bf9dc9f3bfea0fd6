import QtQuick 2.15
import QtTest 1.2
import lumora.gui 1.0 as Gui

// With a themeContext, the Theme takes its palette and text metrics.
TestCase {
    name: "ThemeContext"

    function test_takesThemeContext() {
        verify(themeContext !== null)
        compare(Gui.Theme.palette, themeContext.palette)
        compare(Gui.Theme.textMetrics, themeContext.textMetrics)
        verify(Qt.colorEqual(Gui.Theme.palette.errorColor, "#123456"))
        compare(Gui.Theme.textMetrics.h1PixelSize, 99)
    }
}

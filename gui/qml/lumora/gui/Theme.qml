pragma Singleton
import QtQml 2.15
import "."

// The theme every view reads; the window's themeContext replaces the defaults.
QtObject {
    property QtObject palette: Palette { }
    property QtObject textMetrics: TextMetrics { }

    Component.onCompleted: {
        if (typeof themeContext !== "undefined" && themeContext) {
            palette = themeContext.palette
            textMetrics = themeContext.textMetrics
        }
    }
}

import QtQuick 2.15
import QtTest 1.2
import lumora.gui 1.0 as Gui

// Without a themeContext the Theme keeps this module's own palette and metrics.
TestCase {
    name: "ThemeDefaults"

    function test_palette_data() {
        return [
            { tag: "errorColor", role: "errorColor", value: "#fc461e" },
            { tag: "linkColor", role: "linkColor", value: "#4090db" },
            { tag: "linkHoverColor", role: "linkHoverColor", value: "#125688" },
            { tag: "whiteBaseColor", role: "whiteBaseColor", value: "#ffffff" },
            { tag: "mutedBaseColor on white", role: "mutedBaseColor", value: "#f7f7f8" },
        ]
    }

    function test_palette(data) {
        verify(Qt.colorEqual(Gui.Theme.palette[data.role], data.value),
               data.role + " is " + Gui.Theme.palette[data.role])
    }

    function test_lightThemeOnWhiteBase() {
        verify(Qt.colorEqual(Gui.Theme.palette.baseColor, "#ffffff"))
        compare(Gui.Theme.palette.darkTheme, false)
        compare(Gui.Theme.palette.disabledOpacity, 0.4)
        compare(Gui.Theme.palette.disabledLightOpacity, 0.8)
        compare(Gui.Theme.palette.iconOpacity, 0.6)
        fuzzyCompare(Gui.Theme.palette.blackBaseColorWithAlpha.a, 0.4, 0.01)
    }

    function test_metrics_data() {
        return [
            { tag: "pixelSize", member: "pixelSize", value: 8 },
            { tag: "pixelSizeCorrection", member: "pixelSizeCorrection", value: 1 },
            { tag: "h0PixelSize", member: "h0PixelSize", value: 28 },
            { tag: "h1PixelSize", member: "h1PixelSize", value: 18 },
            { tag: "h2PixelSize", member: "h2PixelSize", value: 14 },
            { tag: "h4PixelSize", member: "h4PixelSize", value: 14 },
            { tag: "h5PixelSize", member: "h5PixelSize", value: 10 },
            { tag: "h0LineHeight", member: "h0LineHeight", value: 38 },
            { tag: "h3LineHeight", member: "h3LineHeight", value: 20 },
            { tag: "fontWeightMedium", member: "fontWeightMedium", value: Font.Medium },
        ]
    }

    function test_metrics(data) {
        compare(Gui.Theme.textMetrics[data.member], data.value)
    }

    function test_derivedValuesFollowTheirBase() {
        var palette = Qt.createQmlObject("import lumora.gui 1.0 as Gui; Gui.Palette { baseColor: \"#202020\" }",
                                         this, "dark")
        compare(palette.darkTheme, true)
        compare(palette.disabledOpacity, 0.6)
        compare(palette.disabledLightOpacity, 0.6)
        verify(Qt.colorEqual(palette.mutedBaseColor, "#202020"))
        palette.destroy()
    }
}

import QtQuick 2.15
import QtTest 1.2
import lumora.gui.quilla 1.0 as QuillaGui

// Colour roles on a light and a dark base, and the theme's extra text sizes.
TestCase {
    id: testCase
    name: "Palette"

    Component {
        id: paletteComponent
        QuillaGui.Palette { }
    }
    Component {
        id: themeComponent
        QuillaGui.Theme { }
    }

    function test_roles_data() {
        return [
            { tag: "errorColor, light", base: "#ffffff", text: "#000000", role: "errorColor", value: "#fc461e" },
            { tag: "criticalButtonHoveredColor", base: "#ffffff", text: "#000000", role: "criticalButtonHoveredColor", value: "#e33f1b" },
            { tag: "criticalButtonPressedColor", base: "#ffffff", text: "#000000", role: "criticalButtonPressedColor", value: "#c93818" },
            { tag: "darkGrayBaseColor", base: "#ffffff", text: "#000000", role: "darkGrayBaseColor", value: "#50565b" },
            { tag: "selectedItemColor, light", base: "#ffffff", text: "#000000", role: "selectedItemColor", value: "#fdf8e6" },
            { tag: "selectedItemColor, dark", base: "#202020", text: "#ffffff", role: "selectedItemColor", value: "#383c40" },
            { tag: "popupBackgroundColor, light", base: "#ffffff", text: "#000000", role: "popupBackgroundColor", value: "#ffffff" },
            { tag: "popupBackgroundColor, dark", base: "#202020", text: "#ffffff", role: "popupBackgroundColor", value: "#383838" },
            { tag: "listViewBackgroundColor, light", base: "#ffffff", text: "#000000", role: "listViewBackgroundColor", value: "#fbf9fb" },
            { tag: "listViewBackgroundColor, dark", base: "#202020", text: "#ffffff", role: "listViewBackgroundColor", value: "#262626" },
            { tag: "lightPlaceholderColor, dark", base: "#202020", text: "#ffffff", role: "lightPlaceholderColor", value: "#575757" },
            { tag: "lighterPlaceholderColor, light", base: "#ffffff", text: "#000000", role: "lighterPlaceholderColor", value: "#d7d6d6" },
            // mergeColors(text, base, 0.089): 0.911 of white.
            { tag: "grayBaseColor", base: "#ffffff", text: "#000000", role: "grayBaseColor", value: Qt.rgba(0.911, 0.911, 0.911, 1) },
            { tag: "borderColor follows grayBaseColor", base: "#ffffff", text: "#000000", role: "borderColor", value: Qt.rgba(0.911, 0.911, 0.911, 1) },
            { tag: "criticalButtonDisabledColor", base: "#ffffff", text: "#000000", role: "criticalButtonDisabledColor", value: Qt.rgba(252 / 255, 70 / 255, 30 / 255, 0.3) },
        ]
    }

    function test_roles(data) {
        var palette = createTemporaryObject(paletteComponent, testCase, { baseColor: data.base, textColor: data.text })
        compare(palette.darkTheme, data.base !== "#ffffff")
        var actual = palette[data.role]
        // A colour value from text or a colour.
        var expected = Qt.tint(data.value, "transparent")
        verify(Math.abs(actual.r - expected.r) < 0.004 && Math.abs(actual.g - expected.g) < 0.004
               && Math.abs(actual.b - expected.b) < 0.004 && Math.abs(actual.a - expected.a) < 0.004,
               data.role + " is " + actual + ", expected " + expected)
    }

    function test_listPressedColorByTheme() {
        var light = createTemporaryObject(paletteComponent, testCase, { baseColor: "#ffffff", textColor: "#000000" })
        verify(Qt.colorEqual(light.listPressedColor, light.mediumGrayBaseColorWithAlpha))
        var dark = createTemporaryObject(paletteComponent, testCase, { baseColor: "#202020", textColor: "#ffffff" })
        verify(Qt.colorEqual(dark.listPressedColor, dark.listHoveredColor))
    }

    function test_metrics() {
        var theme = createTemporaryObject(themeComponent, testCase)
        compare(theme.textMetrics.pixelSize, 8)
        compare(theme.textMetrics.titlePixelSize, 11)
        compare(theme.textMetrics.smallPixelSize, 6)
        compare(theme.textMetrics.statusPixelSize, 6)
        compare(theme.textMetrics.smallerPixelSize, 5)
    }
}

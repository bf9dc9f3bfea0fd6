import QtQuick 2.15
import QtTest 1.2
import lumora.gui 1.1 as Gui

TestCase {
    id: testCase
    name: "Controls"
    width: 400
    height: 400
    visible: true
    when: windowShown

    Component {
        id: iconButtonComponent
        Gui.IconButton {
            width: 40
            height: 40
            normalColor: "#ff0000"
            hoveredColor: "#00ff00"
            pressedColor: "#0000ff"
        }
    }

    // State of an IconButton 1.1, the first that applies wins.
    function test_iconButtonStates_data() {
        return [
            { tag: "disabled", enabled: false, hover: true, press: false, color: "#ff0000", overlay: true, opacity: 0.4 },
            { tag: "normal", enabled: true, hover: false, press: false, color: "#ff0000", overlay: true, opacity: 1 },
            { tag: "hovered", enabled: true, hover: true, press: false, color: "#00ff00", overlay: true, opacity: 1 },
            { tag: "pressed", enabled: true, hover: true, press: true, color: "#0000ff", overlay: true, opacity: 1 },
            { tag: "unpainted while hovered", enabled: true, hover: true, press: false, hoveredColor: "transparent",
              color: "transparent", overlay: false, opacity: 1 },
            { tag: "painted again when not hovered", enabled: true, hover: false, press: false,
              hoveredColor: "transparent", color: "#ff0000", overlay: true, opacity: 1 },
            { tag: "unpainted normal", enabled: true, hover: false, press: false, normalColor: "transparent",
              color: "transparent", overlay: false, opacity: 1 },
        ]
    }

    function test_iconButtonStates(data) {
        var button = createTemporaryObject(iconButtonComponent, testCase, { enabled: data.enabled })
        if (data.hoveredColor !== undefined)
            button.hoveredColor = data.hoveredColor
        if (data.normalColor !== undefined)
            button.normalColor = data.normalColor
        mouseMove(testCase, 300, 300)
        if (data.hover)
            mouseMove(button, 20, 20)
        if (data.press)
            mousePress(button, 20, 20)
        verify(Qt.colorEqual(button.currentColor, data.color), "current colour " + button.currentColor)
        var image = button.children[0]
        var overlay = button.children[1]
        compare(overlay.visible, data.overlay)
        compare(image.visible, !data.overlay)
        compare(button.opacity, data.opacity)
        if (data.press)
            mouseRelease(button, 20, 20)
    }

    function test_iconButtonClick() {
        var button = createTemporaryObject(iconButtonComponent, testCase)
        var spy = createTemporaryObject(signalSpyComponent, testCase, { target: button, signalName: "clicked" })
        mouseClick(button, 10, 10)
        compare(spy.count, 1)
        verify(button.activeFocus)
    }

    Component { id: signalSpyComponent; SignalSpy { } }

    Component {
        id: comboComponent
        Gui.ComboBox {
            textRole: "text"
            variantList: [ { text: "First" }, { text: "", isSeparator: true }, { text: "Second" } ]
        }
    }

    function test_comboBoxSeparatorEntry() {
        var combo = createTemporaryObject(comboComponent, testCase)
        compare(combo.implicitWidth, 200)
        compare(combo.implicitHeight, 40)
        combo.popup.open()
        var list = combo.popup.contentItem
        tryVerify(function() { return list.itemAtIndex(2) !== null })
        var separator = list.itemAtIndex(1)
        compare(separator.height, 1)
        compare(separator.width, combo.width)
        verify(Qt.colorEqual(separator.background.color, Gui.Theme.palette.delimiterColor))
        compare(separator.background.anchors.margins, 0)
        var entry = list.itemAtIndex(0)
        compare(entry.height, combo.height)
        compare(entry.contentItem.text, "First")
        compare(list.itemAtIndex(2).contentItem.text, "Second")
        combo.close()
        tryCompare(combo.popup, "visible", false)
    }

    function test_comboBoxClosesWhenFlickableScrolls() {
        var flick = createTemporaryQmlObject("import QtQuick 2.15; Flickable { width: 100; height: 100; contentHeight: 500 }",
                                             testCase)
        var combo = createTemporaryObject(comboComponent, testCase, { flickable: flick })
        combo.popup.open()
        tryCompare(combo.popup, "opened", true)
        flick.contentY = 10
        tryCompare(combo.popup, "visible", false)
    }

    Component {
        id: fieldComponent
        Gui.TextField { removePattern: /[0-9]/ }
    }

    function test_textFieldRemovePatternTyped() {
        var field = createTemporaryObject(fieldComponent, testCase)
        field.forceActiveFocus()
        keyClick(Qt.Key_A)
        keyClick(Qt.Key_1)
        keyClick(Qt.Key_B)
        keyClick(Qt.Key_2)
        compare(field.text, "ab")
    }

    function test_textFieldRemovePatternPasted() {
        var source = createTemporaryObject(fieldComponent, testCase, { removePattern: null })
        source.text = "x1y22z3"
        source.selectAll()
        source.copy()
        var field = createTemporaryObject(fieldComponent, testCase)
        field.forceActiveFocus()
        field.paste()
        compare(field.text, "xyz")
        field.text = "42"
        compare(field.text, "")
    }

    function test_textFieldInvalidPatternRemovesNothing_data() {
        return [ { tag: "string", pattern: "[0-9]" }, { tag: "null", pattern: null }, { tag: "number", pattern: 5 } ]
    }

    function test_textFieldInvalidPatternRemovesNothing(data) {
        var field = createTemporaryObject(fieldComponent, testCase, { removePattern: data.pattern })
        field.text = "a1b2"
        compare(field.text, "a1b2")
        compare(field.implicitWidth, 400)
        compare(field.implicitHeight, 40)
    }

    Flickable {
        id: flickable
        y: 200
        width: 100
        height: 100
        contentHeight: 1000
        Gui.PlainScrollHelper { id: scrollHelper; flickable: flickable }
    }

    function test_plainScrollHelper_data() {
        return [
            { tag: "up at the top does nothing", start: 0, delta: 120, end: 0 },
            { tag: "down moves by the delta", start: 100, delta: -120, end: 220 },
            { tag: "down near the end stops at the end", start: 880, delta: -120, end: 900 },
            { tag: "down at the end does nothing", start: 900, delta: -120, end: 900 },
            { tag: "up near the top stops at the top", start: 50, delta: 120, end: 0 },
        ]
    }

    function test_plainScrollHelper(data) {
        flickable.contentY = data.start
        mouseWheel(flickable, 50, 50, 0, data.delta)
        compare(flickable.contentY, data.end)
        compare(scrollHelper.velocity, data.delta)
        // No kinetic scrolling goes on from the wheel.
        verify(!flickable.moving, "the flickable moves on")
    }

    function test_plainScrollHelperDisabledWithoutFlickable() {
        var helper = createTemporaryQmlObject("import lumora.gui 1.0 as Gui; Gui.PlainScrollHelper {}", testCase)
        compare(helper.enabled, false)
    }

    Component { id: tooltipComponent; Gui.Tooltip { } }
    Component { id: animationComponent; NumberAnimation { duration: 1000 } }

    function test_tooltipShowOnlyEmits() {
        var tooltip = createTemporaryObject(tooltipComponent, testCase)
        var spy = createTemporaryObject(signalSpyComponent, testCase, { target: tooltip, signalName: "showTooltipRequested" })
        compare(tooltip.visible, false)
        tooltip.showTooltip("Hello", testCase, Qt.AlignLeft, Qt.AlignTop, true, Text.AlignRight)
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], "Hello")
        compare(spy.signalArguments[0][1], testCase)
        compare(spy.signalArguments[0][2], Qt.AlignLeft)
        compare(spy.signalArguments[0][3], Qt.AlignTop)
        compare(spy.signalArguments[0][4], true)
        compare(spy.signalArguments[0][5], Text.AlignRight)
        compare(tooltip.opacity, 0)
        compare(tooltip.visible, false)
        compare(tooltip.maxLineWidth, 320)
    }

    function test_tooltipHideStopsShowAndRestartsHide() {
        var tooltip = createTemporaryObject(tooltipComponent, testCase)
        var show = createTemporaryObject(animationComponent, testCase, { target: tooltip, property: "opacity", to: 1 })
        var hide = createTemporaryObject(animationComponent, testCase, { target: tooltip, property: "opacity", to: 0 })
        tooltip.animationShow = show
        tooltip.animationHide = hide
        show.start()
        tooltip.hideTooltip()
        compare(show.running, false)
        compare(hide.running, true)
    }

    Component { id: roundComponent; Gui.RoundImage { width: 20; height: 20 } }

    function test_roundImageSwitchesToPlaceholderOnError() {
        var placeholder = "file://" + testSourceDir + "/data/icon.png"
        ignoreWarning(new RegExp("Cannot open: file:///nonexistent/missing.png"))
        var image = createTemporaryObject(roundComponent, testCase,
                                          { errorPlaceholderSource: placeholder,
                                            source: "file:///nonexistent/missing.png" })
        tryCompare(image, "status", Image.Ready)
        compare(image.source.toString(), placeholder)
        verify(Qt.colorEqual(image.color, Gui.Theme.palette.textColor))
    }

    function test_roundImageUnpaintedWhenLoaded() {
        var image = createTemporaryObject(roundComponent, testCase,
                                          { errorPlaceholderSource: "file:///other.png",
                                            source: "file://" + testSourceDir + "/data/icon.png" })
        tryCompare(image, "status", Image.Ready)
        verify(Qt.colorEqual(image.color, "transparent"))
    }
}

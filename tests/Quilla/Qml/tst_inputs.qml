import QtQuick 2.15
import QtTest 1.2
import lumora.gui 1.0 as Gui
import lumora.gui.quilla 1.0 as QuillaGui

// Text fields, check boxes, sliders and radio buttons.
TestCase {
    id: testCase
    name: "Inputs"
    width: 600
    height: 400
    visible: true
    when: windowShown

    Component {
        id: fieldComponent
        QuillaGui.TextField { }
    }
    Component {
        id: checkboxComponent
        QuillaGui.Checkbox { }
    }
    Component {
        id: sliderComponent
        QuillaGui.Slider { width: 200; from: 10; to: 20 }
    }
    Component {
        id: fieldButtonComponent
        QuillaGui.TextFieldButton { width: 500; title: "Folder"; buttonText: "Browse" }
    }

    function test_textFieldStates_data() {
        return [
            { tag: "default", enabled: true, state: Gui.TextFieldStates.DefaultState, border: "borderColor",
              background: "lightBaseColor", spinner: false },
            { tag: "error", enabled: true, state: Gui.TextFieldStates.ErrorState, border: "errorColor",
              background: "transparent", spinner: false },
            { tag: "loading", enabled: true, state: Gui.TextFieldStates.LoadingState, border: "borderColor",
              background: "lightBaseColor", spinner: true },
            { tag: "disabled wins", enabled: false, state: Gui.TextFieldStates.ErrorState, border: "errorColor",
              background: "disabledColor", spinner: false },
        ]
    }

    function test_textFieldStates(data) {
        var field = createTemporaryObject(fieldComponent, testCase, { enabled: data.enabled, contentState: data.state })
        var palette = Gui.Theme.palette
        verify(Qt.colorEqual(field.background.border.color, palette[data.border]))
        var expected = data.background === "transparent" ? "transparent" : palette[data.background]
        verify(Qt.colorEqual(field.background.color, expected), "background " + field.background.color)
        compare(field.stateHandler.visible, data.spinner)
        if (data.spinner)
            verify(field.rightPadding > field.leftPadding)
        else
            compare(field.rightPadding, 12)
        compare(field.implicitWidth, 400)
        compare(field.implicitHeight, 40)
    }

    function test_focusedFieldTakesTheHoveredColour() {
        var field = createTemporaryObject(fieldComponent, testCase)
        field.forceActiveFocus()
        verify(Qt.colorEqual(field.background.color, field.hoveredColor))
        compare(field.placeholderTextOpacity, Gui.Theme.palette.disabledOpacity)
        field.readOnly = true
        verify(Qt.colorEqual(field.background.color, field.backgroundColor))
    }

    function test_checkboxPictures_data() {
        return [
            { tag: "unchecked", state: Qt.Unchecked, source: "qrc:/image/checkbox.png" },
            { tag: "checked", state: Qt.Checked, source: "qrc:/image/checkbox-checked.png" },
            { tag: "partially", state: Qt.PartiallyChecked, source: "qrc:/image/checkbox-partially-checked.png" },
        ]
    }

    function test_checkboxPictures(data) {
        var box = createTemporaryObject(checkboxComponent, testCase, { tristate: true, checkState: data.state })
        compare(String(box.indicator.source), data.source)
        compare(box.width, 20)
        box.enabled = false
        compare(box.opacity, Gui.Theme.palette.disabledOpacity)
    }

    function test_sliderStartsAtFrom() {
        var slider = createTemporaryObject(sliderComponent, testCase)
        compare(slider.value, 10)
        compare(slider.implicitHeight, 12)
        mouseClick(slider, slider.width, slider.height / 2)
        compare(slider.value, 20)
    }

    function test_textFieldButtonRow() {
        var row = createTemporaryObject(fieldButtonComponent, testCase)
        var clicks = 0
        row.buttonClicked.connect(function() { ++clicks })
        verify(row.button.width >= 144)
        compare(row.button.height, 40)
        compare(row.textField.width + 8 + row.button.width, row.width)
        mouseClick(row.button)
        compare(clicks, 1)
    }
}

import QtQuick 2.15
import QtTest 1.2

// Every type of the module's directory file instantiates without QML errors.
TestCase {
    name: "ModuleTypes"
    width: 400
    height: 300
    visible: true
    when: windowShown

    function test_instantiate_data() {
        return [
            "ApplicationWindow", "BusyIndicator", "ColoredImage", "ComboBox", "DatePicker", "Delayer",
            "IconButton", "Label", "ListViewSelectionLogic", "MessageDialog", "ModalDialog", "Palette",
            "Popup", "RoundImage", "ScrollBar", "PlainScrollHelper", "SelectionLogic", "TextButton",
            "TextField", "TextFieldStates", "TextMetrics", "ToolBarSeparator", "Tooltip", "Window"
        ].map(function(type) { return { tag: type, type: type } })
    }

    function test_instantiate(data) {
        var object = Qt.createQmlObject("import lumora.gui 1.1 as Gui; Gui." + data.type + " {}", this, data.type)
        verify(object !== null, data.type)
        object.destroy()
    }

    function test_singletons() {
        var object = Qt.createQmlObject(
            "import QtQuick 2.15; import lumora.gui 1.0 as Gui; QtObject {"
            + " property var theme: Gui.Theme; property var aliases: Gui.ShortcutAliases;"
            + " property var timer: Gui.SpinnerTimer }", this, "singletons")
        verify(object.theme.palette !== null)
        compare(object.aliases.previousTab, "Shift+Ctrl+Tab")
        compare(object.aliases.nextTab, "Ctrl+Tab")
        verify(object.timer.running)
        compare(object.timer.interval, 50)
        object.destroy()
    }

    function test_iconButtonVersions() {
        var first = Qt.createQmlObject("import lumora.gui 1.0 as Gui; Gui.IconButton {}", this, "v10")
        var second = Qt.createQmlObject("import lumora.gui 1.1 as Gui; Gui.IconButton {}", this, "v11")
        // 1.0 has a padding and a fixed overlay colour; 1.1 has tooltips and state colours.
        verify(first.padding !== undefined)
        compare(first.tooltipText, undefined)
        compare(second.tooltipText, "")
        compare(second.padding, undefined)
        first.destroy()
        second.destroy()
    }
}

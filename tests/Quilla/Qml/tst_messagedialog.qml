import QtQuick 2.15
import QtTest 1.2
import lumora.gui 1.0 as Gui
import lumora.gui.quilla 1.0 as QuillaGui
import lumora.gui.quilla.singletones 1.0 as QuillaGui

// The singleton message dialog: buttons by role, focus, callbacks and closing.
TestCase {
    id: testCase
    name: "MessageDialog"
    width: 600
    height: 600
    visible: true
    when: windowShown

    Item {
        id: host
        anchors.fill: parent
    }

    property var calls: []
    readonly property var dialog: QuillaGui.MessageDialog

    function initTestCase() {
        dialog.parent = host
    }

    function init() {
        calls = []
        dialog.closeDialog()
        tryCompare(dialog, "opened", false)
    }

    function record(call) {
        calls = calls.concat([call])
    }

    function button(index) {
        return dialog.content.buttonsRepeater.itemAt(index).item
    }

    function openRemoveCancel(extra) {
        dialog.title = "Remove the file?"
        dialog.text = "It goes to the trash."
        dialog.buttons = [
            { text: "Remove", role: Gui.MessageDialog.AcceptButton,
              callback: function() { record(["Remove"].concat(Array.prototype.slice.call(arguments))) },
              dontCloseOnClick: extra && extra.dontClose },
            { text: "Cancel", role: Gui.MessageDialog.RejectButton,
              callback: function() { record(["Cancel"]) } },
        ]
        if (extra && extra.checkbox)
            dialog.showCheckbox = true
        dialog.openDialog()
        tryCompare(dialog, "opened", true)
        // Laid out one per line before anything is clicked.
        tryVerify(function() { return dialog.content.buttonsRepeater.itemAt(1).y >= 48 })
    }

    function test_acceptButtonTakesTheFocus() {
        openRemoveCancel()
        compare(button(0).text, "Remove")
        tryVerify(function() { return button(0).activeFocus })
        compare(button(1).activeFocus, false)
        compare(button(0).height, 40)
        verify(button(0).width >= dialog.buttonMinWidth)
    }

    function test_escapeClosesWithoutCallback() {
        openRemoveCancel()
        keyClick(Qt.Key_Escape)
        tryCompare(dialog, "opened", false)
        compare(calls.length, 0)
    }

    function test_clickOutsideClosesWithoutCallback() {
        openRemoveCancel()
        mouseClick(host, 5, 5)
        tryCompare(dialog, "opened", false)
        compare(calls.length, 0)
    }

    function test_callbackWithoutCheckboxGetsNoArguments() {
        openRemoveCancel()
        mouseClick(button(0))
        tryCompare(dialog, "opened", false)
        compare(calls.length, 1)
        compare(calls[0].length, 1)
        compare(calls[0][0], "Remove")
    }

    function test_callbackGetsTheCheckboxState_data() {
        return [ { tag: "unchecked", check: false }, { tag: "checked", check: true } ]
    }

    function test_callbackGetsTheCheckboxState(data) {
        openRemoveCancel({ checkbox: true })
        if (data.check)
            dialog.content.dontAskBox.toggle()
        mouseClick(button(0))
        tryCompare(dialog, "opened", false)
        compare(calls.length, 1)
        compare(calls[0][1], data.check)
    }

    function test_dontCloseOnClickKeepsItOpen() {
        openRemoveCancel({ dontClose: true })
        mouseClick(button(0))
        compare(calls.length, 1)
        // The button's closing would have started with its callback.
        compare(dialog.opened, true)
        mouseClick(button(1))
        tryCompare(dialog, "opened", false)
        compare(calls.length, 2)
    }

    // The same number of buttons again: the new texts and callbacks, not the first ones.
    function test_secondOpeningUsesItsOwnButtons() {
        openRemoveCancel()
        mouseClick(button(1))
        tryCompare(dialog, "opened", false)
        dialog.buttons = [
            { text: "Keep", role: Gui.MessageDialog.AcceptButton, callback: function() { record(["Keep"]) } },
            { text: "Drop", role: Gui.MessageDialog.RejectButton, callback: function() { record(["Drop"]) } },
        ]
        dialog.openDialog()
        tryCompare(dialog, "opened", true)
        compare(button(1).text, "Drop")
        mouseClick(button(1))
        tryCompare(dialog, "opened", false)
        compare(calls.length, 2)
        compare(calls[1][0], "Drop")
    }

    function test_buttonComponentsByRole_data() {
        return [
            { tag: "accept", role: Gui.MessageDialog.AcceptButton, color: function() { return Gui.Theme.palette.primaryTextColor } },
            { tag: "reject", role: Gui.MessageDialog.RejectButton, color: function() { return Gui.Theme.palette.textColor } },
            { tag: "critical", role: Gui.MessageDialog.CriticalButton, color: function() { return Gui.Theme.palette.errorColor } },
            { tag: "info", role: Gui.MessageDialog.InfoButton, color: function() { return Gui.Theme.palette.primaryColor } },
            { tag: "unknown role is a reject button", role: 42, color: function() { return Gui.Theme.palette.textColor } },
        ]
    }

    function test_buttonComponentsByRole(data) {
        dialog.buttons = [ { text: "B", role: data.role } ]
        dialog.openDialog()
        tryCompare(dialog, "opened", true)
        verify(Qt.colorEqual(button(0).textColor, data.color()), "text colour " + button(0).textColor)
        if (data.role === 42)
            verify(Qt.colorEqual(button(0).backgroundColor, Gui.Theme.palette.lightGrayBaseColor))
    }

    function test_iconByType_data() {
        return [
            { tag: "default is info", type: undefined, source: "qrc:/image/dialog_info_icon.png", error: false },
            { tag: "error", type: QuillaGui.MessageDialog.ErrorIcon, source: "qrc:/image/dialog_error_icon.png", error: true },
            { tag: "app", type: QuillaGui.MessageDialog.AppIcon, source: "qrc:/image/logo.png", error: false },
            { tag: "none", type: QuillaGui.MessageDialog.NoIcon, source: "", error: false },
            { tag: "out of range", type: 17, source: "", error: false },
        ]
    }

    function test_iconByType(data) {
        if (data.type !== undefined)
            dialog.iconType = data.type
        dialog.buttons = [ { text: "OK", role: Gui.MessageDialog.AcceptButton } ]
        dialog.openDialog()
        tryCompare(dialog, "opened", true)
        compare(dialog.content.iconSource, data.source)
        compare(dialog.content.iconCircle.visible, data.source !== "")
        verify(Qt.colorEqual(dialog.content.iconCircle.color,
                             data.error ? Gui.Theme.palette.errorColor : Gui.Theme.palette.primaryColor))
    }

    function test_emptyDescriptionIsHidden() {
        dialog.title = "Only a title"
        dialog.buttons = [ { text: "OK", role: Gui.MessageDialog.AcceptButton } ]
        dialog.openDialog()
        tryCompare(dialog, "opened", true)
        compare(dialog.content.descriptionLabel.visible, false)
    }
}

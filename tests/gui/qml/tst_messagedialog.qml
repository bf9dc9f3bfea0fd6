import QtQuick 2.15
import QtTest 1.2
import lumora.gui 1.0 as Gui

TestCase {
    id: testCase
    name: "MessageDialog"
    width: 600
    height: 500
    visible: true
    when: windowShown

    Item {
        id: host
        anchors.fill: parent

        Gui.MessageDialog {
            id: dialog
            closeButtonSource: "file://" + testSourceDir + "/data/icon.png"
            iconSourceByType: function(type) { return "icon-of-type-" + type }
            contentComponent: Item {
                property string title
                property string description
                property string iconSource
                property color iconColor
                property bool dontAskRowVisible
                property string dontAskText
                property var buttonsRowModel
                property real buttonsRowWidth: 300
                implicitHeight: 250
            }
        }
    }

    function init() {
        dialog.closeDialog()
        tryCompare(dialog, "opened", false)
    }

    function test_copiesIntoContentThenResets() {
        dialog.title = "Title"
        dialog.text = "Text"
        dialog.iconSource = "my-icon"
        dialog.iconColor = "#80ff0000"
        dialog.showCheckbox = true
        dialog.checkboxText = "Never again"
        dialog.buttons = [ { text: "OK", role: Gui.MessageDialog.AcceptButton } ]
        dialog.openDialog()
        tryCompare(dialog, "opened", true)
        var content = dialog.content
        compare(content.title, "Title")
        compare(content.description, "Text")
        compare(content.iconSource, "my-icon")
        verify(Qt.colorEqual(content.iconColor, "#80ff0000"))
        compare(content.dontAskRowVisible, true)
        compare(content.dontAskText, "Never again")
        compare(content.buttonsRowModel.length, 1)
        // Every configuration property is back at its default right after opening.
        compare(dialog.title, dialog.defaultTitle)
        compare(dialog.text, "")
        compare(dialog.iconSource, "")
        compare(dialog.showCheckbox, false)
        compare(dialog.checkboxText, "Do not ask again")
        compare(dialog.buttons, null)
        compare(dialog.iconType, -1)
        compare(dialog.closable, true)
    }

    function test_secondOpeningShowsDefaults() {
        dialog.title = "First"
        dialog.text = "First text"
        dialog.buttons = [ { text: "OK" } ]
        dialog.checkboxText = "Custom"
        dialog.openDialog()
        tryCompare(dialog, "opened", true)
        dialog.closeDialog()
        tryCompare(dialog, "opened", false)
        dialog.openDialog()
        tryCompare(dialog, "opened", true)
        var content = dialog.content
        compare(content.title, "")
        compare(content.description, "")
        compare(content.buttonsRowModel, null)
        compare(content.dontAskText, "Do not ask again")
        compare(content.dontAskRowVisible, false)
        compare(content.iconSource, "icon-of-type--1")
    }

    function test_iconByTypeWhenNoSource() {
        dialog.iconType = 2
        dialog.openDialog()
        compare(dialog.content.iconSource, "icon-of-type-2")
    }

    function test_sizes() {
        dialog.openDialog()
        tryCompare(dialog, "opened", true)
        compare(dialog.implicitWidth, 300)
        compare(dialog.implicitHeight, 250)
        compare(dialog.popupMinWidth, 280)
        compare(dialog.popupMinHeight, 208)
    }

    function closeButton() {
        var scope = dialog.content.parent.parent
        return scope.children[1]
    }

    function test_closableDialogClosesByEscapeOutsideAndButton_data() {
        return [ { tag: "escape" }, { tag: "outside" }, { tag: "button" } ]
    }

    function test_closableDialogClosesByEscapeOutsideAndButton(data) {
        dialog.openDialog()
        tryCompare(dialog, "opened", true)
        var button = closeButton()
        compare(button.visible, true)
        if (data.tag === "escape")
            keyClick(Qt.Key_Escape)
        else if (data.tag === "outside")
            mouseClick(testCase, 5, 5)
        else {
            // the button is laid out and drawn before it is clicked
            tryVerify(function() { return button.item.width > 0 && button.item.height > 0 })
            waitForRendering(button.item)
            mouseClick(button.item)
        }
        tryCompare(dialog, "opened", false)
    }

    function test_notClosableIgnoresEscapeAndOutside() {
        dialog.closable = false
        dialog.openDialog()
        tryCompare(dialog, "opened", true)
        compare(closeButton().visible, false)
        // Either would start the closing at once: opened drops as it starts.
        keyClick(Qt.Key_Escape)
        compare(dialog.opened, true, "escape")
        mouseClick(testCase, 5, 5)
        compare(dialog.opened, true, "click outside")
        dialog.closeDialog()
        tryCompare(dialog, "opened", false)
    }
}

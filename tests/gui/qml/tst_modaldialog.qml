import QtQuick 2.15
import QtTest 1.2
import lumora.gui 1.0 as Gui

TestCase {
    id: testCase
    name: "ModalDialog"
    width: 400
    height: 400
    visible: true
    when: windowShown

    property int destroyedContents: 0

    Item {
        id: host
        anchors.fill: parent
        Gui.ModalDialog { id: dialog }
    }

    Component {
        id: contentComponent
        Rectangle {
            property int maxHeight: 100
            signal closeRequested(int reason)
            width: 200
            color: "white"
            focus: true
            Component.onDestruction: testCase.destroyedContents += 1
        }
    }

    Component {
        id: widerComponent
        Rectangle {
            property int maxHeight: 150
            width: 300
            focus: true
        }
    }

    SignalSpy { id: hideSpy; target: dialog; signalName: "aboutToHide" }
    SignalSpy { id: showSpy; target: dialog; signalName: "aboutToShow" }

    function init() {
        dialog.closeDialog()
        tryCompare(dialog, "opened", false)
        tryCompare(dialog, "visible", false)
        hideSpy.clear()
        showSpy.clear()
        destroyedContents = 0
    }

    function open(component) {
        dialog.showDialog(component)
        tryCompare(dialog, "opened", true)
        verify(dialog.item !== null)
    }

    function test_showsContentCentred() {
        open(contentComponent)
        compare(dialog.z, 1000)
        compare(dialog.width, host.width)
        var popupItem = dialog.item.parent.parent
        compare(popupItem.height, 100)
        compare(showSpy.count, 1)
        verify(dialog.item.activeFocus)
    }

    function test_backgroundClickClosesWithoutGuard() {
        open(contentComponent)
        mouseClick(testCase, 5, 5)
        tryCompare(dialog, "opened", false)
    }

    function test_guardRefusingBackgroundKeepsOpen() {
        var reasons = []
        dialog.dialogCanClose = function(reason) { reasons.push(reason); return reason !== Gui.ModalDialog.BackgroundReason }
        open(contentComponent)
        tryCompare(dialog.children[0], "opacity", 0.6)
        mouseClick(testCase, 5, 5)
        // The guard was asked and refused; a closing would have started then.
        compare(reasons, [Gui.ModalDialog.BackgroundReason])
        compare(dialog.opened, true)
        dialog.item.closeRequested(Gui.ModalDialog.ButtonReason)
        tryCompare(dialog, "opened", false)
        compare(reasons, [Gui.ModalDialog.BackgroundReason, Gui.ModalDialog.ButtonReason])
    }

    function test_escapeFollowsTheGuard() {
        var reasons = []
        dialog.dialogCanClose = function(reason) { reasons.push(reason); return false }
        open(contentComponent)
        keyClick(Qt.Key_Escape)
        // The guard was asked and refused; a closing would have started then.
        compare(reasons, [Gui.ModalDialog.EscapeReason])
        compare(dialog.opened, true)
        dialog.dialogCanClose = null
        keyClick(Qt.Key_Escape)
        tryCompare(dialog, "opened", false)
    }

    function test_closeDialogClosesAndClearsGuard() {
        dialog.dialogCanClose = function(reason) { return false }
        open(contentComponent)
        dialog.closeDialog()
        tryCompare(dialog, "opened", false)
        compare(dialog.dialogCanClose, null)
        open(contentComponent)
        mouseClick(testCase, 5, 5)
        tryCompare(dialog, "opened", false)
    }

    function test_newContentReplacesWithoutClosing() {
        open(contentComponent)
        var first = dialog.item
        dialog.showDialog(widerComponent)
        compare(dialog.opened, true)
        compare(hideSpy.count, 0)
        verify(dialog.item !== first)
        compare(dialog.sourceComponent, widerComponent)
        compare(destroyedContents, 1)
        // The size follows the new content, animated.
        var popupItem = dialog.item.parent.parent
        verify(popupItem.width < 300)
        tryCompare(popupItem, "width", 300)
        tryCompare(popupItem, "height", 150)
    }

    function test_contentDestroyedAfterClosing() {
        open(contentComponent)
        dialog.closeDialog()
        tryCompare(dialog, "opened", false)
        tryCompare(testCase, "destroyedContents", 1)
        compare(dialog.active, false)
        compare(dialog.item, null)
        compare(dialog.sourceComponent, null)
    }

    function test_showByUrlWithConnections() {
        var requests = 0
        dialog.showDialogByContentUrl("qrc:/gui/qml/lumora/gui/Window.qml", { width: 123 },
                                      { widthChanged: function() { requests += 1 } })
        tryCompare(dialog, "opened", true)
        compare(dialog.item.width, 123)
        dialog.item.width = 130
        compare(requests, 1)
    }

    function test_showByUrlRefusesOtherSchemes_data() {
        return [
            { tag: "file", url: "file://" + testSourceDir + "/tst_theme.qml" },
            { tag: "http", url: "http://127.0.0.1:1/x.qml" },
            { tag: "relative", url: "Window.qml" },
        ]
    }

    function test_showByUrlRefusesOtherSchemes(data) {
        ignoreWarning(new RegExp("ModalDialog: refusing to load .*only qrc: documents are shown"))
        dialog.showDialogByContentUrl(data.url, {}, {})
        // An opening shows the popup at once; opened waits for its transition.
        compare(dialog.visible, false)
        compare(dialog.opened, false)
        compare(dialog.item, null)
    }
}

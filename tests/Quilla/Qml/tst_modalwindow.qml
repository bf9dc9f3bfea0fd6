import QtQuick 2.15
import QtQuick.Controls 2.15 as QQC2
import QtTest 1.2
import lumora.gui.quilla 1.0 as QuillaGui

// The in-window dialog frame and the link cursor of labels.
TestCase {
    id: testCase
    name: "ModalWindow"
    width: 900
    height: 600
    visible: true
    when: windowShown

    QQC2.Action {
        id: headerAction
        property int count: 0
        onTriggered: ++count
    }

    Component {
        id: windowComponent
        QuillaGui.ModalWindow {
            title: "Settings"
            Rectangle { width: 10; height: 10 }
        }
    }
    Component {
        id: spyComponent
        SignalSpy { }
    }
    Component {
        id: plainTextComponent
        Text { textFormat: Text.PlainText }
    }
    Component {
        id: labelComponent
        QuillaGui.Label { text: "See <a href='x'>this</a>" }
    }

    function spy(target, name) {
        return createTemporaryObject(spyComponent, testCase, { target: target, signalName: name })
    }

    function test_escapeAsksToClose() {
        var window = createTemporaryObject(windowComponent, testCase)
        var closes = spy(window, "closeRequested")
        window.forceActiveFocus()
        keyClick(Qt.Key_Escape)
        compare(closes.count, 1)
        window.visible = false
        keyClick(Qt.Key_Escape)
        compare(closes.count, 1)
    }

    function test_sizesAndHeader() {
        var window = createTemporaryObject(windowComponent, testCase)
        compare(window.width, 852)
        compare(window.height, 520)
        compare(window.headerHeight, 64)
        compare(window.contentArea.y, 64)
        compare(window.contentArea.clip, true)
    }

    function test_headerActionTriggersOnTitleClick() {
        var window = createTemporaryObject(windowComponent, testCase, { headerAction: headerAction })
        headerAction.count = 0
        mouseClick(window, 24 + 10, 20 + 8)
        compare(headerAction.count, 1)
        headerAction.enabled = false
        mouseClick(window, 24 + 10, 20 + 8)
        compare(headerAction.count, 1)
        headerAction.enabled = true
    }

    function test_backButtonEmitsBackRequested() {
        var window = createTemporaryObject(windowComponent, testCase, { backButtonVisible: true })
        var backs = spy(window, "backRequested")
        // The icon loads asynchronously; the button takes its size from it.
        tryVerify(function() { return window.backButton.width > 0 })
        mouseClick(window.backButton)
        compare(backs.count, 1)
        window.backButtonEnabled = false
        mouseClick(window.backButton)
        compare(backs.count, 1)
    }

    function test_titleShowsTheNameLiterally_data() {
        return [
            { tag: "entities", title: "Tom &lt;3 AT&amp;T.png" },
            { tag: "tags", title: "<b>bold</b> <i>name</i>.png" },
            { tag: "plain", title: "holiday.png" },
        ]
    }

    // A file name is never read as markup: it takes the room of its own characters.
    function test_titleShowsTheNameLiterally(data) {
        var window = createTemporaryObject(windowComponent, testCase, { title: data.title })
        var label = findChild(window, "titleLabel")
        verify(label !== null)
        compare(label.text, data.title)
        var plain = createTemporaryObject(plainTextComponent, testCase, { text: data.title, font: label.font })
        compare(label.implicitWidth, plain.implicitWidth)
    }

    function test_labelLinkCursorIsRestored() {
        var label = createTemporaryObject(labelComponent, testCase)
        label.linkHovered("x")
        compare(label.cursorOverridden, true)
        label.linkActivated("x")
        compare(label.cursorOverridden, false)
        label.linkHovered("x")
        label.linkHovered("")
        compare(label.cursorOverridden, false)
    }
}

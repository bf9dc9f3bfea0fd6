import QtQuick 2.15
import QtTest 1.15
import lumora.notification 1.0 as Notification
import lumora.view.quilla 1.0 as QuillaView

// The notification card: icon by kind, sizes, texts, buttons and close.
TestCase {
    id: testCase
    name: "NotificationCard"
    width: 420
    height: 400
    visible: true
    when: windowShown

    Component { id: card; QuillaView.Notification { width: 345 } }

    function init() {
        notifications.reset()
    }

    // The row's visible buttons, left to right.
    function shownButtons(row) {
        var buttons = []
        for (var i = 0; i < row.children.length; ++i) {
            if (row.children[i].objectName === "actionButton" && row.children[i].visible)
                buttons.push(row.children[i])
        }
        return buttons.sort(function(a, b) { return a.x - b.x })
    }

    function test_iconByKind_data() {
        return [
            { tag: "web", kind: 0, icon: "qrc:/image/notification-web.png" },
            { tag: "information", kind: 1, icon: "qrc:/image/notification-info.png" },
            { tag: "settings", kind: 4, icon: "qrc:/image/notification-settings.png" },
            { tag: "done", kind: 5, icon: "qrc:/image/notification-done.png" },
            { tag: "error", kind: 6, icon: "qrc:/image/notification-error.png" },
            { tag: "unknown", kind: 2, icon: "" },
        ]
    }

    function test_iconByKind(data) {
        var shown = createTemporaryObject(card, testCase, { viewModel: notifications.push(data.kind, "T", "") })
        var icon = findChild(shown, "kindIcon")
        compare(String(icon.source), data.icon)
        compare(icon.width, 20)
        compare(icon.height, 20)
        if (data.icon !== "")
            tryCompare(icon, "status", Image.Ready)
    }

    function test_heightAndRadius() {
        var n = notifications.push(1, "Title", "Some text")
        var popup = createTemporaryObject(card, testCase, { viewModel: n })
        compare(popup.implicitHeight, findChild(popup, "content").implicitHeight + 36)
        compare(findChild(popup, "background").radius, 3)
        var full = createTemporaryObject(card, testCase, { viewModel: n, allNotificationsMode: true })
        compare(findChild(full, "background").radius, 4)
        verify(!findChild(full, "closeButton").visible)
        verify(findChild(popup, "closeButton").visible)
        verify(!findChild(popup, "timeLabel").visible)
    }

    function test_titleIsPlainAndDescriptionRich() {
        var shown = createTemporaryObject(card, testCase, { viewModel: notifications.push(1, "<b>x</b>", "<b>bold</b>") })
        var title = findChild(shown, "titleLabel")
        compare(title.textFormat, Text.PlainText)
        compare(title.text, "<b>x</b>")
        compare(title.maximumLineCount, 2)
        compare(title.width, 230)
        compare(title.font.weight, Font.DemiBold)
        var description = findChild(shown, "descriptionLabel")
        compare(description.textFormat, Text.RichText)
        verify(description.visible)
    }

    function test_emptyDescriptionIsHidden() {
        var shown = createTemporaryObject(card, testCase, { viewModel: notifications.push(1, "T", "") })
        verify(!findChild(shown, "descriptionLabel").visible)
    }

    function test_buttonRowOnlyWithButtons() {
        var without = createTemporaryObject(card, testCase, { viewModel: notifications.push(1, "T", "") })
        verify(!findChild(without, "buttonRow").visible)
        var n = notifications.push(1, "T", "", ["<i>Open</i>"])
        var shown = createTemporaryObject(card, testCase, { viewModel: n })
        var row = findChild(shown, "buttonRow")
        verify(row.visible)
        var button = shownButtons(row)[0]
        compare(shownButtons(row).length, 1)
        compare(button.text, "<i>Open</i>")
        compare(button.textFormat, Text.PlainText)
        mouseClick(button)
        compare(notifications.handlerRuns, 1)
    }

    function test_twoButtonsInOrder() {
        var n = notifications.push(1, "T", "", ["First", "Second"])
        var shown = createTemporaryObject(card, testCase, { viewModel: n })
        var row = findChild(shown, "buttonRow")
        var buttons = shownButtons(row)
        compare(buttons.length, 2)
        compare(buttons[0].text, "First")
        compare(buttons[1].text, "Second")
    }

    function test_closeButton() {
        var n = notifications.push(1, "T", "")
        var shown = createTemporaryObject(card, testCase, { viewModel: n })
        var close = findChild(shown, "closeButton")
        compare(close.tooltipText, "Close")
        compare(String(close.iconSource), "qrc:/image/cross.png")
        closeSpy.target = n
        closeSpy.clear()
        mouseClick(close)
        compare(closeSpy.count, 1)
        compare(closeSpy.signalArguments[0][0], "CloseClicked")
    }

    SignalSpy { id: closeSpy; signalName: "aboutToClose" }

    // A message body of 900 KB (under the feed's cap) blocked the GUI thread
    // for 11 s and made a card taller than the window, its close button out
    // of reach. Now: under 0.1 s.
    function test_aLongDescriptionKeepsTheCardAndItsCloseButtonInTheWindow() {
        var text = "<b>Sale</b> " + new Array(92 * 1024).join("long text ")
        verify(text.length > 900 * 1024)
        var started = Date.now()
        var n = notifications.push(1, "T", text)
        var shown = createTemporaryObject(card, testCase, { viewModel: n })
        waitForRendering(shown)
        var elapsed = Date.now() - started
        var description = findChild(shown, "descriptionLabel")
        verify(description.text.length <= 2001, "description of " + description.text.length)
        verify(shown.height <= testCase.height, "card of " + shown.height + " px")
        var close = findChild(shown, "closeButton")
        verify(close.visible)
        var corner = close.mapToItem(testCase, 0, 0)
        verify(corner.y >= 0 && corner.y + close.height <= testCase.height)
        closeSpy.target = n
        closeSpy.clear()
        mouseClick(close)
        compare(closeSpy.count, 1)
        // Generous for a loaded machine.
        verify(elapsed < 5000, "shown after " + elapsed + " ms")
    }

    function test_withoutAViewModel() {
        var shown = createTemporaryObject(card, testCase)
        verify(shown)
        compare(String(findChild(shown, "kindIcon").source), "")
        mouseClick(findChild(shown, "closeButton"))
        shown.updateTimestamp()
        compare(shown.timeText, "")
    }
}

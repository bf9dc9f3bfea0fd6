import QtQuick 2.15
import QtTest 1.15
import lumora.notification 1.0 as Notification
import lumora.view.quilla 1.0 as QuillaView

// The control panel's list: newest first, ages, removal through the card's
// close button and the timestamp timer.
TestCase {
    id: testCase
    name: "NotificationFullList"
    width: 420
    height: 700
    visible: true
    when: windowShown

    Component { id: card; QuillaView.Notification { } }
    Component { id: fullList; Notification.FullList { width: 345; height: 600; delegate: card } }

    function init() {
        notifications.reset()
    }

    function cardAt(list, index) {
        var loader = findChild(list, "listView").itemAtIndex(index)
        return loader ? loader.item : null
    }

    function fadeAt(list, index) {
        return findChild(findChild(list, "listView").itemAtIndex(index), "fadeOut")
    }

    // True once none of the fades runs: each ended, was stopped or is gone.
    function fadesOver(fades) {
        return fades.every(function(fade) { return !fade || !fade.running })
    }

    // The card once the list's add transition (which reloads it) is over.
    function settledCardAt(list, index) {
        tryVerify(function() { return cardAt(list, index) !== null })
        wait(400)
        return cardAt(list, index)
    }

    function test_defaults() {
        var list = createTemporaryObject(fullList, testCase)
        compare(list.viewModel, Notification.Center)
        compare(list.implicitHeight, 480)
        compare(list.footerHeight, 0)
        compare(list.defaultNotificationWidth, 345)
        compare(list.defaultNotificationSpacing, 15)
        compare(findChild(list, "listView").spacing, 15)
        verify(list.interactive)
    }

    function test_newestFirstInFullListMode() {
        var list = createTemporaryObject(fullList, testCase)
        notifications.push(1, "thirty", "", [], 30)
        notifications.push(1, "ten", "", [], 10)
        notifications.push(1, "twenty", "", [], 20)
        compare(list.count, 3)
        tryVerify(function() { return cardAt(list, 2) !== null })
        compare([0, 1, 2].map(function(i) { return cardAt(list, i).viewModel.title }), ["ten", "twenty", "thirty"])
        verify(cardAt(list, 0).allNotificationsMode)
    }

    function test_ageLabelHiddenWhileHovered() {
        var list = createTemporaryObject(fullList, testCase)
        notifications.push(6, "old", "", [], 3 * 24 * 3600 + 60)
        var shown = settledCardAt(list, 0)
        var age = findChild(shown, "timeLabel")
        compare(age.text, "3 d")
        verify(age.visible)
        verify(!findChild(shown, "closeButton").visible)
        mouseMove(shown, 20, 10)
        tryVerify(function() { return !age.visible })
        verify(findChild(shown, "closeButton").visible)
        mouseMove(testCase, testCase.width - 2, testCase.height - 2)
        tryVerify(function() { return age.visible })
    }

    function test_closeButtonRemovesFromCentreAndTable() {
        notifications.attachStorage()
        var list = createTemporaryObject(fullList, testCase)
        notifications.push(1, "gone", "")
        notifications.push(1, "stays", "", [], 5)
        compare(notifications.storedTitles(), ["gone", "stays"])
        var shown = settledCardAt(list, 0)
        compare(shown.viewModel.title, "gone")
        mouseMove(shown, 20, 10)
        var close = findChild(shown, "closeButton")
        tryVerify(function() { return close.visible })
        mouseClick(close)
        tryCompare(list, "count", 1)
        compare(Notification.Center.userNotificationList.rowCount(), 1)
        compare(notifications.storedTitles(), ["stays"])
    }

    function test_otherReasonsLeaveTheFullList() {
        var list = createTemporaryObject(fullList, testCase)
        var n = notifications.push(1, "closed", "")
        tryVerify(function() { return fadeAt(list, 0) !== null })
        var fade = fadeAt(list, 0)
        n.close()
        // A fade would be started by the next turn of the event loop.
        wait(0)
        verify(!fade.running)
        compare(list.count, 1)
        tryVerify(function() { return cardAt(list, 0) !== null })
        // Its opening transition may still run on a slow machine; a card
        // faded out would never come back to 1.
        tryCompare(cardAt(list, 0).parent, "opacity", 1)
    }

    function test_timestampTimer() {
        var list = createTemporaryObject(fullList, testCase)
        var timer = findChild(list, "timestampTimer")
        compare(timer.interval, 10000)
        verify(timer.repeat)
        verify(timer.running)
        notifications.push(1, "a", "", [], 120)
        var shown = settledCardAt(list, 0)
        var before = shown.timeText
        shown.timeText = "stale"
        timer.triggered()
        compare(shown.timeText, before)
        list.visible = false
        verify(!timer.running)
    }

    // Cards removed together fade out and leave without a binding of theirs
    // read after they are gone.
    function test_cardsRemovedTogetherLeaveCleanly() {
        var list = createTemporaryObject(fullList, testCase)
        var removed = [notifications.push(1, "first", ""), notifications.push(1, "second", ""),
                       notifications.push(1, "third", "")]
        notifications.push(1, "kept", "")
        settledCardAt(list, 3)
        var fades = [0, 1, 2].map(function(i) { return fadeAt(list, i) })
        for (var i = 0; i < removed.length; ++i)
            removed[i].remove()
        tryCompare(list, "count", 1)
        tryVerify(function() { return fadesOver(fades) })
        // The kept card moved up into the first place.
        tryCompare(findChild(list, "listView").itemAtIndex(0), "y", 0)
        compare(cardAt(list, 0).viewModel.title, "kept")
    }

    // Cards cleared while they fade out: their rows and notifications go at
    // once, and the end of their fade calls nothing gone. Cleared before the
    // fades start, then once they are under way at several depths.
    function test_cardsClearedWhileTheyFadeLeaveNothingBehind() {
        var depths = [1, 0.99, 0.75, 0.5, 0.25]
        for (var d = 0; d < depths.length; ++d) {
            var list = fullList.createObject(testCase)
            var first = notifications.push(1, "first", "")
            var second = notifications.push(1, "second", "")
            settledCardAt(list, 1)
            var fades = [fadeAt(list, 0), fadeAt(list, 1)]
            var faded = findChild(list, "listView").itemAtIndex(0)
            first.remove()
            second.remove()
            if (depths[d] < 1)
                tryVerify(function() { return faded.opacity <= depths[d] }, 5000, "fade at " + depths[d])
            else
                verify(!fades[0].running && !fades[1].running, "cleared before the fades start")
            Notification.Center.clearNotifications()
            tryCompare(list, "count", 0)
            // A fade asked for by then starts with the next turn of the loop.
            wait(0)
            tryVerify(function() { return fadesOver(fades) })
            list.destroy()
            notifications.reset()
        }
    }
}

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

    // The card once the list's add transitions are over: their last step
    // reloads it, so a card taken before would be gone.
    function settledCardAt(list, index) {
        var view = findChild(list, "listView")
        tryVerify(function() { return cardAt(list, index) !== null && !view.add.running })
        return cardAt(list, index)
    }

    // Returns once every call queued with Qt.callLater so far has run: they
    // run in order, this one last.
    function flushCallLater() {
        var done = false
        Qt.callLater(function() { done = true })
        tryVerify(function() { return done })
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
        settledCardAt(list, 2)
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
        // A fade would be started from the queue of Qt.callLater.
        flushCallLater()
        verify(!fade.running)
        compare(list.count, 1)
        // Once its opening transition is over; a card faded out would not
        // be back at 1.
        compare(settledCardAt(list, 0).parent.opacity, 1)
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
            var depth = depths[d]
            // The fade is held at the step that reaches the depth and goes
            // on once the rows are cleared.
            var held = false
            faded.opacityChanged.connect(function() {
                if (!held && fades[0].running && faded.opacity <= depth) {
                    held = true
                    fades[0].pause()
                }
            })
            first.remove()
            second.remove()
            if (depth < 1) {
                // A late step may end the fade: its row's removal is then
                // queued when the rows are cleared.
                tryVerify(function() { return held }, 5000, "fade at " + depth)
            } else {
                verify(!fades[0].running && !fades[1].running, "cleared before the fades start")
            }
            Notification.Center.clearNotifications()
            if (held && fades[0])
                fades[0].resume()
            tryCompare(list, "count", 0)
            // A fade asked for by then starts from the queue of Qt.callLater.
            flushCallLater()
            tryVerify(function() { return fadesOver(fades) })
            list.destroy()
            notifications.reset()
        }
    }
}

import QtQuick 2.15
import QtTest 1.15
import lumora.notification 1.0 as Notification
import lumora.view.quilla 1.0 as QuillaView

// The popup list: the two newest cards, the newest at the bottom, fading out
// when their notification closes.
TestCase {
    id: testCase
    name: "NotificationList"
    width: 420
    height: 700
    visible: true
    when: windowShown

    Component { id: card; QuillaView.Notification { } }
    Component {
        id: lists
        Item {
            property alias popup: popup
            property alias full: full
            anchors.fill: parent
            Notification.List { id: popup; anchors.right: parent.right; anchors.bottom: parent.bottom; delegate: card }
            Notification.FullList { id: full; width: 345; height: 300; delegate: card }
        }
    }

    function init() {
        notifications.reset()
    }

    // The loaded, visible cards of the popup, top to bottom.
    function shownCards(list) {
        var column = list.children[0]
        var result = []
        for (var i = 0; i < column.children.length; ++i) {
            var loader = column.children[i]
            if (loader.item !== undefined && loader.visible && loader.item)
                result.push(loader.item)
        }
        result.sort(function(a, b) { return a.mapToItem(testCase, 0, 0).y - b.mapToItem(testCase, 0, 0).y })
        return result
    }

    // The fade of each row's card, loaded or not, in the column's order.
    function fades(list) {
        var column = list.children[0]
        var result = []
        for (var i = 0; i < column.children.length; ++i) {
            var fade = findChild(column.children[i], "fadeOut")
            if (fade)
                result.push(fade)
        }
        return result
    }

    // The fade of the card showing this notification.
    function fadeOf(list, notification) {
        var cards = shownCards(list)
        for (var i = 0; i < cards.length; ++i) {
            if (cards[i].parent.notification === notification)
                return findChild(cards[i].parent, "fadeOut")
        }
        return null
    }

    // True once none of the fades runs: each ended, was stopped or is gone.
    function fadesOver(fades) {
        return fades.every(function(fade) { return !fade || !fade.running })
    }

    // Returns once every call queued with Qt.callLater so far has run: they
    // run in order, this one last.
    function flushCallLater() {
        var done = false
        Qt.callLater(function() { done = true })
        tryVerify(function() { return done })
    }

    function titles(cards) {
        return cards.map(function(c) { return c.viewModel ? c.viewModel.title : "" })
    }

    function test_defaults() {
        var view = createTemporaryObject(lists, testCase)
        compare(view.popup.viewModel, Notification.Center)
        compare(view.popup.defaultNotificationWidth, 345)
        compare(view.popup.defaultNotificationSpacing, 13)
        compare(view.popup.maxCount, 2)
        compare(view.popup.implicitWidth, 345)
        compare(view.popup.count, 0)
    }

    function test_twoNewestShowTheNewestAtTheBottom() {
        var view = createTemporaryObject(lists, testCase)
        notifications.push(1, "first", "")
        notifications.push(1, "second", "")
        var third = notifications.push(1, "third", "")
        compare(view.popup.count, 3)
        // The newest at the bottom, once the cards have moved into place.
        tryVerify(function() { return titles(shownCards(view.popup)).join(",") === "second,third" })
        verify(view.popup.implicitHeight > 2 * shownCards(view.popup)[0].implicitHeight)

        third.close()
        tryVerify(function() { return view.popup.count === 2 })
        tryVerify(function() { return titles(shownCards(view.popup)).join(",") === "first,second" })
    }

    function test_closedCardFadesBeforeItLeaves() {
        var view = createTemporaryObject(lists, testCase)
        var only = notifications.push(1, "only", "")
        tryCompare(shownCards(view.popup)[0].parent, "opacity", 1)
        var loader = shownCards(view.popup)[0].parent
        // Each step of the fade is seen, however long the test's polls take.
        var partlyFaded = false
        loader.opacityChanged.connect(function() {
            if (view.popup.count === 1 && loader.opacity < 1 && loader.opacity > 0)
                partlyFaded = true
        })
        only.close()
        compare(view.popup.count, 1)
        tryVerify(function() { return partlyFaded }, 1000)
        tryCompare(view.popup, "count", 0)
        compare(view.full.count, 1)
    }

    function test_shortTermFadesAfterItsTimeAndNeverEntersTheFullList() {
        var view = createTemporaryObject(lists, testCase)
        notifications.push(5, "short", "", [], 0, false, 1, false)
        compare(view.popup.count, 1)
        compare(view.full.count, 0)
        tryCompare(view.popup, "count", 0, 4000)
        compare(view.full.count, 0)
    }

    function test_popupCloseButtonHidesTheCardFromThePopupOnly() {
        var view = createTemporaryObject(lists, testCase)
        notifications.push(1, "kept", "")
        var shown = shownCards(view.popup)
        compare(shown.length, 1)
        var close = findChild(shown[0], "closeButton")
        verify(close.visible)
        tryCompare(shown[0].parent, "opacity", 1)
        mouseClick(close)
        tryCompare(view.popup, "count", 0)
        compare(view.full.count, 1)
    }

    // Cards whose notifications close together, at their time's end, leave
    // without a binding of theirs read after they are gone.
    function test_cardsClosingTogetherLeaveCleanly() {
        var view = createTemporaryObject(lists, testCase)
        var first = notifications.push(1, "first", "")
        var second = notifications.push(1, "second", "")
        var third = notifications.push(1, "third", "")
        tryVerify(function() { return shownCards(view.popup).length === 2 })
        var closing = fades(view.popup)
        compare(closing.length, 3)
        third.close()
        second.close()
        first.close()
        tryCompare(view.popup, "count", 0)
        // The rows' removals queued by the fades have run.
        flushCallLater()
        tryVerify(function() { return fadesOver(closing) })
    }

    // Cards whose notifications are cleared while they fade: their rows and
    // notifications go at once, and the end of their fade calls nothing gone.
    // Cleared as the fades start, then once they are under way at several
    // depths.
    function test_cardsClearedWhileTheyFadeLeaveNothingBehind() {
        var depths = [1, 0.99, 0.75, 0.5, 0.25]
        for (var d = 0; d < depths.length; ++d) {
            var view = lists.createObject(testCase)
            var first = notifications.push(1, "first", "")
            var second = notifications.push(1, "second", "")
            tryVerify(function() { return shownCards(view.popup).length === 2 })
            // Once the cards' opening transitions are over.
            tryVerify(function() {
                return shownCards(view.popup).every(function(c) { return c.parent.opacity === 1 })
            })
            var cardFades = [fadeOf(view.popup, first), fadeOf(view.popup, second)]
            verify(cardFades[0] && cardFades[1])
            var faded = shownCards(view.popup).filter(function(c) { return c.parent.notification === first })[0].parent
            var depth = depths[d]
            // The fade is held at the step that reaches the depth and goes
            // on once the notifications are cleared.
            var held = false
            faded.opacityChanged.connect(function() {
                if (!held && cardFades[0].running && faded.opacity <= depth) {
                    held = true
                    cardFades[0].pause()
                }
            })
            first.close()
            second.close()
            if (depth < 1)
                tryVerify(function() { return held }, 5000, "fade at " + depth)
            else
                verify(cardFades[0].running && cardFades[1].running, "cleared as the fades start")
            Notification.Center.clearNotifications()
            if (held && cardFades[0])
                cardFades[0].resume()
            tryCompare(view.popup, "count", 0)
            // A row's removal asked for by then runs from the queue of
            // Qt.callLater.
            flushCallLater()
            tryVerify(function() { return fadesOver(cardFades) })
            view.destroy()
            notifications.reset()
        }
    }
}

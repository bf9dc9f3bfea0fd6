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
        third.close()
        second.close()
        first.close()
        tryCompare(view.popup, "count", 0)
        wait(300)
    }

    // Cards whose notifications are cleared while they fade: their rows and
    // notifications go at once, and the end of their fade calls nothing gone.
    function test_cardsClearedWhileTheyFadeLeaveNothingBehind() {
        for (var delay = 0; delay <= 200; delay += 50) {
            var view = lists.createObject(testCase)
            var first = notifications.push(1, "first", "")
            var second = notifications.push(1, "second", "")
            tryVerify(function() { return shownCards(view.popup).length === 2 })
            first.close()
            second.close()
            wait(delay)
            Notification.Center.clearNotifications()
            tryCompare(view.popup, "count", 0)
            wait(300)
            view.destroy()
            notifications.reset()
        }
    }
}

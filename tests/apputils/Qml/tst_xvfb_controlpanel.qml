import QtQuick 2.15
import QtQuick.Layouts 1.15
import QtTest 1.15
import lumora.notification 1.0 as Notification
import lumora.gui.quilla 1.0 as QuillaGui
import lumora.view.quilla 1.0 as QuillaView

// The control panel in windows of the program's sizes, on a real X server;
// saves control-panel-<size>.png and control-panel-story-<size>.png.
TestCase {
    id: testCase
    name: "ControlPanelFit"
    width: 900
    height: 620
    visible: true
    when: windowShown

    Item {
        id: tooltip
        function showTooltip(text, item) { }
        function hideTooltip() { }
    }

    Component {
        id: mainWindow
        QuillaView.Main {
            windowTooltip: tooltip
            anchors.fill: parent
            controlPanelPopup.buttons: [
                QuillaGui.ControlPanelButton { text: "Send Feedback"; image: "qrc:/image/info.png"; Layout.fillWidth: true }
            ]
        }
    }

    SignalSpy { id: openedSpy; signalName: "opened" }
    SignalSpy { id: closedSpy; signalName: "closed" }

    function cleanup() {
        Notification.Center.clearNotifications()
        feeds.serve(testCase, [])
    }

    NewsFeeds { id: feeds }

    // Bottom of item in the window's overlay.
    function bottomOf(item, overlay) {
        return item.mapToItem(overlay, 0, item.height).y
    }

    // The pixels of the shot in the window's margin above, right of and below
    // the panel that are not the window's colour, as "x,y" texts (at most 5).
    function strayPixels(image, window, popup) {
        var ratio = image.width / testCase.width
        var panel = popup.background.mapToItem(testCase, 0, 0, popup.background.width, popup.background.height)
        // As drawn: the colour's eight bits a channel.
        var background = window.color.toString()
        var stray = []
        for (var y = 0; y < testCase.height && stray.length < 5; ++y) {
            for (var x = Math.floor(panel.x); x < testCase.width && stray.length < 5; ++x) {
                if (x >= panel.x && x < panel.x + panel.width && y >= panel.y && y < panel.y + panel.height)
                    continue
                if (!Qt.colorEqual(image.pixel(x * ratio, y * ratio), background))
                    stray.push(x + "," + y)
            }
        }
        return stray
    }

    // The window's first size and the one measured under a window manager: the
    // panel ends 8 px above the window's edge, its notification list scrolls
    // with the wheel to the last card, and the story player's frame and the
    // slide's button fit in it.
    function test_controlPanelFitsTheWindow_data() {
        return [ { tag: "900x620", width: 900, height: 620 }, { tag: "938x646", width: 938, height: 646 } ]
    }

    function test_controlPanelFitsTheWindow(data) {
        testCase.width = data.width
        testCase.height = data.height
        var window = createTemporaryObject(mainWindow, testCase)
        var popup = window.controlPanelPopup
        var overlay = popup.parent
        tryCompare(overlay, "height", data.height)
        feeds.serve(testCase, [feeds.story(1, [feeds.slide("slide-1.png", "60000",
                                                           [feeds.button("Read more", "https://news.example.org/1")])],
                                           "tile-1.png")])
        Notification.Center.clearNotifications()
        for (var i = 1; i <= 3; ++i)
            notificationFixture.pushUserNotification("Notification " + i,
                "A new version is ready to install. Restart the program to finish the update.")
        openedSpy.target = popup
        openedSpy.clear()
        popup.open()
        openedSpy.wait(2000)
        var panel = popup.contentItem
        var list = findChild(panel, "fullList")
        var listView = findChild(list, "listView")
        tryCompare(listView, "count", 3)
        // The cards' opening transitions are over.
        tryVerify(function() {
            return !listView.add.running && [0, 1, 2].every(function(i) {
                var card = listView.itemAtIndex(i)
                return card && card.opacity === 1
            })
        }, 5000, "the cards' opening transitions end")
        // And the news tile's picture has faded in: the shot shows the panel
        // as it stands, not its spinner.
        tryCompare(findChild(panel.newsList, "newsTilePicture"), "opacity", 1, 5000, "the tile's picture shows")
        var image = grabImage(testCase)
        if (testScreenshotDir !== "")
            image.save(testScreenshotDir + "/control-panel-" + data.tag + ".png")
        // Nothing of the window shows past the panel's edges: the floating
        // cards at the window's corner are under it.
        compare(window.notificationList.count, 3)
        compare(strayPixels(image, window, popup), [], "the window's margin around the panel")

        compare(popup.y, 8)
        verify(popup.y + popup.height <= data.height - 8, "popup ends at " + (popup.y + popup.height))
        verify(bottomOf(list, overlay) <= popup.y + popup.height,
               "list ends at " + bottomOf(list, overlay) + ", the popup at " + (popup.y + popup.height))
        // The wheel brings the third card into the list's view.
        verify(listView.contentHeight > listView.height, "content " + listView.contentHeight + " in " + listView.height)
        // A turn of the wheel flicks the list: the next waits until it has moved.
        for (var turns = 0; turns < 20 && !listView.atYEnd; ++turns) {
            mouseWheel(listView, listView.width / 2, listView.height / 2, 0, -120)
            tryVerify(function() { return !listView.moving }, 5000, "the list's flick ends")
        }
        verify(listView.atYEnd, "the wheel scrolled to " + listView.contentY)
        var third = listView.itemAtIndex(2)
        verify(third)
        verify(bottomOf(third, overlay) <= bottomOf(list, overlay) + 1,
               "third card ends at " + bottomOf(third, overlay) + ", the list at " + bottomOf(list, overlay))

        // The story player: frame and button above the window's edge.
        var tile = findChild(panel.newsList, "newsStrip").itemAtIndex(0)
        mouseClick(tile)
        verify(panel.storyOpen)
        var frame = findChild(panel.storiesView, "slideFrame")
        var button
        tryVerify(function() {
            button = findChild(panel.storiesView, "slideButton")
            return button && button.visible
        }, 5000, "the slide's button shows")
        mouseMove(testCase, 2, 2)
        var picture = findChild(findChild(panel.storiesView, "slideList").currentItem, "slidePicture")
        tryCompare(picture, "opacity", 1, 5000, "the slide's fade-in ends")
        image = grabImage(testCase)
        if (testScreenshotDir !== "")
            image.save(testScreenshotDir + "/control-panel-story-" + data.tag + ".png")
        compare(strayPixels(image, window, popup), [], "the window's margin around the story player")
        verify(bottomOf(frame, overlay) <= popup.y + popup.height,
               "frame ends at " + bottomOf(frame, overlay) + ", the popup at " + (popup.y + popup.height))
        verify(bottomOf(button, overlay) <= bottomOf(frame, overlay))

        // Closed, the panel leaves the floating cards where they were, shown.
        closedSpy.target = popup
        closedSpy.clear()
        popup.close()
        closedSpy.wait(2000)
        tryCompare(window.notificationList, "opacity", 1)
        var card = findChild(window.notificationList, "background")
        verify(card)
        var cardRect = card.mapToItem(testCase, 0, 0, card.width, card.height)
        verify(cardRect.x + cardRect.width <= testCase.width && cardRect.y + cardRect.height <= testCase.height,
               "card at " + cardRect.x + "," + cardRect.y + " " + cardRect.width + "x" + cardRect.height)
        image = grabImage(testCase)
        var ratio = image.width / testCase.width
        verify(!Qt.colorEqual(image.pixel((cardRect.x + cardRect.width / 2) * ratio, (cardRect.y + 4) * ratio),
                              window.color.toString()), "the card shows")
    }

}

import QtQuick 2.15
import QtTest 1.15
import lumora.feedback 1.0 as Feedback
import lumora.notification 1.0 as Notification
import lumora.gui.quilla 1.0 as QuillaGui
import lumora.view.quilla 1.0 as QuillaView
import lumora.gui 1.0 as Gui

// The control panel's pieces and the settings frame.
TestCase {
    id: testCase
    name: "ControlPanel"
    width: 1000
    height: 760
    visible: true
    when: windowShown

    Component { id: userButton; QuillaGui.UserButton { } }
    Component { id: controlPanel; QuillaGui.ControlPanel { } }
    Component { id: panelButton; QuillaGui.ControlPanelButton { text: "Compress"; image: "qrc:/image/tick.png" } }
    Component {
        id: settings
        Item {
            property alias frame: frame
            width: 1000
            height: 760
            QuillaView.Settings {
                id: frame
                model: [
                    { title: "General", page: pageComponent },
                    { title: "Proxy", page: pageComponent }
                ]
            }
            Component { id: pageComponent; Rectangle { objectName: "page"; color: "white" } }
        }
    }

    SignalSpy { id: spy }
    NewsFeeds { id: feeds }
    Item { id: elsewhere; width: 10; height: 10 }

    function cleanup() {
        Notification.Center.unseenNotificationsCount = 0
        serveNews(0)
    }

    // A feed of count stories without slides, all received; waits for the list.
    function serveNews(count) {
        var news = []
        for (var i = 0; i < count; ++i)
            news.push({ title: "Story " + i, preview_image: "p.png", timestamp: 1700000000000 + i,
                        id: "00000000-0000-0000-0000-00000000000" + (i + 1) })
        var parsed = newsFixture.serve(JSON.stringify({ news: news }))
        tryVerify(function() { return newsFixture.countSignals() >= parsed }, 5000)
        compare(Feedback.NewsCenter.news.rowCount(), count)
    }

    function test_userButtonBadge_data() {
        return [
            { tag: "nothing", unseen: 0, received: 0, visible: false, number: 0 },
            { tag: "notifications", unseen: 2, received: 0, visible: true, number: 2 },
            { tag: "news", unseen: 0, received: 3, visible: true, number: 3 },
            { tag: "both", unseen: 2, received: 3, visible: true, number: 5 }
        ]
    }

    function test_userButtonBadge(data) {
        var button = createTemporaryObject(userButton, testCase)
        Notification.Center.unseenNotificationsCount = data.unseen
        serveNews(data.received)
        compare(Feedback.NewsCenter.receivedCount, data.received)
        compare(button.badge.visible, data.visible)
        compare(button.badge.number, data.number)
        compare(button.badge.type, data.received > 0 ? QuillaGui.NumberBadge.Primary : QuillaGui.NumberBadge.Secondary)
        if (data.received > 0)
            verify(Qt.colorEqual(button.badge.backgroundColor, Gui.Theme.palette.primaryColor))
        compare(button.tooltipText, "Control Panel")
    }

    function test_userButtonBadgeHidesOnceTheNewsAreSeen() {
        var button = createTemporaryObject(userButton, testCase)
        serveNews(2)
        compare(button.badge.visible, true)
        compare(button.badge.number, 2)
        Feedback.NewsCenter.seeAll()
        compare(Feedback.NewsCenter.receivedCount, 0)
        compare(button.badge.visible, false)
    }

    function test_userButtonFallsBackToTheIcon() {
        ignoreWarning(/Cannot open: qrc:\/image\/missing-picture.png/)
        var button = createTemporaryObject(userButton, testCase, { profilePictureUrl: "qrc:/image/missing-picture.png" })
        tryCompare(button, "pictureStatus", Image.Error)
        verify(!button.pictureShown)
        spy.target = button
        spy.signalName = "clicked"
        spy.clear()
        mouseClick(button)
        compare(spy.count, 1)
    }

    function test_controlPanelSizesAndPlaceholder() {
        var panel = createTemporaryObject(controlPanel, testCase)
        compare(panel.width, 372)
        verify(panel.implicitHeight >= 602)
        compare(findChild(panel, "titleLabel").text, "Control Panel")
        var placeholder = findChild(panel, "noNotificationsLabel")
        verify(placeholder.visible)
        compare(placeholder.text, "No new notifications")
        verify(!findChild(panel, "newsBlock").visible)
    }

    function test_clearAllEmptiesTheNotifications() {
        var panel = createTemporaryObject(controlPanel, testCase)
        notificationFixture.pushUserNotification("First")
        notificationFixture.pushUserNotification("Second")
        var list = findChild(panel, "fullList")
        compare(list.defaultNotificationSpacing, 12)
        compare(list.footerHeight, 12)
        var full = Notification.Center.userNotificationList
        compare(full.rowCount(), 2)
        var button = findChild(panel, "clearAllButton")
        compare(button.text, "Clear all")
        // Placed at the end of the header row, right of the title.
        tryVerify(function() { return button.visible && button.x > findChild(panel, "notificationsTitle").width })
        button.clicked()
        compare(full.rowCount(), 0)
        compare(Notification.Center.newNotifications.rowCount(), 0)
    }

    function test_preferencesButtonAsksForPreferences() {
        var panel = createTemporaryObject(controlPanel, testCase)
        spy.target = panel
        spy.signalName = "preferencesRequested"
        spy.clear()
        var button = findChild(panel, "preferencesButton")
        compare(button.text, "Preferences")
        mouseClick(button)
        compare(spy.count, 1)
    }

    function test_controlPanelButton() {
        var button = createTemporaryObject(panelButton, testCase)
        compare(button.height, 76)
        spy.target = button
        spy.signalName = "clicked"
        spy.clear()
        mouseClick(button)
        compare(spy.count, 1)
    }

    function test_settingsFrame() {
        var holder = createTemporaryObject(settings, testCase)
        var frame = holder.frame
        compare(frame.width, 800)
        compare(frame.height, 602)
        holder.height = 600
        compare(frame.height, 510)
        compare(frame.modalWindow.title, "General")
        frame.model = [{ title: "A very long settings page title that does not fit", page: null }]
        compare(frame.width, 884)
        spy.target = frame
        spy.signalName = "closeRequested"
        spy.clear()
        frame.modalWindow.closeRequested()
        compare(spy.count, 1)
    }

    // Story 1 of one slide and story 2 of two, unwatched, in a panel.
    function panelWithStories(duration) {
        feeds.serve(testCase, [
            feeds.story(1, [feeds.slide("slide-1.png", duration)], "tile-1.png"),
            feeds.story(2, [feeds.slide("slide-2.png", duration), feeds.slide("slide-3.png", duration)], "tile-2.png")
        ])
        var panel = createTemporaryObject(controlPanel, testCase)
        tryCompare(panel.newsList, "count", 2)
        return panel
    }

    function tileOf(panel, row) {
        var tile = findChild(panel.newsList, "newsStrip").itemAtIndex(row)
        verify(tile, "tile " + row)
        return tile
    }

    function test_newsBlockWithTwoStories() {
        var panel = panelWithStories("60000")
        verify(findChild(panel, "newsBlock").visible)
        var badge = findChild(panel, "newsBadge")
        verify(badge.visible)
        compare(badge.number, 2)
        compare(badge.type, QuillaGui.NumberBadge.Primary)
        verify(!findChild(panel, "newsPrevPageButton").enabled)
        compare(panel.newsList.viewModel, Feedback.NewsCenter)
        compare(tileOf(panel, 0).story.title, "Story 1")
        compare(tileOf(panel, 1).story.title, "Story 2")
        verify(!panel.storyOpen)
    }

    function test_tileOpensThePlayerAndBackReturns() {
        var panel = panelWithStories("60000")
        var stack = findChild(panel, "controlPanelStack")
        var title = findChild(panel, "titleLabel")
        mouseClick(tileOf(panel, 0))
        verify(panel.storyOpen)
        compare(stack.depth, 2)
        compare(stack.currentItem, panel.storiesView)
        compare(title.text, "Back")
        compare(panel.storiesView.slidesModel.length, 1)
        verify(!panel.storiesView.isPreviousStoryAvailable)
        verify(panel.storiesView.isNextStoryAvailable)
        // Its one slide is shown: the story is watched, still listed first.
        verify(feeds.find(1).watched)
        compare(feeds.row(1), 0)
        // The back command: the first page after the panel's 300 ms.
        mouseClick(title)
        verify(panel.storyOpen)
        tryCompare(panel, "storyOpen", false, 2000)
        compare(stack.depth, 1)
        compare(title.text, "Control Panel")
        compare(panel.storiesView.slidesModel.length, 0)
        compare(panel.storiesView.currentSlide, null)
        // The filter was sorted again: the watched story went behind.
        compare(feeds.row(1), 1)
        compare(feeds.row(2), 0)
    }

    function test_lastSlideOfTheLastStoryEndsOnTheFirstPage() {
        var panel = panelWithStories("250")
        var requests = []
        panel.newsList.showSlidesRequested.connect(function(slides, initial) { requests.push(slides.length) })
        spy.target = panel.newsList
        spy.signalName = "outOfStories"
        spy.clear()
        mouseClick(tileOf(panel, 0))
        verify(panel.storyOpen)
        tryCompare(spy, "count", 1, 10000)
        // Story 1, then story 2 (next), then out of stories.
        compare(requests, [1, 2])
        compare(panel.newsList.currentStoryIndex, 1)
        tryCompare(panel, "storyOpen", false, 2000)
        compare(findChild(panel, "controlPanelStack").depth, 1)
        verify(feeds.find(1).watched)
        verify(feeds.find(2).watched)
    }

    function test_newFeedWhileThePlayerIsOpenClosesIt() {
        var panel = panelWithStories("60000")
        mouseClick(tileOf(panel, 1))
        verify(panel.storyOpen)
        compare(panel.storiesView.slidesModel.length, 2)
        feeds.serve(testCase, [feeds.story(3, [feeds.slide("slide-3.png", "60000")])])
        verify(!panel.storyOpen)
        compare(panel.storiesView.slidesModel.length, 0)
        compare(panel.storiesView.currentSlide, null)
        tryCompare(panel.newsList, "count", 1)
    }

    function test_focusLossClosesThePlayerAfterAWhile() {
        var panel = panelWithStories("60000")
        mouseClick(tileOf(panel, 0))
        verify(panel.storyOpen)
        verify(panel.storiesView.activeFocus)
        elsewhere.forceActiveFocus()
        verify(panel.storyOpen)
        tryCompare(panel, "storyOpen", false, 2000)
        compare(panel.storiesView.slidesModel.length, 0)
    }

    function test_hiddenPanelClosesThePlayer() {
        var panel = panelWithStories("60000")
        mouseClick(tileOf(panel, 0))
        verify(panel.storyOpen)
        panel.visible = false
        verify(!panel.storyOpen)
        compare(panel.storiesView.slidesModel.length, 0)
    }
}

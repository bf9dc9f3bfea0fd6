import QtQuick 2.15
import QtTest 1.15
import lumora.base 1.0 as Base
import lumora.feedback 1.0 as Feedback
import lumora.notification 1.0 as Notification
import lumora.gui.quilla.singletones 1.0 as QuillaSingletones
import lumora.view.quilla 1.0 as QuillaView

// The Quilla main window: size, advertisement, control panel, crash-log consent.
TestCase {
    id: testCase
    name: "QuillaMain"
    width: 1100
    height: 760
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
            width: 1000
            height: 700
            settingsView: Component { Rectangle { objectName: "settingsPage"; implicitWidth: 200; implicitHeight: 100 } }
        }
    }

    // A product's window, which binds the floating list's visibility itself.
    Component {
        id: productWindow
        QuillaView.Main {
            id: product
            windowTooltip: tooltip
            width: 1000
            height: 700
            Binding { target: product.notificationList; property: "visible"; value: true }
        }
    }

    SignalSpy { id: openedSpy; signalName: "opened" }
    SignalSpy { id: closedSpy; signalName: "closed" }

    function test_minimumSize() {
        var window = createTemporaryObject(mainWindow, testCase)
        compare(window.dialogMinWidth, 950)
        compare(window.dialogMinHeight, 640)
        verify(window.dialogMinimizeButton && window.dialogMaximizeButton)
        verify(window.screens.clip)
    }

    function test_advertisement_data() {
        return [
            { tag: "no banner", banner: "", source: "" },
            { tag: "banner 7", banner: "7", source: "image://bannerProvider/7" }
        ]
    }

    function test_advertisement(data) {
        var window = createTemporaryObject(mainWindow, testCase)
        var receiver = window.viewModel.adReceiver
        receiver.advertisementEnabled = true
        receiver.advertisementEnabledWrites = 0
        receiver.showAdvertisementCalls = 0
        receiver.advertisementReceived("https://example.org/offer", "<a href=\"https://example.org/offer\">Offer</a>",
                                       data.banner)
        var ad = window.advertisement
        verify(ad.visible)
        compare(ad.z, 100)
        compare(ad.width, 902)
        compare(ad.text, "<a href=\"https://example.org/offer\">Offer</a>")
        compare(ad.image, data.source)
        compare(ad.imageSource.toString(), data.source.toLowerCase())
        compare(ad.y + ad.height, window.screens.height - 16)

        mouseClick(findChild(ad, "advertisementArea"), 2, 2)
        compare(receiver.showAdvertisementCalls, 1)

        mouseClick(findChild(ad, "advertisementCloseButton"))
        verify(!ad.visible)
        compare(receiver.advertisementEnabled, false)
        compare(receiver.advertisementEnabledWrites, 1)
        compare(receiver.showAdvertisementCalls, 1)
    }

    function test_controlPanelOpening() {
        var window = createTemporaryObject(mainWindow, testCase)
        var popup = window.controlPanelPopup
        openedSpy.target = popup
        openedSpy.clear()
        closedSpy.target = popup
        closedSpy.clear()
        var eventsBefore = collectServer.count("ControlPanel", "Show")
        var parsed = newsFixture.serve(JSON.stringify({ news: [
            { title: "A", preview_image: "a.png", timestamp: 1, id: "00000000-0000-0000-0000-00000000000a" },
            { title: "B", preview_image: "b.png", timestamp: 2, id: "00000000-0000-0000-0000-00000000000b" },
            { title: "C", preview_image: "c.png", timestamp: 3, id: "00000000-0000-0000-0000-00000000000c" }] }))
        tryVerify(function() { return newsFixture.countSignals() >= parsed }, 5000)
        compare(Feedback.NewsCenter.receivedCount, 3)
        Notification.Center.unseenNotificationsCount = 4

        popup.open()
        openedSpy.wait(2000)
        compare(Notification.Center.unseenNotificationsCount, 0)
        // Seen, not watched: the stories stay unwatched.
        compare(Feedback.NewsCenter.receivedCount, 0)
        compare(Feedback.NewsCenter.unwatchedCount, 3)
        tryVerify(function() { return collectServer.count("ControlPanel", "Show") === eventsBefore + 1 }, 5000)
        verify(window.controlPanelItem === popup.contentItem)

        // 8 px from the top-right corner of the window (its overlay); as high
        // as the window less 16, never higher, whatever its content.
        var overlay = popup.parent
        tryCompare(popup, "x", overlay.width - popup.width - 8)
        compare(popup.y, 8)
        compare(popup.width, 372)
        verify(overlay.height - 16 > popup.contentItem.implicitHeight)
        compare(popup.height, overlay.height - 16)
        testCase.height = 500
        tryCompare(overlay, "height", 500)
        compare(popup.height, 484)
        testCase.height = 760

        Notification.Center.unseenNotificationsCount = 2
        popup.close()
        closedSpy.wait(2000)
        compare(Notification.Center.unseenNotificationsCount, 0)

        popup.open()
        openedSpy.wait(2000)
        tryVerify(function() { return collectServer.count("ControlPanel", "Show") === eventsBefore + 2 }, 5000)
        popup.close()
        closedSpy.wait(2000)
    }

    // The floating cards give way to the open control panel, which covers the
    // window's corner, however the product shows the list; once it has closed
    // they are back, none of them gone.
    function test_floatingCardsUnderTheOpenControlPanel_data() {
        return [
            { tag: "base", component: mainWindow },
            { tag: "product binds visible", component: productWindow }
        ]
    }

    function test_floatingCardsUnderTheOpenControlPanel(data) {
        var window = createTemporaryObject(data.component, testCase)
        Notification.Center.clearNotifications()
        notificationFixture.pushUserNotification("Update", "A new version is ready to install.")
        notificationFixture.pushUserNotification("Done", "All pictures are smaller.")
        var list = window.notificationList
        // Drawn: what the scene graph reads, visibility and opacity both.
        var drawn = function() { return list.visible && list.opacity > 0 }
        tryCompare(list, "count", 2)
        verify(drawn())

        var popup = window.controlPanelPopup
        openedSpy.target = popup
        openedSpy.clear()
        closedSpy.target = popup
        closedSpy.clear()
        popup.open()
        openedSpy.wait(2000)
        verify(!drawn(), "visible " + list.visible + ", opacity " + list.opacity)
        // Not unloaded: the cards stay as they were under the panel.
        verify(findChild(list, "background"))

        popup.close()
        closedSpy.wait(2000)
        verify(drawn(), "visible " + list.visible + ", opacity " + list.opacity)
        compare(list.count, 2)
        Notification.Center.clearNotifications()
    }

    function test_preferencesFromTheControlPanel() {
        var window = createTemporaryObject(mainWindow, testCase)
        window.controlPanelPopup.open()
        openedSpy.target = window.controlPanelPopup
        tryVerify(function() { return window.controlPanelPopup.opened })
        mouseClick(findChild(window.controlPanelItem, "preferencesButton"))
        tryVerify(function() { return window.dialogLoader.item !== null })
        compare(window.dialogLoader.item.objectName, "settingsPage")
        window.controlPanelPopup.close()
    }

    function findButton(item, text) {
        if (item.text === text && item.clicked !== undefined)
            return item
        var children = item.children !== undefined ? item.children : []
        for (var i = 0; i < children.length; ++i) {
            var found = findButton(children[i], text)
            if (found)
                return found
        }
        if (item.contentItem && item.contentItem !== item) {
            found = findButton(item.contentItem, text)
            if (found)
                return found
        }
        return null
    }

    function test_crashLogConsent_data() {
        return [
            { tag: "Allow", button: "Allow", value: Base.CrashDump.Send },
            { tag: "Deny", button: "Deny", value: Base.CrashDump.DoNotSend }
        ]
    }

    function test_crashLogConsent(data) {
        var window = createTemporaryObject(mainWindow, testCase)
        var dialog = QuillaSingletones.MessageDialog
        window.askCrashLogConsent()
        tryVerify(function() { return dialog.opened })
        var content = dialog.content
        compare(content.title, "Submitting log files")
        compare(content.description, "The application log has information about the occurred errors, crashes and "
                + "other events. Log files help us fix issues faster.\n\n"
                + "Do you allow automatic log files submission upon application crashes?")
        compare(content.iconSource, "qrc:/image/dialog_warning_icon.png")
        var texts = content.orderedButtons.map(function(b) { return b.text })
        verify(texts.indexOf("Allow") >= 0 && texts.indexOf("Deny") >= 0, texts)
        var button = content.orderedButtons[texts.indexOf(data.button)]
        content.pressButton(button)
        compare(Base.CrashDump.sendCrashAttachments, data.value)
        tryVerify(function() { return !dialog.opened })
    }
}

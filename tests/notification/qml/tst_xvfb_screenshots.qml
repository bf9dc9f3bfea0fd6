import QtQuick 2.15
import QtTest 1.15
import lumora.gui 1.0 as Gui
import lumora.notification 1.0 as Notification
import lumora.view.quilla 1.0 as QuillaView

// Pictures of the popup list (two cards), of the full list (one card per
// kind) and of a card with a very long description in the light theme, saved
// as notification-popup.png, notification-full-list.png and
// notification-long-description.png; none may be blank.
TestCase {
    id: testCase
    name: "NotificationScreenshots"
    width: 420
    height: 760
    visible: true
    when: windowShown

    // The window's base under the popup list, the control panel's background under the full list.
    Rectangle {
        id: backdrop
        anchors.fill: parent
        color: Gui.Theme.palette.baseColor
    }

    Component { id: card; QuillaView.Notification { } }
    Component {
        id: popupList
        Notification.List { anchors.right: parent.right; anchors.bottom: parent.bottom; anchors.margins: 24; delegate: card }
    }
    Component {
        id: fullList
        Notification.FullList { anchors.fill: parent; anchors.margins: 24; delegate: card }
    }

    function init() {
        notifications.reset()
        backdrop.color = Gui.Theme.palette.baseColor
    }

    function differingPixels(image) {
        var background = image.pixel(2, 2)
        var differing = 0
        for (var x = 0; x < image.width; x += 3) {
            for (var y = 0; y < image.height; y += 3) {
                if (!Qt.colorEqual(image.pixel(x, y), background))
                    ++differing
            }
        }
        return differing
    }

    // Grabs until the cards show: under Xvfb's OpenGL, grabs of the popup
    // list come out blank for a while after its cards settled (until the
    // window draws a frame of its own), which no property tells: the picture
    // is the state read. The last grab is saved, a blank one too.
    function saveAndCheck(name) {
        var image
        var differing = 0
        try {
            tryVerify(function() {
                image = grabImage(testCase)
                differing = differingPixels(image)
                return differing > 800
            }, 10000, name + ": no more than 800 pixels unlike the background")
        } finally {
            if (differing <= 800)
                console.log(name + ": pixels unlike the background: " + differing)
            if (image && testScreenshotDir !== "")
                image.save(testScreenshotDir + "/" + name)
        }
    }

    function test_popupList() {
        verify(!Gui.Theme.palette.darkTheme)
        var list = createTemporaryObject(popupList, testCase)
        notifications.push(1, "Update ready", "A new version is ready to install.", ["Install now"])
        notifications.push(6, "Compression failed", "<b>photo.heic</b> could not be read.")
        compare(list.count, 2)
        var column = list.children[0]
        tryVerify(function() {
            var shown = 0
            for (var i = 0; i < column.children.length; ++i) {
                var card = column.children[i]
                if (card.item !== undefined && card.item && card.opacity === 1)
                    ++shown
            }
            return shown === 2 && !column.add.running && !column.move.running
        }, 20000)
        saveAndCheck("notification-popup.png")
    }

    function test_fullList() {
        backdrop.color = Gui.Theme.palette.popupBackgroundColor
        var list = createTemporaryObject(fullList, testCase)
        notifications.push(0, "Spring offer", "<b>Save</b> on every picture", ["Open"], 3 * 24 * 3600)
        notifications.push(1, "Update ready", "Version 1.5 is ready to install.", ["Install", "Later"], 5 * 3600)
        notifications.push(4, "Output folder changed", "Files are now saved next to the originals.", [], 40 * 60)
        notifications.push(5, "Done", "12 files, 4.2 MB saved", [], 90)
        notifications.push(6, "Compression failed", "scan.pdf could not be read.", [], 10)
        compare(list.count, 5)
        // Every card loaded and faded in (slow builds take longer).
        var view = findChild(list, "listView")
        tryVerify(function() {
            for (var i = 0; i < 5; ++i) {
                var card = view.itemAtIndex(i)
                if (!card || !card.item || card.opacity < 1)
                    return false
            }
            return !view.add.running
        }, 20000)
        saveAndCheck("notification-full-list.png")
    }

    function test_longDescription() {
        var list = createTemporaryObject(popupList, testCase)
        notifications.push(0, "Spring offer", "<b>Save</b> on every picture. " + new Array(20000).join("More words. "),
                           ["Open"])
        var column = list.children[0]
        tryVerify(function() {
            var card = column.children.length > 0 ? column.children[0] : null
            return card && card.item !== undefined && card.item && card.opacity === 1 && !column.add.running
        }, 20000)
        saveAndCheck("notification-long-description.png")
    }
}

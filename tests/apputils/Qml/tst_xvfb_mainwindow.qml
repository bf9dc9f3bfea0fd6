import QtQuick 2.15
import QtQuick.Layouts 1.15
import QtTest 1.15
import lumora.gui.quilla 1.0 as QuillaGui
import lumora.view.quilla 1.0 as QuillaView

// A derived main window with an advertisement and the control panel open,
// saved as main-window.png; the picture must not be blank.
TestCase {
    id: testCase
    name: "MainWindowScreenshot"
    width: 1000
    height: 700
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
            id: window
            windowTooltip: tooltip
            anchors.fill: parent
            controlPanelPopup.buttons: [
                QuillaGui.ControlPanelButton { text: "Compress"; image: "qrc:/image/funnel.png"; Layout.fillWidth: true },
                QuillaGui.ControlPanelButton { text: "Help"; image: "qrc:/image/info.png"; Layout.fillWidth: true }
            ]
            QuillaGui.UserButton {
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 8
            }
        }
    }

    function test_screenshot() {
        var window = createTemporaryObject(mainWindow, testCase)
        window.viewModel.adReceiver.advertisementReceived("https://example.org", "Try the <b>new</b> version", "7")
        window.controlPanelPopup.open()
        // Opened: its enter transition is over.
        tryVerify(function() { return window.controlPanelPopup.opened })
        // The buttons' icons load on their own: the shot waits for them.
        var buttons = window.controlPanelPopup.buttons
        compare(buttons.length, 2)
        var icons = []
        for (var i = 0; i < buttons.length; ++i) {
            icons.push(findChild(buttons[i], "icon"))
            tryCompare(icons[i], "status", Image.Ready, 5000, buttons[i].text + "'s icon")
        }
        var image = grabImage(testCase)
        if (testScreenshotDir !== "")
            image.save(testScreenshotDir + "/main-window.png")
        var background = image.pixel(5, 5)
        var differing = 0
        for (var x = 0; x < image.width; x += 4) {
            for (var y = 0; y < image.height; y += 4) {
                if (!Qt.colorEqual(image.pixel(x, y), background))
                    ++differing
            }
        }
        verify(differing > 500, "pixels unlike the background: " + differing)

        // Each button's icon stands out from the button: the panel draws it as
        // given, so a glyph of the button's own colour would not show.
        var ratio = image.width / testCase.width
        for (i = 0; i < icons.length; ++i) {
            var rect = icons[i].mapToItem(testCase, 0, 0, icons[i].width, icons[i].height)
            var face = buttons[i].color
            var drawn = 0
            for (x = Math.floor(rect.x); x < rect.x + rect.width; ++x) {
                for (y = Math.floor(rect.y); y < rect.y + rect.height; ++y) {
                    var pixel = image.pixel(x * ratio, y * ratio)
                    if (Math.max(Math.abs(pixel.r - face.r), Math.abs(pixel.g - face.g), Math.abs(pixel.b - face.b)) > 0.25)
                        ++drawn
                }
            }
            verify(drawn >= 20, buttons[i].text + "'s icon: " + drawn + " pixels stand out")
        }
    }
}

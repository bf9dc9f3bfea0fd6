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
                QuillaGui.ControlPanelButton { text: "Compress"; image: "qrc:/image/tick.png"; Layout.fillWidth: true },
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
        tryVerify(function() { return window.controlPanelPopup.opened })
        wait(50)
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
    }
}

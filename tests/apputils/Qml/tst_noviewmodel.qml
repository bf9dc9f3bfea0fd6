import QtQuick 2.15
import QtTest 1.15
import lumora.view.quilla 1.0 as QuillaView

// Without a view model the window still loads, with the update action off.
TestCase {
    id: testCase
    name: "NoViewModel"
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
        QuillaView.Main { windowTooltip: tooltip }
    }

    function test_windowLoadsWithUpdateActionDisabled() {
        var window = createTemporaryObject(mainWindow, testCase)
        verify(window !== null)
        compare(window.viewModel, null)
        verify(!window.softwareUpdateAction.enabled)
        window.softwareUpdateAction.trigger()
        compare(window.adReceiver, null)
    }
}

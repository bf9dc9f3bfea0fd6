import QtQuick 2.15
import QtTest 1.2
import lumora.gui.quilla 1.0 as QuillaGui

// Controls show their tooltips through the windowTooltip their context offers.
TestCase {
    id: testCase
    name: "WindowTooltip"
    width: 500
    height: 400
    visible: true
    when: windowShown

    property alias windowTooltip: tooltip

    QuillaGui.Tooltip { id: tooltip }

    Component {
        id: buttonComponent
        // Hover follows the platform's hint, which the offscreen platform leaves off.
        QuillaGui.PrimaryButton { x: 100; y: 100; text: "Go"; tooltipText: "Starts it"; hoverEnabled: true }
    }
    Component {
        id: iconComponent
        QuillaGui.TooltipIcon { x: 100; y: 100; tooltipText: "Explains it" }
    }

    function init() {
        mouseMove(testCase, 490, 390)
        tooltip.hideTooltip()
        tooltip.text = ""
    }

    function test_hoverShowsAndPressHides() {
        var button = createTemporaryObject(buttonComponent, testCase)
        mouseMove(button, 10, 10)
        tryCompare(tooltip, "text", "Starts it")
        tryCompare(tooltip, "opacity", 1, 2000)
        mousePress(button, 10, 10)
        tryCompare(tooltip, "opacity", 0, 1000)
        mouseRelease(button, 10, 10)
    }

    function test_tooltipIconKeepsItsTooltip() {
        var icon = createTemporaryObject(iconComponent, testCase)
        mouseMove(icon, 5, 5)
        tryCompare(tooltip, "text", "Explains it")
        mouseMove(testCase, 490, 390)
        tryCompare(tooltip, "opacity", 0, 1000)
    }
}

import QtQuick 2.15
import QtTest 1.2
import lumora.gui 1.0 as Gui
import lumora.gui.quilla 1.0 as QuillaGui

// Buttons, icon buttons and menu entries.
TestCase {
    id: testCase
    name: "Buttons"
    width: 500
    height: 400
    visible: true
    when: windowShown

    Component {
        id: primaryComponent
        QuillaGui.PrimaryButton { }
    }
    Component {
        id: iconButtonComponent
        QuillaGui.IconButton { iconSource: "qrc:/image/cross.png" }
    }
    Component {
        id: menuComponent
        QuillaGui.Menu {
            QuillaGui.MenuItem { text: "Open" }
            QuillaGui.MenuItem { text: "Close" }
        }
    }
    Component {
        id: menuItemComponent
        QuillaGui.MenuItem { }
    }

    function test_iconOnlyButtonCentresItsIcon() {
        var button = createTemporaryObject(primaryComponent, testCase,
                                           { iconSource: "qrc:/image/cross.png", width: 120 })
        tryCompare(button.iconItem, "status", Image.Ready)
        compare(button.label.visible, false)
        verify(button.iconItem.visible)
        var centre = button.iconItem.mapToItem(button, button.iconItem.width / 2, button.iconItem.height / 2)
        fuzzyCompare(centre.x, button.width / 2, 1)
        fuzzyCompare(centre.y, button.height / 2, 1)
        // Icon alone: the padding and the icon, no gap for a label.
        compare(button.implicitWidth, 24 + button.iconItem.width)
    }

    function test_textAndIconSitFourPixelsApart() {
        var button = createTemporaryObject(primaryComponent, testCase,
                                           { text: "Save", iconSource: "qrc:/image/cross.png" })
        tryCompare(button.iconItem, "status", Image.Ready)
        verify(button.label.visible)
        var iconRight = button.iconItem.mapToItem(button, button.iconItem.width, 0).x
        var labelLeft = button.label.mapToItem(button, 0, 0).x
        compare(labelLeft - iconRight, 4)

        button.iconAlignment = Qt.AlignRight
        tryCompare(button.iconItem, "status", Image.Ready)
        tryVerify(function() { return button.iconItem.mapToItem(button, 0, 0).x > button.label.mapToItem(button, 0, 0).x })
    }

    function test_statesFirstMatchWins_data() {
        return [
            { tag: "normal", enabled: true, press: false, background: "backgroundColor", opacity: 1 },
            { tag: "pressed", enabled: true, press: true, background: "buttonPressedColor", opacity: 1 },
            { tag: "disabled", enabled: false, press: false, background: "backgroundColor", opacity: 0.8 },
            { tag: "disabled while pressed", enabled: false, press: true, background: "backgroundColor", opacity: 0.8 },
        ]
    }

    function test_statesFirstMatchWins(data) {
        var button = createTemporaryObject(primaryComponent, testCase, {
            text: "Go", enabled: data.enabled, backgroundColor: "#112233",
            buttonPressedColor: "#445566", buttonHoveredColor: "#778899", textPressedOpacity: 0.5 })
        if (data.press)
            mousePress(button)
        verify(Qt.colorEqual(button.background.color, button[data.background]), "background " + button.background.color)
        compare(button.contentOpacity, data.press && data.enabled ? 0.5 : data.opacity)
        compare(button.background.opacity, data.enabled ? 1 : Gui.Theme.palette.disabledOpacity)
        verify(Qt.colorEqual(button.label.color, data.enabled ? button.textColor : button.textDisabledColor))
        if (data.press)
            mouseRelease(button)
    }

    function test_notClickableHasNoPressedLook() {
        var button = createTemporaryObject(primaryComponent, testCase,
                                           { text: "Go", clickable: false, backgroundColor: "#112233" })
        mousePress(button)
        verify(Qt.colorEqual(button.background.color, "#112233"))
        mouseRelease(button)
    }

    function test_iconButtonWithoutBackgroundNeverShowsOne() {
        var button = createTemporaryObject(iconButtonComponent, testCase, { backgroundVisible: false })
        tryCompare(button, "implicitWidth", 22)  // 16 * 1.4 = 22.4, rounded to an even number
        mouseMove(button, button.width / 2, button.height / 2)
        tryCompare(button, "containsMouse", true)
        verify(Qt.colorEqual(button.color, "transparent"))
        mousePress(button, button.width / 2, button.height / 2)
        verify(button.containsPress)
        verify(Qt.colorEqual(button.color, "transparent"))
        mouseRelease(button, button.width / 2, button.height / 2)
    }

    function test_iconButtonBackgroundFollowsThePointer() {
        var button = createTemporaryObject(iconButtonComponent, testCase)
        mouseMove(button, button.width / 2, button.height / 2)
        tryCompare(button, "containsMouse", true)
        verify(Qt.colorEqual(button.color, button.backgroundHoveredColor))
        mousePress(button, button.width / 2, button.height / 2)
        verify(Qt.colorEqual(button.color, button.backgroundPressedColor))
        mouseRelease(button, button.width / 2, button.height / 2)
    }

    function test_hiddenMenuItemTakesNoRoom() {
        var menu = createTemporaryObject(menuComponent, testCase)
        var widthBefore = menu.implicitWidth
        var entry = menuItemComponent.createObject(menu.contentItem, {
            text: "A very long entry that would make the menu much wider than it is", hidden: true })
        menu.addItem(entry)
        compare(entry.height, 0)
        compare(entry.visible, false)
        compare(menu.implicitWidth, widthBefore)
        entry.hidden = false
        compare(entry.height, 36)
        verify(menu.implicitWidth > widthBefore)
        verify(menu.implicitWidth <= 400 + menu.leftPadding + menu.rightPadding)
    }

    function test_menuHasItsMinimumWidth() {
        var menu = createTemporaryObject(menuComponent, testCase)
        compare(menu.implicitWidth, 200 + menu.leftPadding + menu.rightPadding)
    }

    function test_radioSelectableEntryShowsTheCheckmark() {
        var entry = createTemporaryObject(menuItemComponent, testCase, { text: "One", radioSelectable: true })
        verify(entry.checkable)
        entry.checked = true
        var images = findImages(entry.contentItem, [])
        verify(images.indexOf("qrc:/image/checkmark-small.png") >= 0, images)
    }

    function findImages(item, found) {
        if (item.source !== undefined && String(item.source) !== "")
            found.push(String(item.source))
        for (var i = 0; i < item.children.length; ++i)
            findImages(item.children[i], found)
        return found
    }
}

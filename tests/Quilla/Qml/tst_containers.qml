import QtQuick 2.15
import QtTest 1.2
import lumora.gui 1.0 as Gui
import lumora.gui.quilla 1.0 as QuillaGui
import lumora.view.apputils 1.0 as AppUtilsView

// Scrolling containers, badges, switches and the main-window title.
TestCase {
    id: testCase
    name: "Containers"
    width: 600
    height: 500
    visible: true
    when: windowShown

    Component {
        id: flickableComponent
        QuillaGui.FlickableContent {
            width: 300
            height: 200
            property alias block: block
            Rectangle { id: block; width: 100; height: 100 }
        }
    }
    Component {
        id: numberBadgeComponent
        QuillaGui.NumberBadge { }
    }
    Component {
        id: actionBadgeComponent
        QuillaGui.ActionBadge { title: "Title"; linkText: "Learn more"; buttonText: "Go" }
    }
    Component {
        id: switchComponent
        QuillaGui.Switch { }
    }
    Component {
        id: sideBarComponent
        QuillaGui.SideBar {
            tabsModel: [ { title: "General", iconSource: "qrc:/image/info.png" }, { title: "Advanced" },
                         { title: "Off", enabled: false } ]
        }
    }
    Component {
        id: mainWindowComponent
        Item {
            property string dialogTitle: "Before"
            property alias common: common
            Item {
                AppUtilsView.MainCommon { id: common; dialogTitle: Qt.application.name }
            }
        }
    }

    function test_shortContentDoesNotScroll() {
        var content = createTemporaryObject(flickableComponent, testCase)
        compare(content.flickable.interactive, false)
        compare(content.scrollBar.visible, false)
        compare(content.scrollBar.visibleWidth, 0)
        compare(content.scrollBar.neededOffset, 0)
        // Content plus the 16-pixel margin of the click area.
        compare(content.flickable.contentHeight, 116)
    }

    function test_tallContentScrolls() {
        var content = createTemporaryObject(flickableComponent, testCase)
        content.block.height = 500
        compare(content.flickable.interactive, true)
        compare(content.scrollBar.visible, true)
        compare(content.scrollBar.visibleWidth, 16)
        compare(content.scrollBar.neededOffset, 8)
        content.interactive = false
        compare(content.flickable.interactive, false)
        content.interactive = true
        content.flickable.contentY = 100
        content.positionViewAtBeginning()
        compare(content.flickable.contentY, 0)
    }

    function test_clickGivesTheFlickableTheFocus() {
        var content = createTemporaryObject(flickableComponent, testCase)
        mouseClick(content, 50, 50)
        verify(content.flickable.activeFocus)
    }

    function test_numberBadgeText_data() {
        return [
            { tag: "small", number: 7, text: "7" },
            { tag: "999", number: 999, text: "999" },
            { tag: "1500", number: 1500, text: "1.5k" },
            { tag: "a million and a half", number: 1500000, text: "1.5m" },
        ]
    }

    function test_numberBadgeText(data) {
        var badge = createTemporaryObject(numberBadgeComponent, testCase, { number: data.number })
        compare(badge.text, data.text)
        verify(badge.width >= 25)
    }

    function test_numberBadgeTypes() {
        var badge = createTemporaryObject(numberBadgeComponent, testCase, { number: 3 })
        verify(Qt.colorEqual(badge.backgroundColor, Gui.Theme.palette.primaryColor))
        badge.type = QuillaGui.NumberBadge.Secondary
        verify(Qt.colorEqual(badge.backgroundColor, Gui.Theme.palette.secondaryNumberBadgeColor))
    }

    function test_actionBadgeShowsOutsideMarkupLiterally() {
        var badge = createTemporaryObject(actionBadgeComponent, testCase, { description: "<b>x</b> & 'y'" })
        compare(badge.descriptionHtml,
                "&lt;b&gt;x&lt;/b&gt; &amp; 'y' <a href='#'>Learn more</a>")
        // Rendered, the markup shows as text and the link stays a link.
        verify(badge.descriptionLabel.linkAt !== undefined)
        var links = spyOn(badge, "linkActivated")
        badge.descriptionLabel.linkActivated("#")
        compare(links.count, 1)
    }

    function test_actionBadgeEscapesTheLinkText() {
        var badge = createTemporaryObject(actionBadgeComponent, testCase,
                                          { description: "d", linkText: "<img src=x>" })
        compare(badge.descriptionHtml, "d <a href='#'>&lt;img src=x&gt;</a>")
    }

    Component {
        id: spyComponent
        SignalSpy { }
    }
    function spyOn(target, name) {
        return createTemporaryObject(spyComponent, testCase, { target: target, signalName: name })
    }

    function test_switchMovesItsKnob() {
        var control = createTemporaryObject(switchComponent, testCase)
        compare(control.width, 32)
        compare(control.height, 16)
        var knob = control.indicator.children[0]
        compare(knob.x, 2)
        mouseClick(control)
        compare(control.checked, true)
        tryCompare(knob, "x", 18)
    }

    function test_sideBarSelectsTheClickedTab() {
        var bar = createTemporaryObject(sideBarComponent, testCase)
        compare(bar.selectedIndex, 0)
        var second = bar.tabs.itemAt(1)
        compare(second.width, 168)
        compare(second.height, 40)
        compare(bar.tabs.itemAt(0).isSelected, true)
        compare(bar.tabs.itemAt(0).clickable, false)
        mouseClick(second)
        compare(bar.selectedIndex, 1)
        compare(second.isSelected, true)
        // A disabled tab takes no click.
        mouseClick(bar.tabs.itemAt(2))
        compare(bar.selectedIndex, 1)
    }

    function test_mainCommonTitlesTheMainWindow() {
        var window = createTemporaryObject(mainWindowComponent, testCase)
        compare(window.dialogTitle, "Quilla Test")
        window.common.dialogTitle = "Renamed"
        compare(window.dialogTitle, "Renamed")
    }
}

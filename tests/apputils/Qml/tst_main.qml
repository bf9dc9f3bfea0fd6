import QtQuick 2.15
import QtQuick.Controls 1.4 as C1
import QtTest 1.15
import lumora.base 1.0 as Base
import lumora.view.apputils 1.0 as AppUtils

// The family's main-window base: menus, actions, alert, debug tool bar, extras.
TestCase {
    id: testCase
    name: "Main"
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
        id: twoMenus
        AppUtils.Main {
            windowTooltip: tooltip
            fileMenu: C1.Menu { title: "File" }
            helpMenu: C1.Menu { title: "Help" }
        }
    }

    Component {
        id: allMenus
        AppUtils.Main {
            windowTooltip: tooltip
            fileMenu: C1.Menu { title: "File" }
            editMenu: C1.Menu { title: "Edit" }
            toolsMenu: C1.Menu { title: "Tools" }
            downloadMenu: C1.Menu { title: "Download" }
            viewMenu: C1.Menu { title: "View" }
            viewDetailsMenu: C1.Menu { title: "Details" }
            helpMenu: C1.Menu { title: "Help" }
        }
    }

    Component {
        id: withCommon
        AppUtils.Main {
            id: window
            windowTooltip: tooltip
            helpMenu: C1.Menu {
                title: "Help"
                C1.MenuItem { text: "First" }
                C1.MenuItem { text: "Last" }
            }
            property alias common: common
            AppUtils.MainCommon {
                id: common
                dialogTitle: "Product Title"
                menuItems: C1.Menu {
                    C1.MenuItem { text: "Added one" }
                    C1.MenuItem { text: "Added two" }
                }
            }
        }
    }

    Component {
        id: withSettings
        AppUtils.Main {
            windowTooltip: tooltip
            settingsView: Component { Rectangle { objectName: "settingsPage"; implicitWidth: 300; implicitHeight: 200 } }
        }
    }

    Component {
        id: debugBar
        Item {
            property alias bar: bar
            property alias chain: outer
            width: 400
            height: 300
            FocusScope {
                id: outer
                objectName: "outer"
                width: 100; height: 100
                focus: true
                Item {
                    objectName: "inner"
                    width: 10; height: 10
                    focus: true
                }
                Item { objectName: "unfocused"; width: 10; height: 10 }
            }
            AppUtils.DebugToolBar {
                id: bar
                mainView: parent
                anchors.bottom: parent.bottom
            }
        }
    }

    SignalSpy { id: loggedSpy; signalName: "focusLogged" }

    function menuTitles(window) {
        var titles = []
        for (var i = 0; i < window.menuBar.menus.length; ++i)
            titles.push(window.menuBar.menus[i] === window.windowMenu ? "<window>" : window.menuBar.menus[i].title)
        return titles
    }

    function test_menuBarTakesTheSetMenusInOrder() {
        var window = createTemporaryObject(twoMenus, testCase)
        compare(menuTitles(window), ["File", "<window>", "Help"])
        window = createTemporaryObject(allMenus, testCase)
        compare(menuTitles(window), ["File", "Edit", "Download", "View", "Details", "Tools", "<window>", "Help"])
        compare(window.menusList.length, 8)
    }

    function test_updateActionCallsTheViewModel() {
        var window = createTemporaryObject(twoMenus, testCase)
        var viewModel = window.viewModel
        verify(viewModel !== null)
        viewModel.checkUpdatesAvailable = false
        verify(!window.softwareUpdateAction.enabled)
        window.softwareUpdateAction.trigger()
        compare(viewModel.checkUpdatesCalls, 0)
        viewModel.checkUpdatesAvailable = true
        verify(window.softwareUpdateAction.enabled)
        window.softwareUpdateAction.trigger()
        compare(viewModel.checkUpdatesCalls, 1)
        viewModel.checkUpdatesAvailable = false
    }

    function test_alertAsksTheWindowFor5000ms() {
        var window = createTemporaryObject(twoMenus, testCase)
        windowContext.alerts = []
        window.viewModel.alertTriggered()
        compare(windowContext.alerts, [5000])
    }

    function test_mainCommonSetsTitleAndHelpItems() {
        var window = createTemporaryObject(withCommon, testCase)
        compare(window.dialogTitle, "Product Title")
        window.common.dialogTitle = "Renamed"
        compare(window.dialogTitle, "Renamed")
        tryVerify(function() { return window.helpMenu.items.length === 4 })
        var texts = []
        for (var i = 0; i < window.helpMenu.items.length; ++i)
            texts.push(window.helpMenu.items[i].text)
        compare(texts, ["First", "Added one", "Added two", "Last"])
    }

    function test_debugShortcutDoesNothingOutsideDebugBuilds() {
        verify(!Base.Platform.isDebug())
        var window = createTemporaryObject(twoMenus, testCase, { width: 600, height: 400 })
        window.forceActiveFocus()
        verify(!window.debugToolBarLoader.enabled)
        keyClick(Qt.Key_D, Qt.ControlModifier | Qt.ShiftModifier)
        verify(!window.debugToolBarLoader.active)
        verify(window.debugToolBarLoader.item === null)
    }

    function test_debugFocusLogsTheFocusedChain() {
        var holder = createTemporaryObject(debugBar, testCase)
        holder.chain.forceActiveFocus()
        loggedSpy.target = holder.bar
        loggedSpy.clear()
        var button = findChild(holder.bar, "debugFocusButton")
        compare(button.text, "Debug\nFocus")
        mouseClick(button)
        compare(loggedSpy.count, 1)
        var lines = loggedSpy.signalArguments[0][0]
        compare(lines.length, 2)
        verify(lines[0].indexOf("[DEBUG_FOCUS] ") === 0 && lines[0].indexOf("outer") > 0, lines[0])
        verify(lines[0].indexOf("[DEBUG_FOCUS] --") !== 0, lines[0])
        verify(lines[1].indexOf("[DEBUG_FOCUS] --") === 0 && lines[1].indexOf("inner") > 0, lines[1])
        verify(lines[1].indexOf("activeFocus: true") > 0, lines[1])
    }

    function test_preferencesShowTheSettingsPage() {
        var window = createTemporaryObject(withSettings, testCase, { width: 800, height: 600 })
        window.preferencesAction.trigger()
        tryVerify(function() { return window.dialogLoader.item !== null })
        compare(window.dialogLoader.item.objectName, "settingsPage")
    }

    // Only an address that starts with qrc: is one of ours; "qrc:" further in
    // names a document elsewhere.
    function test_extrasLoadOnlyOwnDocuments_data() {
        return [
            { tag: "web", url: "https://example.org/Extras.qml" },
            { tag: "qrc: in a web address", url: "https://example.org/qrc:/Extras.qml" },
            { tag: "qrc: in a file name", url: "file:///tmp/qrc:/Extras.qml" },
            { tag: "upper case", url: "QRC:/Extras.qml" }
        ]
    }

    function test_extrasLoadOnlyOwnDocuments(data) {
        var window = createTemporaryObject(twoMenus, testCase)
        ignoreWarning(/only qrc: documents are loaded/)
        window.extrasUrl = data.url
        var loader = null
        for (var i = 0; i < window.data.length; ++i) {
            if (window.data[i].source !== undefined && window.data[i].allowed !== undefined)
                loader = window.data[i]
        }
        verify(loader !== null)
        compare(loader.status, Loader.Null)
        compare(loader.source.toString(), "")
    }

    function test_dialogCanCloseAndSizes() {
        var window = createTemporaryObject(twoMenus, testCase)
        verify(window.dialogCanClose())
        compare(window.dialogTitle, Qt.application.name)
    }
}

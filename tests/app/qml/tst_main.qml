import QtQuick 2.15
import QtTest 1.15
import lumora.application 1.0 as Application
import lumora.gui 1.1 as Gui
import lumora.gui.quilla.singletones 1.0 as QuillaGui

// The main window over a recording stub view model: placeholder and tool bar
// by item count, menus, the list's menu and questions, the tool-bar options.
TestCase {
    id: testCase
    name: "MainWindow"
    width: 1000
    height: 700
    visible: true
    when: windowShown

    property var window: null
    property var settings: null

    Component { id: stub; StubMediaItem { } }

    function init() {
        dataContext.calls = []
        dataContext.compressCount = 0
        dataContext.mediaItems.clear()
        dataContext.itemsCount = Qt.binding(function() { return dataContext.mediaItems.count })
        if (!settings)
            settings = testSupport.createAdvancedSettings()
        dataContext.advancedCompressingSettings = settings
        var component = Qt.createComponent("qrc:/qml/Main.qml")
        compare(component.status, Component.Ready, component.errorString())
        window = createTemporaryObject(component, testCase, { width: 1000, height: 700 })
        QuillaGui.MessageDialog.parent = window
        waitForRendering(window)
    }

    function cleanup() {
        if (QuillaGui.MessageDialog.opened)
            QuillaGui.MessageDialog.closeDialog()
        tryVerify(function() { return !QuillaGui.MessageDialog.opened })
    }

    function addStubItem(properties) {
        var item = createTemporaryObject(stub, testCase, properties || {})
        dataContext.mediaItems.prepend(item)
        return item
    }

    function menuItem(menu, name) {
        for (var i = 0; i < menu.items.length; ++i) {
            if (menu.items[i].objectName === name)
                return menu.items[i]
        }
        return null
    }

    function menuTexts(menu) {
        var texts = []
        for (var i = 0; i < menu.items.length; ++i)
            texts.push(menu.items[i].text === undefined ? "-" : menu.items[i].text)
        return texts
    }

    function test_emptyListShowsThePlaceholderAndTheCompactBar() {
        verify(window.placeholder.active)
        compare(findChild(window.placeholder.item, "placeholderText").text,
                "Click \"Compress\" or drop image files here and the compression will start instantly.")
        verify(findChild(window.placeholder.item, "placeholderCompressButton").visible)
        verify(window.toolbar.muted)
        verify(!window.toolbar.compressButton.visible)
        verify(window.toolbar.compactCompressButton.visible)
        verify(!findChild(window.toolbar, "toolBarBackground").visible)
        verify(Qt.colorEqual(Gui.Theme.palette.primaryColor, "#3F66FF"))
        verify(Qt.colorEqual(Gui.Theme.palette.grayBackgroundColor, "#C4C4C4"))
    }

    function test_firstItemReplacesThePlaceholder() {
        addStubItem()
        tryCompare(window.mediaList, "itemsCount", 1)
        verify(!window.placeholder.active)
        verify(!window.toolbar.muted)
        verify(window.toolbar.compressButton.visible)
        verify(!window.toolbar.compactCompressButton.visible)
        verify(findChild(window.toolbar, "toolBarBackground").visible)
        dataContext.mediaItems.clear()
        verify(window.placeholder.active, "back when the list empties")
        verify(window.toolbar.muted)
    }

    // Items listed but none matching the search: the placeholder says so and
    // offers no Compress button.
    function test_searchMatchingNothingShowsNoCompressButton() {
        dataContext.itemsCount = 2
        compare(window.mediaList.itemsCount, 0)
        verify(window.placeholder.active)
        compare(findChild(window.placeholder.item, "placeholderText").text, "No items match your search")
        verify(!findChild(window.placeholder.item, "placeholderCompressButton").visible)
        verify(!window.toolbar.muted)
        dataContext.itemsCount = 0
        compare(findChild(window.placeholder.item, "placeholderText").text,
                "Click \"Compress\" or drop image files here and the compression will start instantly.")
        verify(findChild(window.placeholder.item, "placeholderCompressButton").visible)
    }

    function test_rowsAreNewestFirstWithoutTheLastDivider() {
        addStubItem({ title: "first" })
        addStubItem({ title: "second" })
        var list = window.mediaList.listView
        tryCompare(list, "count", 2)
        list.forceLayout()
        var top = list.itemAtIndex(0)
        var bottom = list.itemAtIndex(1)
        compare(findChild(top, "title").text, "second")
        verify(findChild(top, "divider").visible)
        verify(!findChild(bottom, "divider").visible)
        verify(top.width <= 1080)
    }

    function test_toolBarAddButtonLosesItsTextBelow800() {
        addStubItem()
        window.width = 800
        verify(!window.toolbar.minimized)
        compare(window.toolbar.compressButton.text, "Compress")
        compare(window.toolbar.compressButton.tooltipText, "")
        window.width = 799
        verify(window.toolbar.minimized)
        compare(window.toolbar.compressButton.text, "")
        compare(window.toolbar.compressButton.tooltipText, "Compress")
        compare(window.toolbar.compressButton.leftPadding, 10)
    }

    function test_menus() {
        var titles = []
        for (var i = 0; i < window.menuBar.menus.length; ++i)
            titles.push(window.menuBar.menus[i].title)
        compare(titles, ["File", "Edit", "Tools", "Window", "Help"].filter(function(t) {
            return titles.indexOf(t) >= 0 }))
        compare(menuTexts(window.fileMenu), ["Compress Images...", "Paste Images", "-", "Quit"])
        compare(menuTexts(window.editMenu), ["Remove All"])
        compare(menuTexts(window.toolsMenu), ["Check For Updates...", "Control Panel...", "Preferences..."])
        compare(menuTexts(window.helpMenu), ["Help Center", "-", "Feedback", "Support", "-", "Twitter", "Reddit",
                                             "Youtube", "-", "About"])
        compare(menuItem(window.fileMenu, "compressImagesMenuItem").nativeShortcut, StandardKey.Open)
        compare(menuItem(window.fileMenu, "pasteImagesMenuItem").nativeShortcut, StandardKey.Paste)
        compare(menuItem(window.fileMenu, "quitMenuItem").role, "QuitRole")
        compare(menuItem(window.toolsMenu, "preferencesMenuItem").role, "PreferencesRole")
        compare(menuItem(window.helpMenu, "aboutMenuItem").role, "AboutRole")
    }

    function test_menuActionsReachTheViewModelOnTheNextTurn_data() {
        return [
            { tag: "paste", menu: "fileMenu", item: "pasteImagesMenuItem", call: "pasteFromClipboard" },
            { tag: "help", menu: "helpMenu", item: "helpCenterMenuItem", call: "showHelpCenter" },
            { tag: "twitter", menu: "helpMenu", item: "twitterMenuItem", call: "showTwitter" },
            { tag: "reddit", menu: "helpMenu", item: "redditMenuItem", call: "showReddit" },
            { tag: "youtube", menu: "helpMenu", item: "youtubeMenuItem", call: "showYoutube" }
        ]
    }

    function test_menuActionsReachTheViewModelOnTheNextTurn(data) {
        menuItem(window[data.menu], data.item).trigger()
        compare(dataContext.calls, [], "deferred")
        tryVerify(function() { return dataContext.calls.length === 1 })
        compare(dataContext.calls[0], [data.call])
    }

    function test_removeAllFollowsTheList() {
        var removeAll = menuItem(window.editMenu, "removeAllMenuItem")
        verify(!removeAll.enabled)
        verify(!window.mediaList.clearItemsAction.enabled)
        addStubItem()
        verify(removeAll.enabled)
    }

    function test_rightClickOnAnEmptyListOpensNoMenu() {
        mouseClick(window.mediaList, 300, 300, Qt.RightButton)
        verify(!window.mediaList.menuLoader.active)
    }

    function test_removeQuestionChoices_data() {
        return [
            { tag: "remove", button: 0, calls: [["removeItems", 1, false]] },
            { tag: "delete files", button: 1, calls: [["removeItems", 1, true]] },
            { tag: "cancel", button: 2, calls: [] }
        ]
    }

    function test_removeQuestionChoices(data) {
        addStubItem()
        mouseClick(window.mediaList, 300, 400, Qt.RightButton)
        var loader = window.mediaList.menuLoader
        verify(loader.active)
        tryVerify(function() { return loader.item.opened })
        var entries = []
        for (var i = 0; i < loader.item.count; ++i) {
            if (loader.item.itemAt(i).text)
                entries.push(loader.item.itemAt(i).text)
        }
        compare(entries, ["Compress Image...", "Remove All"])
        findChild(loader.item.contentItem, "removeAllMenuItem").triggered()
        var dialog = QuillaGui.MessageDialog
        tryVerify(function() { return dialog.opened })
        compare(dialog.content.title, "Are you sure that you want to remove all items from the list?")
        compare(dialog.content.description, "You can also delete files permanently.")
        var buttons = dialog.content.buttonsRowModel
        compare(buttons.map(function(b) { return b.text }), ["Remove", "Delete Files", "Cancel"])
        compare(buttons[1].role, Gui.MessageDialog.CriticalButton)
        // Dropped behind the open question: the answer does not cover it.
        addStubItem({ title: "dropped" })
        compare(dataContext.itemsCount, 2)
        dialog.content.pressButton(buttons[data.button])
        compare(dataContext.calls, data.calls)
    }

    function test_quitQuestionOnlyWhileCompressing() {
        verify(window.dialogCanClose(), "nothing running: closes at once")
        verify(!QuillaGui.MessageDialog.opened)
        dataContext.compressCount = 1
        verify(!window.dialogCanClose())
        var dialog = QuillaGui.MessageDialog
        tryVerify(function() { return dialog.opened })
        compare(dialog.content.title, "Are you sure that you want to quit?")
        compare(dialog.content.description, "Some compressions are not finished yet.")
        compare(dialog.content.iconSource, "qrc:/image/dialog_info_icon.png")
        var buttons = dialog.content.buttonsRowModel
        compare(buttons.map(function(b) { return b.text }), ["Quit", "Cancel"])
        compare(buttons[0].role, Gui.MessageDialog.AcceptButton)
        dialog.content.pressButton(buttons[1])
        tryVerify(function() { return !dialog.opened })
        verify(!window.dialogCanClose(), "Cancel keeps asking")
    }

    // The target size and its unit show only while the file size mode is in
    // force, the auto settings button only in the auto mode.
    function test_toolBarShowsTheOptionsOfTheModeInForce_data() {
        return [
            { tag: "auto, KB", mode: 0, unit: "KB", size: false, percent: false, units: false, button: true },
            { tag: "auto, %", mode: 0, unit: "%", size: false, percent: false, units: false, button: true },
            { tag: "lossless, KB", mode: 1, unit: "KB", size: false, percent: false, units: false, button: false },
            { tag: "lossless, %", mode: 1, unit: "%", size: false, percent: false, units: false, button: false },
            { tag: "file size, KB", mode: 2, unit: "KB", size: true, percent: false, units: true, button: false },
            { tag: "file size, %", mode: 2, unit: "%", size: false, percent: true, units: true, button: false }
        ]
    }

    function test_toolBarShowsTheOptionsOfTheModeInForce(data) {
        addStubItem()
        settings.unitList.index = settings.unitList.list.indexOf(data.unit)
        settings.optimizationList.index = data.mode
        compare(settings.optimizationList.index, data.mode)
        var options = window.toolbar.optimizationSettings
        compare(options.sizeField.visible, data.size, "size")
        compare(options.percentField.visible, data.percent, "percent")
        compare(options.unitBox.visible, data.units, "unit")
        compare(options.settingsButton.visible, data.button, "auto settings")
    }

    function test_percentFieldKeepsThreeDigitsAndCapsAt100() {
        addStubItem()
        var options = window.toolbar.optimizationSettings
        settings.optimizationList.index = 2
        verify(settings.fileSizeOptimizationEnabled)
        settings.unitList.index = settings.unitList.list.indexOf("%")
        verify(settings.sizeInPercentage)
        var field = options.percentField
        verify(field.visible)
        verify(!options.sizeField.visible)
        field.forceActiveFocus()
        field.selectAll()
        keyClick(Qt.Key_2); keyClick(Qt.Key_A); keyClick(Qt.Key_5); keyClick(Qt.Key_0); keyClick(Qt.Key_7)
        compare(field.text, "250")
        keyClick(Qt.Key_Return)
        compare(settings.fileSizePercent, 100)
        compare(field.text, "100")
    }

    function test_sizeFieldTakesADecimalNumber() {
        addStubItem()
        var options = window.toolbar.optimizationSettings
        settings.optimizationList.index = 2
        settings.unitList.index = settings.unitList.list.indexOf("MB")
        verify(settings.sizeInBytes)
        var field = options.sizeField
        verify(field.visible)
        field.forceActiveFocus()
        field.selectAll()
        keyClick(Qt.Key_1); keyClick(Qt.Key_Period); keyClick(Qt.Key_X); keyClick(Qt.Key_5)
        compare(field.text, "1.5")
        keyClick(Qt.Key_Return)
        compare(settings.fileSize, 1.5)
    }

    function showSizeField() {
        addStubItem()
        settings.optimizationList.index = 2
        settings.unitList.index = settings.unitList.list.indexOf("KB")
        var field = window.toolbar.optimizationSettings.sizeField
        verify(field.visible)
        return field
    }

    // Selects the field's text and types keys, digits and dots.
    function typeInto(field, keys) {
        field.forceActiveFocus()
        field.selectAll()
        for (var i = 0; i < keys.length; ++i)
            keyClick(keys[i] === "." ? Qt.Key_Period : Qt.Key_0 + Number(keys[i]))
    }

    function test_sizeFieldKeepsTheSizeTyped_data() {
        return [
            { tag: ".125", keys: ".125", size: 0.125, text: "0.125" },
            { tag: ".005", keys: ".005", size: 0.005, text: "0.005" },
            { tag: "12345.75", keys: "12345.75", size: 12345.75, text: "12345.75" },
            { tag: ".125 by leaving", keys: ".125", size: 0.125, text: "0.125", leave: true },
        ]
    }

    // Finished by Enter or by leaving the field.
    function test_sizeFieldKeepsTheSizeTyped(data) {
        var field = showSizeField()
        settings.fileSize = 3
        typeInto(field, data.keys)
        if (data.leave) {
            testCase.forceActiveFocus()
            field.forceActiveFocus()
        } else {
            keyClick(Qt.Key_Return)
        }
        compare(settings.fileSize, data.size)
        compare(field.text, data.text)
        keyClick(Qt.Key_Return)
        compare(settings.fileSize, data.size)
        compare(field.text, data.text)
        testCase.forceActiveFocus()
        compare(settings.fileSize, data.size)
        compare(field.text, data.text)
        compare(Number(testSupport.storedValue("ToolBarSettings/fileSize")), data.size)
    }

    function test_sizeFieldShowsTheSizeHeldWhole_data() {
        return [
            { tag: "1e30", size: 1e30, text: "1000000000000000000000000000000" },
            { tag: "1e-7", size: 1e-7, text: "0.0000001" },
            { tag: "0.1", size: 0.1, text: "0.1" },
            { tag: "123456", size: 123456, text: "123456" },
        ]
    }

    // Unchanged, the size is not written: a value kept in the store stays.
    function test_sizeFieldShowsTheSizeHeldWhole(data) {
        var field = showSizeField()
        settings.fileSize = data.size
        compare(field.text, data.text)
        testSupport.clearStore()
        field.forceActiveFocus()
        keyClick(Qt.Key_Return)
        testCase.forceActiveFocus()
        compare(settings.fileSize, data.size)
        compare(field.text, data.text)
        verify(!testSupport.isStored("ToolBarSettings/fileSize"))
    }

    function test_sizeFieldRefusesASizeOfNothing_data() {
        return [
            { tag: "0", keys: "0" },
            { tag: "0.00", keys: "0.00" },
            { tag: "dot", keys: "." },
        ]
    }

    function test_sizeFieldRefusesASizeOfNothing(data) {
        var field = showSizeField()
        settings.fileSize = 3
        testSupport.clearStore()
        typeInto(field, data.keys)
        keyClick(Qt.Key_Return)
        compare(settings.fileSize, 3)
        testCase.forceActiveFocus()
        compare(field.text, "3")
        compare(settings.fileSize, 3)
        verify(!testSupport.isStored("ToolBarSettings/fileSize"))
    }

    function test_percentFieldWritesOnlyAChangedPercent() {
        addStubItem()
        settings.optimizationList.index = 2
        settings.unitList.index = settings.unitList.list.indexOf("%")
        settings.fileSizePercent = 30
        testSupport.clearStore()
        var field = window.toolbar.optimizationSettings.percentField
        field.forceActiveFocus()
        keyClick(Qt.Key_Return)
        testCase.forceActiveFocus()
        compare(field.text, "30")
        verify(!testSupport.isStored("ToolBarSettings/fileSizePercent"))
        typeInto(field, "45")
        testCase.forceActiveFocus()
        compare(settings.fileSizePercent, 45)
        compare(Number(testSupport.storedValue("ToolBarSettings/fileSizePercent")), 45)
    }

    function test_filterButtonOpensTheOptimizationPage() {
        var settingsModel = testSupport.createSettings()
        dataContext.settingsViewModel = settingsModel
        settings.optimizationList.index = 0
        verify(settings.autoOptimizationEnabled)
        var button = window.toolbar.optimizationSettings.settingsButton
        verify(button.visible)
        mouseClick(button)
        tryVerify(function() { return window.dialogLoader.item !== null })
        compare(window.dialogLoader.item.selectedTabIndex, 1)
        window.dialogLoader.closeDialog()
        tryVerify(function() { return !window.dialogLoader.active })
        dataContext.settingsViewModel = null
        testSupport.destroyObject(settingsModel)
    }

    function test_compareOpensThePostViewWithTheItem() {
        var item = addStubItem()
        window.showPostView(item)
        tryVerify(function() { return window.dialogLoader.item !== null })
        verify(window.dialogLoader.item.currentItem === item)
        compare(window.dialogLoader.item.modalWindow.title, "holiday")
        window.dialogLoader.closeDialog()
        tryVerify(function() { return !window.dialogLoader.active })
    }

    function test_rowCompareButtonOpensThePostView() {
        var item = addStubItem()
        var list = window.mediaList.listView
        tryVerify(function() { return list.itemAtIndex(0) !== null })
        var row = list.itemAtIndex(0)
        mouseMove(row, 100, 30)
        var button = findChild(row, "compareButton")
        tryVerify(function() { return button.visible })
        // The buttons' row places them on a later frame.
        tryVerify(function() { return findChild(row, "folderButton").x > button.x })
        mouseClick(button)
        tryVerify(function() { return window.dialogLoader.item !== null })
        verify(window.dialogLoader.item.currentItem === item)
        window.dialogLoader.closeDialog()
        tryVerify(function() { return !window.dialogLoader.active })
    }

    SignalSpy { id: closeSpy; signalName: "dialogCloseRequested" }

    function test_quitMenuAsksTheWindowToClose() {
        closeSpy.target = window
        closeSpy.clear()
        menuItem(window.fileMenu, "quitMenuItem").trigger()
        compare(closeSpy.count, 0, "deferred")
        tryCompare(closeSpy, "count", 1)
    }

    SignalSpy { id: feedbackSpy; signalName: "triggered" }

    function test_controlPanelHoldsTheFeedbackButton() {
        var panel = window.controlPanelItem
        verify(panel.feedbackButtonVisible)
        compare(panel.feedbackButton.text, "Send Feedback")
        compare(String(panel.feedbackButton.image), "qrc:/image/feedback.png")
        feedbackSpy.target = window.feedbackAction
        feedbackSpy.clear()
        panel.feedbackRequested()
        compare(feedbackSpy.count, 1)
        window.feedbackAction.enabled = false
        verify(!panel.feedbackButtonVisible)
        verify(!panel.feedbackButton.visible)
    }

    function test_userButtonOpensTheControlPanel() {
        window.toolbar.controlPanelRequested()
        tryVerify(function() { return window.controlPanelPopup.opened })
        window.controlPanelPopup.close()
        tryVerify(function() { return !window.controlPanelPopup.visible })
    }
}

import QtQuick 2.15
import QtTest 1.15
import lumora.gui.quilla.singletones 1.0 as QuillaGui
import lumora.view.quilla 1.0 as QuillaView
import "qrc:/qml" as Views

// The settings dialog over the real compression settings (with an engine that
// compresses nothing): presets, quality rows, lossless boxes, language.
TestCase {
    id: testCase
    name: "Settings"
    width: 1000
    height: 760
    visible: true
    when: windowShown

    property var settings: null

    Component {
        id: dialog
        Views.Settings { }
    }
    Component {
        id: optimizationPage
        Views.OptimizationSettings { width: 640; height: 700 }
    }

    Component {
        id: updateSwitch
        QuillaView.AutoUpdateSwitch { width: 400 }
    }
    Component {
        id: fakeManager
        QtObject { property bool autoUpdateEnabled: true }
    }

    function test_autoUpdateSwitchFollowsAndWritesTheManager() {
        var manager = createTemporaryObject(fakeManager, testCase)
        var control = createTemporaryObject(updateSwitch, testCase, { softwareUpdateManager: manager })
        verify(control.checked)
        mouseClick(control.switchItem)
        verify(!manager.autoUpdateEnabled)
        verify(!control.checked)
        manager.autoUpdateEnabled = true
        verify(control.checked, "follows the manager after a click")
    }

    function test_autoUpdateSwitchOverTheRealManager() {
        var manager = testSupport.createUpdateManager()
        var control = createTemporaryObject(updateSwitch, testCase, { softwareUpdateManager: manager })
        verify(!control.checked)
        mouseClick(control.switchItem)
        verify(control.checked)
        compare(testSupport.storedValue("SoftwareUpdate/autoUpdate"), true)
        mouseClick(control.switchItem)
        verify(!control.checked)
        compare(testSupport.storedValue("SoftwareUpdate/autoUpdate"), false)
        testSupport.setAutoUpdateEnabled(manager, true)
        verify(control.checked, "follows a change from C++")
        compare(manager.autoUpdateEnabled, true)
        control.destroy()
        testSupport.destroyObject(manager)
    }

    function test_autoUpdateSwitchWithoutAManager() {
        var control = createTemporaryObject(updateSwitch, testCase, { softwareUpdateManager: null })
        verify(control)
        verify(!control.checked)
        mouseClick(control.switchItem)
        verify(!control.checked, "a click without a manager")
    }

    // Off when its manager goes: the switch was on, so only the switch's own
    // test for a manager turns it off.
    function test_autoUpdateSwitchIsOffWhenTheManagerGoes() {
        var manager = createTemporaryObject(fakeManager, testCase)
        var control = createTemporaryObject(updateSwitch, testCase, { softwareUpdateManager: manager })
        verify(control.checked)
        control.softwareUpdateManager = null
        verify(!control.checked)
    }

    function init() {
        testSupport.clearStore()
        settings = testSupport.createSettings()
        QuillaGui.MessageDialog.parent = testCase
    }

    function cleanup() {
        // A failed language case must not leave its language to the next case.
        if (testSupport.currentLanguage() !== "")
            testSupport.setLanguage("")
        if (QuillaGui.MessageDialog.opened)
            QuillaGui.MessageDialog.closeDialog()
        testSupport.destroyObject(settings)
        settings = null
    }

    function makePage() {
        var page = createTemporaryObject(optimizationPage, testCase, { viewModel: settings })
        waitForRendering(page)
        return page
    }

    function choosePreset(page, index) {
        var button = page.presetButtons.itemAt(index)
        mouseClick(button, 5, button.height / 2)
        compare(settings.qualityPresetsListModel.index, index)
    }

    function typeQuality(row, keys) {
        row.qualityField.forceActiveFocus()
        row.qualityField.selectAll()
        for (var i = 0; i < keys.length; ++i)
            keyClick(keys[i])
        keyClick(Qt.Key_Return)
    }

    function qualityKeys() {
        return testSupport.storedKeys().filter(function(key) { return key.indexOf("Settings/quality") === 0
                                                                       && key !== "Settings/qualityPresetIndex" })
    }

    function test_presetButtonsShowTheList() {
        var page = makePage()
        compare(page.presetButtons.count, 4)
        var texts = []
        for (var i = 0; i < 4; ++i)
            texts.push(page.presetButtons.itemAt(i).text)
        compare(texts, ["Soft", "Medium", "Hard", "Manual"])
        verify(page.presetButtons.itemAt(0).checked)
    }

    function test_rowsFollowAPresetWithoutWritingBack() {
        var page = makePage()
        var png = page.row("PNG")
        compare(png.quality, 100)
        choosePreset(page, 2)
        compare(png.quality, 50)
        compare(png.slider.value, 50)
        compare(png.qualityField.text, "50")
        compare(page.row("JPEG").quality, 50)
        compare(settings.qualityPresetsListModel.index, 2, "still Hard: nothing was written back")
        compare(qualityKeys(), [])
    }

    function test_typedQualityIsCappedStoredAndSwitchesToManual() {
        var page = makePage()
        choosePreset(page, 1)
        var heic = page.row("HEIC")
        compare(heic.quality, 75)
        typeQuality(heic, [Qt.Key_2, Qt.Key_X, Qt.Key_5, Qt.Key_0])
        compare(heic.qualityField.text, "100")
        compare(heic.slider.value, 100)
        compare(settings.qualityPresetsListModel.index, 3)
        verify(page.presetButtons.itemAt(3).checked)
        compare(Number(testSupport.storedValue("Settings/qualityHeic")), 100)
        choosePreset(page, 1)
        compare(heic.quality, 75, "the row follows its format's value again")
        compare(heic.qualityField.text, "75")
        compare(page.row("PNG").quality, 75)
    }

    // A field finished without a number keeps the quality, the preset and the
    // store as they were, and shows the quality again.
    function test_qualityFieldWithoutANumberChangesNothing_data() {
        return [
            { tag: "emptied", keys: [Qt.Key_Backspace] },
            { tag: "letters only", keys: [Qt.Key_X, Qt.Key_Y] }
        ]
    }

    function test_qualityFieldWithoutANumberChangesNothing(data) {
        var page = makePage()
        choosePreset(page, 1)
        var heic = page.row("HEIC")
        typeQuality(heic, data.keys)
        compare(heic.quality, 75)
        compare(heic.qualityField.text, "75")
        compare(settings.heicQuality, 75)
        compare(settings.qualityPresetsListModel.index, 1, "still Medium")
        compare(qualityKeys(), [])
    }

    function test_lossyBoxTurnsLosslessOn() {
        var page = makePage()
        choosePreset(page, 1)
        var png = page.row("PNG")
        verify(png.checkbox.visible)
        verify(png.checkbox.checked)
        verify(png.slider.enabled)
        mouseClick(png.checkbox)
        verify(settings.pngIsLossless)
        verify(!png.checkbox.checked)
        verify(!png.slider.enabled)
        verify(!png.qualityField.enabled)
        compare(settings.qualityPresetsListModel.index, 3)
        mouseClick(png.checkbox)
        verify(!settings.pngIsLossless, "and back")
        verify(png.slider.enabled)
    }

    function test_lossyOnlyRows_data() {
        return [{ tag: "JPEG" }, { tag: "PDF" }]
    }

    function test_lossyOnlyRows(data) {
        var page = makePage()
        var row = page.row(data.tag)
        verify(!row.checkbox.visible)
        verify(row.slider.enabled)
        verify(row.qualityField.enabled)
        compare(findChild(row, "description").text, "Only lossy compression is available")
        verify(findChild(row, "descriptionTooltip").visible)
        compare(findChild(row, "heading").text, data.tag + " Quality")
    }

    function test_movingASliderSelectsManual() {
        var page = makePage()
        choosePreset(page, 2)
        var jpeg = page.row("JPEG")
        var slider = jpeg.slider
        mouseClick(slider, slider.width - 2, slider.height / 2)
        verify(jpeg.quality > 90)
        compare(settings.qualityPresetsListModel.index, 3)
        verify(page.presetButtons.itemAt(3).checked)
        compare(Number(testSupport.storedValue("Settings/qualityJpeg")), jpeg.quality)
    }

    function test_optimizationTabAndPages() {
        var frame = createTemporaryObject(dialog, testCase, { viewModel: settings })
        compare(frame.selectedTabIndex, 0)
        compare(frame.model.map(function(page) { return page.title }), ["General", "Auto Optimization"])
        compare(frame.model.map(function(page) { return page.iconSource }),
                ["qrc:/image/preferences.png", "qrc:/image/filter.png"])
        compare(frame.modalWindow.title, "General")
        frame.showOptimizationTab()
        compare(frame.selectedTabIndex, 1)
        compare(frame.modalWindow.title, "Auto Optimization")
    }

    function findTexts(item, text, found) {
        if (item.text === text && item.truncated !== undefined)
            found.push(item)
        for (var i = 0; i < item.children.length; ++i)
            findTexts(item.children[i], text, found)
        return found
    }

    // The side bar widens for its longest title: no tab title is cut, in
    // the selected tab's heavier font either.
    function test_tabTitlesAreNotCut() {
        var frame = createTemporaryObject(dialog, testCase, { viewModel: settings })
        for (var selected = 0; selected < 2; ++selected) {
            frame.selectedTabIndex = selected
            waitForRendering(frame)
            for (var i = 0; i < frame.model.length; ++i) {
                var labels = findTexts(frame, frame.model[i].title, [])
                verify(labels.length > 0, frame.model[i].title)
                for (var j = 0; j < labels.length; ++j)
                    verify(!labels[j].truncated, frame.model[i].title + " with tab " + selected + " selected")
            }
        }
    }

    function test_generalPageShowsTheFolderAndSwitches() {
        var frame = createTemporaryObject(dialog, testCase, { viewModel: settings })
        var page = findChild(frame, "folderField").parent
        var field = findChild(frame, "folderField")
        compare(field.text, settings.path)
        verify(field.readOnly)
        compare(field.buttonText, "Browse")
        compare(findChild(frame, "autoUpdateSwitch").title, "Automatically download new app updates")
        verify(!findChild(frame, "autoUpdateSwitch").checked, "no update manager")
        compare(findChild(frame, "betaSwitch").title, "Install Beta versions")
    }

    function test_languageChangeAsksForARelaunch() {
        var frame = createTemporaryObject(dialog, testCase, { viewModel: settings })
        var message = QuillaGui.MessageDialog
        verify(!message.opened)
        testSupport.setLanguage("de")
        tryVerify(function() { return message.opened })
        // The new language's catalogues are in place when the message opens.
        compare(message.content.title, "Die Sprache wird nach einem Neustart der Anwendung geändert.")
        compare(message.content.description, "Bitte beenden Sie die Anwendung und öffnen Sie sie erneut.")
        compare(message.content.buttonsRowModel.map(function(b) { return b.text }), ["Jetzt beenden", "Schließen"])
        message.content.pressButton(message.content.buttonsRowModel[1])
        tryVerify(function() { return !message.opened })
        frame.destroy()
        // Runs the frame's deferred deletion: it is gone before the language
        // goes back, and asks nothing then.
        wait(0)
        testSupport.setLanguage("")
    }
}

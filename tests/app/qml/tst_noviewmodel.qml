import QtQuick 2.15
import QtTest 1.15
import "Loading.js" as Loading

// Every document loads without a view model, falls back quietly and gives no
// QML warning (the runner fails on any).
TestCase {
    id: testCase
    name: "DocumentsWithoutViewModel"
    width: 1000
    height: 700
    visible: true
    when: windowShown

    function load(url, properties) {
        var component = Qt.createComponent(url)
        compare(component.status, Component.Ready, url + ": " + component.errorString())
        var object = createTemporaryObject(component, testCase, properties || {})
        verify(object !== null, url)
        return object
    }

    // Returns once the object's late work is done, whose warnings would come
    // after the test: the calls queued with Qt.callLater so far have run (in
    // order, this one last) and none of its pictures or loaders is loading.
    function settle(object) {
        var queued = true
        Qt.callLater(function() { queued = false })
        tryVerify(function() { return !queued && !Loading.anyLoading(object) }, 10000, "late work done")
    }

    function test_documentsLoad_data() {
        return [
            { tag: "MediaList", url: "qrc:/qml/MediaList.qml", properties: {} },
            { tag: "ToolBar", url: "qrc:/qml/ToolBar.qml", properties: { width: 1000 } },
            { tag: "ToolBarOptimizationSettings", url: "qrc:/qml/ToolBarOptimizationSettings.qml",
              properties: { viewModel: null } },
            { tag: "ControlPanel", url: "qrc:/qml/ControlPanel.qml", properties: {} },
            { tag: "MediaItem", url: "qrc:/qml/MediaItem.qml",
              properties: { viewModel: null, isLastItem: false, isCurrentItem: false } },
            { tag: "PostViewWindow", url: "qrc:/qml/PostViewWindow.qml", properties: {} },
            { tag: "Settings", url: "qrc:/qml/Settings.qml", properties: { viewModel: null } },
            { tag: "GeneralSettings", url: "qrc:/qml/GeneralSettings.qml", properties: { viewModel: null } },
            { tag: "OptimizationSettings", url: "qrc:/qml/OptimizationSettings.qml", properties: { viewModel: null } },
            { tag: "LosslessCompressionSettingsRow", url: "qrc:/qml/LosslessCompressionSettingsRow.qml",
              properties: {} },
            { tag: "Theme", url: "qrc:/Gui/Theme.qml", properties: {} }
        ]
    }

    function test_documentsLoad(data) {
        settle(load(data.url, data.properties))
    }

    function test_mainWindowFallsBack() {
        var window = load("qrc:/qml/Main.qml")
        compare(window.viewModel, null)
        verify(window.toolbar.muted)
        verify(window.placeholder.active)
        compare(window.mediaList.itemsCount, 0)
        verify(!window.mediaList.clearItemsAction.enabled)
        compare(window.dialogMinWidth, 900)
        compare(window.dialogMinHeight, 620)
        verify(!window.notificationList.visible)
        verify(window.dialogCanClose(), "no view model: nothing to ask")
        settle(window)
    }

    function test_settingsPagesShowZeroWithoutViewModel() {
        var page = load("qrc:/qml/OptimizationSettings.qml", { viewModel: null })
        compare(page.rows.count, 5)
        for (var i = 0; i < 5; ++i)
            compare(page.rows.itemAt(i).quality, 0)
        compare(page.presetButtons.count, 0)
    }
}

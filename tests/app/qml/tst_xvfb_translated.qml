import QtQuick 2.15
import QtTest 1.15
import lumora.application 1.0 as Application
import lumora.gui.quilla.singletones 1.0 as QuillaGui
import "qrc:/qml" as Views

// The window in German, Japanese and Russian on a real X server: the main
// window, an item row in each state, the compare view and both settings
// pages show the language's texts, and their screenshots are drawn (the
// pictures land in LUMORA_SCREENSHOT_DIR for a look).
TestCase {
    id: testCase
    name: "TranslatedScreens"
    width: 1000
    height: 760
    visible: true
    when: windowShown

    property var made: []
    property var advanced: null

    Component { id: stub; StubMediaItem { } }
    Component {
        id: row
        Views.MediaItem {
            width: 760
            isLastItem: false
            isCurrentItem: false
        }
    }
    Component { id: column; Column { width: 760; spacing: 0 } }
    Component { id: compareView; Views.PostViewWindow { } }
    Component { id: settingsDialog; Views.Settings { } }
    Component { id: optimizationPage; Views.OptimizationSettings { width: 640; height: 700 } }

    function cleanup() {
        // The list lets go of its rows before the rows' items go.
        dataContext.mediaItems.clear()
        wait(0)
        for (var i = made.length - 1; i >= 0; --i)
            made[i].destroy()
        made = []
        wait(0)
        dataContext.advancedCompressingSettings = null
        if (advanced)
            testSupport.destroyObject(advanced)
        advanced = null
        if (testSupport.currentLanguage() !== "")
            testSupport.setLanguage("")
        if (QuillaGui.MessageDialog.opened)
            QuillaGui.MessageDialog.closeDialog()
    }

    function make(component, properties) {
        var object = component.createObject(testCase, properties || {})
        verify(object, "created")
        made = made.concat([object])
        return object
    }

    // Saves the picture and checks that it is not one flat colour.
    function shoot(item, file) {
        waitForRendering(item)
        var image = grabImage(item)
        if (testScreenshotDir !== "")
            image.save(testScreenshotDir + "/" + file)
        var background = image.pixel(2, 2)
        var differing = 0
        for (var x = 0; x < image.width; x += 4) {
            for (var y = 0; y < image.height; y += 4) {
                if (!Qt.colorEqual(image.pixel(x, y), background))
                    ++differing
            }
        }
        verify(differing > 100, file + ": pixels unlike the background: " + differing)
    }

    function test_screens_data() {
        return [
            { tag: "de", compress: "Komprimieren", compressing: "wird komprimiert",
              saved: "75 % Speicherplatz gespart",
              warning: "Kein optimales Ergebnis. Versuchen Sie andere Komprimierungseinstellungen",
              error: "Kein Zugriff auf die Eingabedatei", pages: ["Allgemein", "Auto-Optimierung"],
              presets: ["Sanft", "Mittel", "Stark", "Manuell"] },
            { tag: "ja", compress: "圧縮", compressing: "圧縮中", saved: "75% の容量を節約",
              warning: "最適な結果が得られませんでした。別の圧縮設定をお試しください",
              error: "入力ファイルにアクセスできません", pages: ["一般", "自動最適化"],
              presets: ["弱", "中", "強", "手動"] },
            { tag: "ru", compress: "Сжать", compressing: "идёт сжатие", saved: "сэкономлено 75% места",
              warning: "Результат неоптимален. Попробуйте другие параметры сжатия",
              error: "Нет доступа к исходному файлу", pages: ["Общие", "Автооптимизация"],
              presets: ["Мягкое", "Среднее", "Сильное", "Ручное"] }
        ]
    }

    function test_screens(data) {
        testSupport.setLanguage(data.tag)
        compare(testSupport.currentLanguage(), data.tag)
        var S = Application.MediaItemViewModel

        // Main window with three items.
        advanced = testSupport.createAdvancedSettings()
        dataContext.advancedCompressingSettings = advanced
        var states = [
            { state: S.DoneState },
            { state: S.CompressState },
            { state: S.ErrorState, error: S.InvalidInputError }
        ]
        var mainComponent = Qt.createComponent("qrc:/qml/Main.qml")
        compare(mainComponent.status, Component.Ready, mainComponent.errorString())
        var window = make(mainComponent, { width: 1000, height: 700 })
        QuillaGui.MessageDialog.parent = window
        waitForRendering(window)
        for (var i = 0; i < states.length; ++i)
            dataContext.mediaItems.prepend(make(stub, states[i]))
        tryCompare(window.mediaList, "itemsCount", 3)
        compare(window.toolbar.compressButton.text, data.compress)
        shoot(window, "translated-" + data.tag + "-main-window.png")
        window.visible = false

        // One row in each state.
        var rows = make(column)
        var rowStates = [
            { properties: { state: S.InitState }, text: data.compressing },
            { properties: { state: S.CompressState }, text: data.compressing },
            { properties: {}, text: data.saved },
            { properties: { state: S.WarningState, outputBytes: 2097152 }, text: data.warning },
            { properties: { state: S.ErrorState, error: S.InvalidInputError }, text: data.error }
        ]
        for (var r = 0; r < rowStates.length; ++r) {
            var view = row.createObject(rows, { viewModel: make(stub, rowStates[r].properties) })
            made = made.concat([view])
            var description = findChild(view, "description").text
            verify(description.indexOf(rowStates[r].text) > 0, description)
        }
        shoot(rows, "translated-" + data.tag + "-item-rows.png")
        rows.visible = false

        // Compare view.
        var compare_ = make(compareView)
        compare_.currentItem = make(stub, {
            inputPath: testSupport.writePicture("original.png", 800, 550, "#3366AA"),
            outputPath: testSupport.writePicture("compressed.png", 800, 550, "#AA6633")
        })
        verify(compare_.descriptionLabel.text.indexOf(data.saved) > 0, compare_.descriptionLabel.text)
        // The pictures are decoded apart: shot once both show.
        tryCompare(findChild(compare_, "splitInput"), "status", Image.Ready, 20000)
        tryCompare(findChild(compare_, "splitOutput"), "status", Image.Ready, 20000)
        shoot(compare_, "translated-" + data.tag + "-compare-view.png")
        compare_.visible = false

        // Both settings pages.
        var settings = testSupport.createSettings()
        var frame = make(settingsDialog, { viewModel: settings })
        compare(frame.model.map(function(page) { return page.title }), data.pages)
        compare(frame.modalWindow.title, data.pages[0])
        shoot(frame, "translated-" + data.tag + "-settings-general.png")
        frame.showOptimizationTab()
        compare(frame.modalWindow.title, data.pages[1])
        shoot(frame, "translated-" + data.tag + "-settings-optimization.png")
        var page = make(optimizationPage, { viewModel: settings })
        var texts = []
        for (var p = 0; p < page.presetButtons.count; ++p)
            texts.push(page.presetButtons.itemAt(p).text)
        compare(texts, data.presets)
        // The views go before the view model they show.
        for (var k = made.length - 1; k >= 0; --k) {
            if (made[k] === frame || made[k] === page)
                made[k].destroy()
        }
        made = made.filter(function(object) { return object !== frame && object !== page })
        wait(0)
        testSupport.destroyObject(settings)
    }
}

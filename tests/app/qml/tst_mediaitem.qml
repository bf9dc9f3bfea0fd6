import QtQuick 2.15
import QtTest 1.15
import lumora.application 1.0 as Application
import lumora.gui 1.1 as Gui
import lumora.gui.quilla.singletones 1.0 as QuillaGui
import "qrc:/qml" as Views

// One row of the main list over a stub item: texts by state, thumbnail and
// fade, which actions are offered, hover buttons and the context menu.
TestCase {
    id: testCase
    name: "MediaItem"
    width: 800
    height: 200
    visible: true
    when: windowShown

    Component { id: stub; StubMediaItem { } }
    Component {
        id: row
        Views.MediaItem {
            width: 760
            isLastItem: false
            isCurrentItem: false
        }
    }

    function initTestCase() {
        QuillaGui.MessageDialog.parent = testCase
    }

    function makeRow(properties) {
        var item = createTemporaryObject(stub, testCase, properties || {})
        var view = createTemporaryObject(row, testCase, { viewModel: item })
        return { item: item, view: view }
    }

    function test_description_data() {
        var S = Application.MediaItemViewModel
        return [
            { tag: "done with savings", properties: {}, text: "JPG 1 MB → JPEG 256 kB · 75% of space saved" },
            { tag: "done without savings", properties: { savings: 0, outputBytes: 1048576 },
              text: "JPG 1 MB → JPEG 1 MB" },
            { tag: "compressing", properties: { state: S.CompressState }, text: "JPG 1 MB → JPEG · compressing" },
            { tag: "waiting", properties: { state: S.InitState }, text: "JPG 1 MB → JPEG · compressing" },
            { tag: "warning", properties: { state: S.WarningState, outputBytes: 2097152 },
              text: "JPG 1 MB → JPEG 2 MB · Suboptimal result. Try using different compression settings" },
            { tag: "output folder error", properties: { state: S.ErrorState, error: 6 },
              text: "JPG 1 MB → JPEG · Can't access the output folder. Please check the Preferences" },
            { tag: "input error", properties: { state: S.ErrorState, error: S.InvalidInputError },
              text: "JPG 1 MB → JPEG · Can't access the input file" },
            { tag: "to pdf", properties: { state: S.ErrorState, error: S.ImposibleConvertToPdf },
              text: "JPG 1 MB → JPEG · Image to PDF conversion is not supported" },
            { tag: "target size", properties: { state: S.ErrorState, error: S.CompressError },
              text: "JPG 1 MB → JPEG · Impossible to compress to the selected size" },
            { tag: "animated", properties: { state: S.ErrorState, error: S.AnimationIsNotSupportedError },
              text: "JPG 1 MB → JPEG · Animated pictures can only be converted to another format" },
            { tag: "unknown error", properties: { state: S.ErrorState, error: 42 },
              text: "JPG 1 MB → JPEG · Unknown error" }
        ]
    }

    function test_description(data) {
        var made = makeRow(data.properties)
        compare(findChild(made.view, "description").text, data.text)
    }

    function test_titleIsPlainText() {
        var made = makeRow({ title: "<b>a&amp;b</b>" })
        var title = findChild(made.view, "title")
        compare(title.text, "<b>a&amp;b</b>")
        compare(title.textFormat, Text.PlainText)
        compare(findChild(made.view, "description").textFormat, Text.PlainText)
    }

    function test_unsupportedInputShowsTheFormatsTooltip() {
        var S = Application.MediaItemViewModel
        var made = makeRow({ state: S.ErrorState, error: S.InvalidFormatError })
        var tooltip = findChild(made.view, "formatsTooltip")
        verify(tooltip.visible)
        compare(tooltip.tooltipText, "Supported input formats: JPEG, JPG, PNG, Webp, HEIC, PDF, HEIF, BMP, JFIF, RAW, gif, ico, svg, eps\n"
                + "Supported output formats: JPEG, PNG, Webp, HEIC, PDF")
        made.item.error = S.InvalidInputError
        verify(!tooltip.visible)
    }

    function test_thumbnailAndFade_data() {
        var S = Application.MediaItemViewModel
        return [
            { tag: "done", properties: {}, source: "image://thumbnailProvider/green", fade: false },
            { tag: "pdf output", properties: { outputExtension: "pdf", inputExtension: "pdf" },
              source: "qrc:/image/icon-pdf.png", fade: false },
            { tag: "no thumbnail", properties: { thumbnail: "", state: S.ErrorState, error: S.InvalidFormatError },
              source: "qrc:/image/exclamation.png", fade: true, colour: "errorColor", opacity: 0.4, icon: true },
            { tag: "compressing", properties: { state: S.CompressState },
              source: "image://thumbnailProvider/green", fade: true, colour: "blackBaseColor", opacity: 0.6 },
            { tag: "waiting", properties: { state: S.InitState },
              source: "image://thumbnailProvider/green", fade: true, colour: "blackBaseColor", opacity: 0.6 },
            { tag: "warning", properties: { state: S.WarningState },
              source: "image://thumbnailProvider/green", fade: true, colour: "warningColor", opacity: 0.4, icon: true }
        ]
    }

    function test_thumbnailAndFade(data) {
        var made = makeRow(data.properties)
        var thumbnail = findChild(made.view, "thumbnail")
        compare(String(thumbnail.source).toLowerCase(), data.source.toLowerCase())
        tryCompare(thumbnail, "status", Image.Ready)
        var fade = findChild(made.view, "fade")
        compare(fade.visible, data.fade)
        if (data.fade) {
            verify(Qt.colorEqual(fade.color, Gui.Theme.palette[data.colour]), String(fade.color))
            fuzzyCompare(fade.opacity, data.opacity, 0.001)
        }
        compare(findChild(made.view, "exclamation").active, !!data.icon)
    }

    // Which actions a row offers, by its item's extensions and availability.
    function test_actions_data() {
        return [
            { tag: "jpeg result", properties: {}, compare: true, showInput: true, showOutput: true, removeFile: true },
            { tag: "pdf", properties: { inputExtension: "pdf", outputExtension: "pdf" },
              compare: false, showInput: true, showOutput: true, removeFile: true },
            { tag: "heic output", properties: { outputExtension: "heic" },
              compare: false, showInput: true, showOutput: true, removeFile: true },
            { tag: "heic input", properties: { inputExtension: "heic" },
              compare: false, showInput: true, showOutput: true, removeFile: true },
            { tag: "heif input", properties: { inputExtension: "heif" },
              compare: false, showInput: true, showOutput: true, removeFile: true },
            { tag: "pasted", properties: { showInputAvailable: false, inputExtension: "png" },
              compare: false, showInput: false, showOutput: true, removeFile: true },
            { tag: "no output yet", properties: { outputAvailable: false, state: Application.MediaItemViewModel.CompressState },
              compare: false, showInput: true, showOutput: false, removeFile: false }
        ]
    }

    function test_actions(data) {
        var made = makeRow(data.properties)
        compare(made.view.compareAction.enabled, data.compare, "compare")
        compare(made.view.showInputAction.enabled, data.showInput, "show input")
        compare(made.view.showOutputAction.enabled, data.showOutput, "show output")
        compare(made.view.viewOutputAction.enabled, data.showOutput, "view output")
        compare(made.view.removeFileAction.enabled, data.removeFile, "remove file")
        verify(made.view.removeItemAction.enabled)
    }

    function visibleButtons(view) {
        var names = []
        for (var i = 0; i < view.hoverButtons.children.length; ++i) {
            var button = view.hoverButtons.children[i]
            if (button.visible && button.objectName !== "")
                names.push(button.objectName)
        }
        return names
    }

    function test_hoverButtons_data() {
        return [
            { tag: "done", properties: {}, buttons: ["compareButton", "folderButton", "moreButton"] },
            { tag: "warning", properties: { state: Application.MediaItemViewModel.WarningState },
              buttons: ["compareButton", "folderButton", "moreButton"] },
            { tag: "pdf", properties: { inputExtension: "pdf", outputExtension: "pdf" },
              buttons: ["folderButton", "moreButton"] },
            { tag: "no output", properties: { outputAvailable: false, state: Application.MediaItemViewModel.ErrorState,
                                               error: 6 }, buttons: ["removeButton"] }
        ]
    }

    function test_hoverButtons(data) {
        var made = makeRow(data.properties)
        var panel = findChild(made.view, "hoverPanel")
        verify(!panel.visible, "hidden until the pointer is over the row")
        mouseMove(made.view, 100, 30)
        tryVerify(function() { return panel.visible })
        compare(visibleButtons(made.view), data.buttons)
        compare(findChild(made.view, "folderButton").tooltipText, "Show in Folder")
    }

    function test_removeButtonRemovesTheItem() {
        var made = makeRow({ outputAvailable: false })
        mouseMove(made.view, 100, 30)
        var button = findChild(made.view, "removeButton")
        tryVerify(function() { return button.visible })
        waitForItemPolished(made.view.hoverButtons)
        mouseClick(button)
        compare(made.item.calls, ["deleteItem"])
    }

    function test_doubleClickViewsTheOutput() {
        var made = makeRow()
        mouseDoubleClickSequence(made.view, 100, 30)
        compare(made.item.calls, ["viewOutput"])
        made.item.outputAvailable = false
        mouseDoubleClickSequence(made.view, 100, 30)
        compare(made.item.calls, ["viewOutput"], "nothing to view without an output")
    }

    function test_compareIsRequestedOnTheNextTurn() {
        var made = makeRow()
        var requested = []
        made.view.postViewRequested.connect(function(item) { requested.push(item) })
        mouseMove(made.view, 100, 30)
        var button = findChild(made.view, "compareButton")
        tryVerify(function() { return button.visible })
        // The buttons' row places them on a later frame.
        tryVerify(function() { return findChild(made.view, "folderButton").x > button.x })
        mouseClick(button)
        compare(requested.length, 0)
        tryVerify(function() { return requested.length === 1 })
        verify(requested[0] === made.item)
    }

    function menuEntries(menu) {
        var entries = []
        for (var i = 0; i < menu.count; ++i) {
            var entry = menu.itemAt(i)
            if (entry.text !== undefined && entry.text !== "" && !entry.hidden)
                entries.push(entry.text + (entry.enabled ? "" : " (disabled)"))
        }
        return entries
    }

    function test_contextMenu_data() {
        return [
            { tag: "done", properties: {},
              entries: ["Compare with Original", "Show Result", "Show Original", "Compress Image...", "Remove",
                        "Remove File", "Remove All (disabled)"] },
            { tag: "pasted", properties: { showInputAvailable: false },
              entries: ["Show Result", "Compress Image...", "Remove", "Remove File", "Remove All (disabled)"] },
            { tag: "no output", properties: { outputAvailable: false, state: Application.MediaItemViewModel.CompressState },
              entries: ["Show Original", "Compress Image...", "Remove", "Remove File (disabled)", "Remove All (disabled)"] },
            { tag: "missed target", properties: { outputAvailable: false, outputRemovable: true,
                                                  state: Application.MediaItemViewModel.ErrorState },
              entries: ["Show Original", "Compress Image...", "Remove", "Remove File", "Remove All (disabled)"] },
            { tag: "output changed since", properties: { outputRemovable: false },
              entries: ["Compare with Original", "Show Result", "Show Original", "Compress Image...", "Remove",
                        "Remove File (disabled)", "Remove All (disabled)"] }
        ]
    }

    function test_contextMenu(data) {
        var made = makeRow(data.properties)
        mouseClick(made.view, 200, 30, Qt.RightButton)
        var loader = made.view.menuLoader
        verify(loader.active)
        tryVerify(function() { return loader.item.opened })
        compare(menuEntries(loader.item), data.entries)
        loader.item.close()
        tryVerify(function() { return !loader.active }, 2000, "the menu goes once it hides")
    }

    function test_removeFileAsksFirst() {
        var made = makeRow()
        var dialog = QuillaGui.MessageDialog
        made.view.removeFileAction.trigger()
        tryVerify(function() { return dialog.opened })
        compare(made.item.calls, [], "nothing before the answer")
        var content = dialog.content
        compare(content.title, "Are you sure that you want to permanently remove this file?")
        compare(content.description, "You can't undo this action.")
        compare(content.iconSource, "qrc:/image/dialog_warning_icon.png")
        var buttons = content.buttonsRowModel
        compare(buttons.map(function(b) { return b.text }), ["Remove", "Cancel"])
        content.pressButton(buttons[1])
        compare(made.item.calls, [], "Cancel removes nothing")
        made.view.removeFileAction.trigger()
        tryVerify(function() { return dialog.opened })
        dialog.content.pressButton(dialog.content.buttonsRowModel[0])
        compare(made.item.calls, ["deleteItem(true)"])
        tryVerify(function() { return !dialog.opened })
    }
}

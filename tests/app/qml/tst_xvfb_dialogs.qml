import QtQuick 2.15
import QtTest 1.15
import lumora.gui.quilla.singletones 1.0 as QuillaGui
import "qrc:/qml" as Views

// The file dialogs the views open, answered or cancelled by the test, on a
// real X server.
TestCase {
    id: testCase
    name: "FileDialogs"
    width: 1000
    height: 700
    visible: true
    when: windowShown

    Component {
        id: mainWindow
        Views.Main { }
    }
    Component {
        id: generalPage
        Views.GeneralSettings { width: 640; height: 600 }
    }

    function init() {
        dataContext.calls = []
        dataContext.mediaItems.clear()
    }

    function test_addButtonsAskForFilesFromTheirSource() {
        var window = createTemporaryObject(mainWindow, testCase, { width: 1000, height: 700 })
        waitForRendering(window)
        var answered = testSupport.fileDialogsAnswered()
        testSupport.cancelFileDialog()
        mouseClick(findChild(window.placeholder.item, "placeholderCompressButton"))
        tryVerify(function() { return testSupport.fileDialogsAnswered() === answered + 1 }, 10000)
        // The dialog ran inside the call that opened it, which has returned
        // by the time the answer is seen: it would have added by now.
        compare(dataContext.calls, [], "a cancelled dialog adds nothing")

        var picture = testSupport.folder + "/chosen.png"
        testSupport.writePicture("chosen.png", 8, 8, "red")
        testSupport.answerFileDialog([picture])
        mouseClick(window.toolbar.compactCompressButton)
        tryVerify(function() { return dataContext.calls.length === 1 }, 10000)
        compare(dataContext.calls[0], ["addItems", [picture], "compress-button"])
    }

    // The open dialog takes the view model's patterns under a plain label.
    function test_openDialogFilterUsesTheViewModelsPatterns() {
        var window = createTemporaryObject(mainWindow, testCase, { width: 1000, height: 700 })
        waitForRendering(window)
        var answered = testSupport.fileDialogsAnswered()
        testSupport.cancelFileDialog()
        mouseClick(window.toolbar.compactCompressButton)
        tryVerify(function() { return testSupport.fileDialogsAnswered() === answered + 1 }, 10000)
        compare(testSupport.lastFileDialogFilters(),
                ["Image Files (*.[pP][nN][gG] *.[jJ][pP][gG])", "All Files (*.*)"])
    }

    function test_browseCancelledChangesNothing() {
        testSupport.clearStore()
        var settings = testSupport.createSettings()
        var page = createTemporaryObject(generalPage, testCase, { viewModel: settings })
        var before = settings.path
        var pathWrites = 0
        settings.pathChanged.connect(function() { ++pathWrites })
        var keysBefore = testSupport.storedKeys()
        testSupport.cancelFileDialog()
        var answered = testSupport.fileDialogsAnswered()
        page.browse()
        compare(testSupport.fileDialogsAnswered(), answered + 1)
        compare(settings.path, before)
        compare(page.folderField.text, before)
        compare(pathWrites, 0)
        compare(testSupport.storedKeys(), keysBefore)

        testSupport.answerFileDialog([testSupport.folder])
        page.browse()
        compare(settings.path, testSupport.folder)
        compare(page.folderField.text, testSupport.folder)
        compare(String(testSupport.storedValue("Settings/path")), testSupport.folder)
        testSupport.destroyObject(settings)
    }

    // A folder whose name is not UTF-8 comes back from the dialog with U+FFFD
    // for its bad byte, which also names a folder of its own here: the
    // settings keep the folder before, and the field shows that one.
    function test_browseToAFolderThatMayStandForANameNotUtf8KeepsTheFolderShown() {
        testSupport.clearStore()
        var settings = testSupport.createSettings()
        var page = createTemporaryObject(generalPage, testCase, { viewModel: settings })
        var before = settings.path
        var chosen = testSupport.makeFolderOfBytes("caf%E9")
        verify(chosen !== "")
        compare(testSupport.makeFolderOfBytes("caf%EF%BF%BD"), chosen)
        testSupport.answerFileDialog([chosen])
        var answered = testSupport.fileDialogsAnswered()
        page.browse()
        compare(testSupport.fileDialogsAnswered(), answered + 1)
        compare(settings.path, before)
        compare(page.folderField.text, before)
        compare(String(testSupport.storedValue("Settings/path")), before)
        testSupport.destroyObject(settings)
    }
}

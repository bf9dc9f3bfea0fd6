import QtQuick 2.15
import QtTest 1.15
import lumora.application 1.0 as Application
import lumora.gui 1.1 as Gui
import "qrc:/qml" as Views
import "Loading.js" as Loading

// A picture of a row in each state, saved as row-<state>.png on a real X
// server; none may be one colour.
TestCase {
    id: testCase
    name: "RowScreenshots"
    width: 720
    height: 96
    visible: true
    when: windowShown

    Component { id: stub; StubMediaItem { } }
    Component {
        id: row
        Rectangle {
            property alias row: view
            required property var item
            width: testCase.width
            height: testCase.height
            color: Gui.Theme.palette.lightGrayBaseColor
            Views.MediaItem {
                id: view
                x: 16
                y: 16
                width: parent.width - 32
                viewModel: parent.item
                isLastItem: false
                isCurrentItem: false
            }
        }
    }

    function test_rowPictures_data() {
        var S = Application.MediaItemViewModel
        return [
            { tag: "done", properties: {} },
            { tag: "done-hovered", properties: {}, hover: true },
            { tag: "no-savings", properties: { savings: 0, outputBytes: 1048576 } },
            { tag: "compressing", properties: { state: S.CompressState, outputAvailable: false } },
            { tag: "warning", properties: { state: S.WarningState, outputBytes: 2097152 } },
            { tag: "error-output-folder", properties: { state: S.ErrorState, error: S.InvalidOutputFolderError,
                                                       outputAvailable: false }, hover: true },
            { tag: "error-format", properties: { state: S.ErrorState, error: S.InvalidFormatError, thumbnail: "",
                                                inputExtension: "txt", outputAvailable: false } },
            { tag: "pdf", properties: { inputExtension: "pdf", outputExtension: "pdf", thumbnail: "" }, hover: true },
            { tag: "pasted", properties: { title: "Pasted image", showInputAvailable: false, inputExtension: "png",
                                          outputExtension: "png" }, hover: true }
        ]
    }

    function test_rowPictures(data) {
        var item = createTemporaryObject(stub, testCase, data.properties)
        var frame = createTemporaryObject(row, testCase, { item: item })
        if (data.hover)
            mouseMove(frame.row, frame.row.width / 2, 30)
        else
            mouseMove(testCase, 2, 2)
        tryVerify(function() { return findChild(frame.row, "thumbnail").status === Image.Ready })
        // The icons (the hover panel's, the state's) are read as well.
        tryVerify(function() { return !Loading.anyLoading(frame) }, 5000, "the row's icons are read")
        var image = grabImage(frame)
        if (testScreenshotDir !== "")
            image.save(testScreenshotDir + "/row-" + data.tag + ".png")
        var background = image.pixel(1, 1)
        var differing = 0
        for (var x = 0; x < image.width; x += 3) {
            for (var y = 0; y < image.height; y += 3) {
                if (!Qt.colorEqual(image.pixel(x, y), background))
                    ++differing
            }
        }
        verify(differing > 100, data.tag + ": pixels unlike the background: " + differing)
    }
}

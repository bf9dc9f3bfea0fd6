import QtQuick 2.15
import lumora.application 1.0 as Application
import lumora.base 1.0 as Base

// A media item as its row sees it, recording the calls the row makes. Sizes
// are given in bytes and shown as the real item shows them.
QtObject {
    property string title: "holiday"
    property string thumbnail: "green"
    property string inputPath: ""
    property string outputPath: ""
    property real inputBytes: 1048576
    property real outputBytes: 262144
    readonly property string inputSize: Base.Transform.storageSizeToString(inputBytes, "", true)
    readonly property string outputSize: Base.Transform.storageSizeToString(outputBytes, "", true)
    property string inputExtension: "jpg"
    property string outputExtension: "jpeg"
    property int savings: 75
    property int state: Application.MediaItemViewModel.DoneState
    property int error: Application.MediaItemViewModel.NoError
    property bool showInputAvailable: true
    property bool outputAvailable: true
    property bool outputRemovable: outputAvailable
    property var calls: []

    function record(entry) { calls = calls.concat([entry]) }
    function deleteItem(deleteFile) { record(deleteFile === undefined ? "deleteItem" : "deleteItem(" + deleteFile + ")") }
    function showInput() { record("showInput") }
    function showOutput() { record("showOutput") }
    function viewOutput() { record("viewOutput") }
}

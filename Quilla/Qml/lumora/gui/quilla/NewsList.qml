import QtQuick 2.15

// The strip of news stories; it shows none yet.
Item {
    property var viewModel: null
    readonly property int count: 0

    signal newsSelected(int index)

    function previousPage() {
    }
    function nextPage() {
    }
}

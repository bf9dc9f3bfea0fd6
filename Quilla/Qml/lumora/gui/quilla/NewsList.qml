import QtQuick 2.15

// The strip of news stories; it shows none yet.
Item {
    property var viewModel: null

    signal newsSelected(int index)
}

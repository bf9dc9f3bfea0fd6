import QtQuick 2.15

// The player of the news stories; it shows nothing yet.
Item {
    property var viewModel: null
    property int startIndex: 0

    signal closeRequested()
}

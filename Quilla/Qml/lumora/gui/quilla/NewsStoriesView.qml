import QtQuick 2.15

// The player of one news story; it shows nothing yet.
Item {
    property var viewModel: null

    signal closeRequested()
}

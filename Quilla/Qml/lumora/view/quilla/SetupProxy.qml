import QtQuick 2.15

// The proxy setup form; its content comes later.
Item {
    property var viewModel: null
}

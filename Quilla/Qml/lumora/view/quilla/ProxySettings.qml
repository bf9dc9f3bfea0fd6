import QtQuick 2.15

// The proxy settings page; its content comes later.
Item {
    property var viewModel: null
}

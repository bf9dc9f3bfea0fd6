import QtQuick 2.15

// The sign-in button; its content comes later.
Item {
    property var viewModel: null
}

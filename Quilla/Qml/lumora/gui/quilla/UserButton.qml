import QtQuick 2.15

// The tool-bar button that opens the control panel; its content comes later.
Item {
    signal clicked()
}

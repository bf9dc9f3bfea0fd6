import QtQuick 2.15

// The settings frame; its tabs and pages come later.
Item {
    property var model: null

    signal closeRequested()
}

import QtQuick 2.15

Item {
    width: 100
    height: 50
    signal dialogCloseRequested()

    Timer {
        interval: 0
        running: true
        onTriggered: dialogCloseRequested()
    }
}

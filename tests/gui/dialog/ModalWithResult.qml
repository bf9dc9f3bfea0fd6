import QtQuick 2.15

Item {
    width: 100
    height: 50
    property int dialogResult: 0
    signal dialogCloseRequested()

    // The result is set while the window closes.
    function dialogClosed() { dialogResult = 7 }

    Timer {
        interval: 0
        running: true
        onTriggered: dialogCloseRequested()
    }
}

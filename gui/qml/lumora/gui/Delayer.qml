import QtQuick 2.15

// Calls a function once, 50 ms later.
Timer {
    id: timer

    property var pending: null

    function trigger(callback) {
        pending = callback
        restart()
    }

    interval: 50
    repeat: false
    onTriggered: {
        var callback = pending
        pending = null
        if (typeof callback === "function")
            callback()
    }
}

pragma Singleton
import QtQuick 2.15

// A shared rotation for spinners, 18 degrees every 50 ms.
Timer {
    property real rotation: 0

    interval: 50
    repeat: true
    running: true
    onTriggered: rotation += 18
}

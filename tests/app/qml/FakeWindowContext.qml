import QtQuick 2.15
import QtQuick.Window 2.15

// The view's window as the views see it, recording alerts.
QtObject {
    property var alerts: []
    property int visibility: Window.Windowed
    property Item contentItem: null

    function alert(msec) { alerts = alerts.concat([msec]) }
}

import QtQuick 2.15

// The control panel's list of all notifications; it shows no card yet.
Item {
    property var viewModel: null
    readonly property int count: 0
    property int footerHeight: 0
    property int defaultNotificationWidth: 345
    property int defaultNotificationSpacing: 15
    property Component delegate: null
    property Item scrollBar: null

    implicitHeight: 480
}

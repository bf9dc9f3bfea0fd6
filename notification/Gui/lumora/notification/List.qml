import QtQuick 2.15

// The floating list of new notifications; it shows no card yet.
Item {
    property var viewModel: null
    readonly property int count: 0
    property int defaultNotificationWidth: 345
    property int defaultNotificationSpacing: 13
    property int maxCount: 2
    property Component delegate: null

    implicitWidth: defaultNotificationWidth
}

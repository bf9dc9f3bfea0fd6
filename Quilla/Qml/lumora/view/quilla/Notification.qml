import QtQuick 2.15

// A notification card; it shows nothing yet.
Item {
    property var viewModel: null
    property bool allNotificationsMode: false

    function updateTimestamp() {
    }
}

import QtQuick 2.15
import QtQuick.Controls 2.15

// The popup that holds the control panel; its content comes later.
Popup {
    property Component notificationDelegate: null

    signal preferencesRequested()

    modal: true
    dim: false
}

import QtQuick 2.15

// The main view model as the views see it, recording what they call.
QtObject {
    property bool checkUpdatesAvailable: false
    property int checkUpdatesCalls: 0
    property var about: null
    property QtObject adReceiver: QtObject {
        property bool advertisementEnabled: true
        property int advertisementEnabledWrites: 0
        property int showAdvertisementCalls: 0
        signal advertisementReceived(string url, string text, string banner)
        onAdvertisementEnabledChanged: ++advertisementEnabledWrites
        function showAdvertisement() { ++showAdvertisementCalls }
    }

    signal alertTriggered()

    function checkUpdates() { ++checkUpdatesCalls }
}

import QtQuick 2.15

// The control panel's content; its blocks come later.
Item {
    property list<Item> buttons
    property Component notificationDelegate: null

    signal preferencesRequested()

    implicitWidth: 372
    implicitHeight: 602
}

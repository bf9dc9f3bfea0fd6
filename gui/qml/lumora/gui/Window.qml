import QtQuick 2.15

// The root of a window: a rectangle of the system window colour.
Rectangle {
    SystemPalette { id: systemPalette; colorGroup: SystemPalette.Active }

    width: 320
    height: 240
    color: systemPalette.window
}

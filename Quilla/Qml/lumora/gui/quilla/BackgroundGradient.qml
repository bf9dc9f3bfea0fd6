import QtQuick 2.15
import QtQuick.Window 2.15

// A vertical two-colour gradient that reaches its lower colour where the screen would end.
Rectangle {
    id: root

    property color upperColor: "white"
    property color lowerColor: "black"
    readonly property real endPosition: Window.window && Window.window.height > 0
                                        ? Math.max(1, Screen.height / Window.window.height) : 1

    gradient: Gradient {
        GradientStop { position: 0; color: root.upperColor }
        GradientStop { position: root.endPosition; color: root.lowerColor }
    }
}

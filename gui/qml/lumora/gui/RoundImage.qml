import QtQuick 2.15
import "."
import QtGraphicalEffects 1.12
import QtQuick.Window 2.15

// A picture clipped to a circle over a placeholder disc that fades out once it loads.
ColoredImage {
    id: root

    property bool animationEnabled: true
    property string errorPlaceholderSource

    smooth: false
    asynchronous: true
    fillMode: Image.PreserveAspectFit
    sourceSize: Qt.size(width * Screen.devicePixelRatio, height * Screen.devicePixelRatio)
    color: errorPlaceholderSource !== "" && source.toString() === errorPlaceholderSource
           ? Theme.palette.textColor : "transparent"

    layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
    layer.effect: OpacityMask {
        maskSource: Rectangle {
            width: root.width
            height: root.height
            radius: root.width / 2
        }
    }

    Rectangle {
        id: background
        anchors.fill: parent
        z: -1
        radius: width / 2
        color: Theme.palette.placeholderColor
        opacity: root.animationEnabled ? 1 : 0
    }

    NumberAnimation {
        id: fade
        target: background
        property: "opacity"
        from: 1
        to: 0
    }

    onStatusChanged: {
        if (!animationEnabled)
            return
        if (status === Image.Ready) {
            fade.restart()
            return
        }
        fade.stop()
        background.opacity = 1
        if (status === Image.Error && errorPlaceholderSource !== "")
            source = errorPlaceholderSource
    }
}

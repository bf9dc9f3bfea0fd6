import QtQuick 2.15
import QtGraphicalEffects 1.12

// An image, painted in one colour unless the colour is fully transparent.
Item {
    id: root

    property alias source: image.source
    readonly property alias status: image.status
    property alias asynchronous: image.asynchronous
    property alias fillMode: image.fillMode
    property alias smooth: image.smooth
    property alias sourceSize: image.sourceSize
    property alias cache: image.cache
    property alias mipmap: image.mipmap
    property color color: "#00000000"

    readonly property bool painted: root.color.a > 0

    implicitWidth: image.implicitWidth
    implicitHeight: image.implicitHeight

    Image {
        id: image
        anchors.fill: parent
        smooth: true
        asynchronous: true
        visible: !root.painted
    }

    ColorOverlay {
        anchors.fill: parent
        source: image
        visible: root.painted && image.status === Image.Ready
        cached: image.cache
        color: Qt.rgba(root.color.r, root.color.g, root.color.b, 1)
        opacity: root.color.a
    }
}

import QtQuick 2.15
import QtGraphicalEffects 1.12
import lumora.gui 1.0 as Painting

// An image, painted in one colour unless the colour is fully transparent.
// The software renderer draws no colour overlay: there the painted picture is
// drawn with QPainter.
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
    readonly property bool softwareRenderer: GraphicsInfo.api === GraphicsInfo.Software
    readonly property bool tintDrawn: !!tintLoader.item && tintLoader.item.ready

    implicitWidth: image.implicitWidth
    implicitHeight: image.implicitHeight

    Image {
        id: image
        anchors.fill: parent
        smooth: true
        asynchronous: true
        visible: !root.painted || (root.softwareRenderer && !root.tintDrawn)
    }

    ColorOverlay {
        anchors.fill: parent
        source: image
        visible: root.painted && !root.softwareRenderer && image.status === Image.Ready
        cached: image.cache
        color: Qt.rgba(root.color.r, root.color.g, root.color.b, 1)
        opacity: root.color.a
    }

    Loader {
        id: tintLoader
        anchors.fill: parent
        active: root.painted && root.softwareRenderer
        sourceComponent: Painting.TintedImage {
            source: image.source
            sourceSize: image.sourceSize
            preserveAspect: image.fillMode === Image.PreserveAspectFit
            color: root.color
        }
    }
}

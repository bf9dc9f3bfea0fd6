import QtQuick 2.15
import lumora.gui 1.0 as Gui

// Three thumbnails stacked, for a playlist.
Item {
    id: root

    property var sources: []
    property bool error: false

    implicitWidth: 64
    implicitHeight: 64

    Repeater {
        model: 3
        delegate: MediaItemThumbnail {
            x: (2 - index) * 4
            y: index * 4
            z: index
            width: root.width - 8
            height: root.height - 8
            source: root.sources.length > index ? root.sources[index] : ""
            error: index === 2 && root.error
            opacity: 1 - (2 - index) * 0.25
        }
    }
}

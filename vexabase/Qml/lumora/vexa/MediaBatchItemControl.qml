import QtQuick 2.15

// The item control over stacked thumbnails, for a batch.
MediaItemControl {
    id: root

    property var thumbnailSources: []

    implicitWidth: 64
    implicitHeight: 64
    thumbnail: Component {
        MediaPlaylistThumbnail {
            sources: root.thumbnailSources
            error: root.itemState === MediaItemControl.ErrorState
        }
    }
}

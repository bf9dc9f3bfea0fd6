import QtQuick 2.15

Item {
    width: 64
    height: 64
    property alias imageStatus: picture.status
    property alias imageWidth: picture.implicitWidth

    Image {
        id: picture
        asynchronous: false
        cache: false
        source: "image://thumbnails/red"
    }
}

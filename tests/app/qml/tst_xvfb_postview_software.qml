import QtQuick 2.15

// The compare view's reduction with the software renderer (QT_QUICK_BACKEND=software).
PostViewPictureCase {
    name: "PostViewPictureSoftware"
    suffix: "-software"
}

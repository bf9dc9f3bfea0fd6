import QtQuick 2.15

// The compare view's reduction with the OpenGL renderer.
PostViewPictureCase {
    suffix: "-opengl"
}

import QtQuick 2.15

// News pictures pixel for pixel on the screen, OpenGL renderer, at the ratio
// the program's high-DPI setting gives on Xvfb's screen (100 dots an inch:
// 1.04).
NewsPixelsCase {
    name: "NewsPixels"
}

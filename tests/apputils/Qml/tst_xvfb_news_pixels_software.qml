import QtQuick 2.15

// News pictures pixel for pixel on the screen, software renderer, at the
// ratio the program's high-DPI setting gives on Xvfb's screen.
NewsPixelsCase {
    name: "NewsPixelsSoftware"
    suffix: "-software"
}

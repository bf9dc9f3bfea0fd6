import QtQuick 2.15

// News pictures pixel for pixel on the screen at device pixel ratio 2.
NewsPixelsCase {
    name: "NewsPixelsRatio2"
    suffix: "-ratio2"
    ratio: 2
}

import QtQuick 2.15

// News pictures pixel for pixel on the screen at device pixel ratio 1.
NewsPixelsCase {
    name: "NewsPixelsRatio1"
    suffix: "-ratio1"
    ratio: 1
}

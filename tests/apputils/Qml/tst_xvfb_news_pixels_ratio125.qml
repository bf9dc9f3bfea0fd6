import QtQuick 2.15

// News pictures pixel for pixel on the screen at device pixel ratio 1.25.
NewsPixelsCase {
    name: "NewsPixelsRatio125"
    suffix: "-ratio125"
    ratio: 1.25
}

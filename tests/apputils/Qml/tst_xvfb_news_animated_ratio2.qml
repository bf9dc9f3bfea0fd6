import QtQuick 2.15

// Animated news pictures at device pixel ratio 2 (QT_SCALE_FACTOR=2).
NewsAnimatedCase {
    name: "NewsAnimatedRatio2"
    suffix: "-ratio2"
}

import QtQuick 2.15

// Animated news pictures at device pixel ratio 1.
NewsAnimatedCase {
    name: "NewsAnimated"
}

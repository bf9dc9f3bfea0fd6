import QtQuick 2.15
import "../qml"

// The compare view's reduced copies at a device pixel ratio of 2.
PostViewRequestCase {
    name: "PostViewRequestsRatio2"
    ratio: 2
}

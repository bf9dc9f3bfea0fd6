import QtQuick 2.15

// The compare view's reduced copies at a device pixel ratio of 1.
PostViewRequestCase {
}

import QtQuick 2.15

// The news screenshots with the software renderer, which draws no shader
// effects (QT_QUICK_BACKEND=software, as the CI runs the program).
NewsScreenshotsCase {
    name: "NewsScreenshotsSoftware"
    suffix: "-software"
}

import QtQuick 2.15

// The news screenshots with the OpenGL renderer.
NewsScreenshotsCase {
    name: "NewsScreenshots"
}

.pragma library
.import QtQuick 2.15 as QtQuick

// Feed pictures load from the web only: any other address (a local file, a
// resource, a device) gives no source, and the view keeps its placeholder.
function source(address) {
    var text = address === undefined || address === null ? "" : String(address)
    return /^https?:\/\//i.test(text) ? text : ""
}

// True once a picture no longer loads: shown, failed, or never asked for.
function settled(image) {
    return image.status === QtQuick.Image.Ready || image.status === QtQuick.Image.Error
        || String(image.source) === ""
}

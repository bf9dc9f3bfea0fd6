.pragma library
.import QtQuick 2.15 as QtQuick

// True while a picture or a loader in the tree under item (a window's
// content included) is still loading: what it will show, or warn about, is
// not known yet. A shader effect's status is of another kind: it has no
// progress.
function anyLoading(item) {
    if (!item)
        return false
    if (item.progress !== undefined && item.status === QtQuick.Image.Loading)
        return true
    if (item.contentItem !== undefined && item.children === undefined)
        return anyLoading(item.contentItem)
    var children = item.children || []
    for (var i = 0; i < children.length; ++i) {
        if (anyLoading(children[i]))
            return true
    }
    return false
}

import QtQuick 2.15

// The main view model as the window sees it, recording what the views call.
QtObject {
    id: viewModel

    property var settingsViewModel: null
    property var advancedCompressingSettings: null
    property var mediaItems: testSupport.createItemModel()
    // Every item, shown or not: a search shows fewer rows (a test may set it).
    property int itemsCount: mediaItems ? mediaItems.count : 0
    property int compressCount: 0
    property string inputFilePatterns: "*.[pP][nN][gG] *.[jJ][pP][gG]"
    property QtObject clearItemsAction: QtObject {
        readonly property bool enabled: viewModel.itemsCount > 0
    }
    property bool checkUpdatesAvailable: false
    property var about: null
    property QtObject adReceiver: QtObject {
        property bool advertisementEnabled: true
        signal advertisementReceived(string url, string text, string banner)
        function showAdvertisement() { }
    }
    // Every call as [name, arguments...], oldest first.
    property var calls: []

    signal alertTriggered()

    function record(entry) { calls = calls.concat([entry]) }
    function addItems(paths, source) { record(["addItems", paths, source]); return true }
    function addItemsFromUrls(urls, source) {
        var texts = []
        for (var i = 0; i < urls.length; ++i)
            texts.push(String(urls[i]))
        record(["addItemsFromUrls", texts, source])
        return true
    }
    function clearItems(deleteFiles) { record(["clearItems", !!deleteFiles]) }
    // A snapshot that tells how many items were listed when it was taken.
    function listedItems() { return { count: itemsCount } }
    function removeItems(listed, deleteFiles) { record(["removeItems", listed.count, !!deleteFiles]) }
    function pasteFromClipboard() { record(["pasteFromClipboard"]) }
    function showHelpCenter() { record(["showHelpCenter"]) }
    function showTwitter() { record(["showTwitter"]) }
    function showReddit() { record(["showReddit"]) }
    function showYoutube() { record(["showYoutube"]) }
    function checkUpdates() { record(["checkUpdates"]) }
}

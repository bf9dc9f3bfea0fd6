import QtQml 2.15
import lumora.feedback 1.0 as Feedback

// News feeds for the view tests, served to the real news centre; the
// pictures come from "newsPictures".
QtObject {
    function storyId(n) {
        var digits = String(n)
        while (digits.length < 12)
            digits = "0" + digits
        return "00000000-0000-0000-0000-" + digits
    }

    // A slide: the picture's address (a file name of newsPictures, else as given),
    // its duration text and its items.
    function slide(picture, duration, items) {
        var address = /^[\w.-]+$/.test(picture) ? newsPictures.url(picture) : picture
        return { background: address, duration: duration === undefined ? "250" : duration, items: items || [] }
    }

    function button(text, url) {
        return { type: "app-button", text: text, url: url }
    }

    function story(n, slides, preview) {
        var node = { title: "Story " + n, preview_image: newsPictures.url(preview || "tile-1.png"),
                     timestamp: 1700000000000 + n, id: storyId(n), url: "https://news.example.org/" + n }
        if (slides !== undefined)
            node.slides = slides
        return node
    }

    // Serves the stories and waits until the centre lists them.
    function serve(testCase, stories) {
        var parsed = newsFixture.serve(JSON.stringify({ news: stories }))
        testCase.tryVerify(function() { return newsFixture.countSignals() >= parsed }, 5000)
        testCase.compare(Feedback.NewsCenter.news.rowCount(), stories.length)
    }

    // The row of story n in the centre's sorted list, -1 when it is not listed.
    function row(n) {
        return newsFixture.row("Story " + n)
    }

    // The story object of story n.
    function find(n) {
        var r = row(n)
        return r < 0 ? null : newsFixture.story(r)
    }
}

.pragma library

// 1234567 -> "1 234 567".
function numberWithSpaces(x) {
    return x.toString().replace(/(\d)(?=(\d{3})+$)/g, "$1 ");
}

// Counts from 1000 up are raised to whole tens.
function roundCount(count) {
    return count >= 1000 ? Math.ceil(count / 10) * 10 : count;
}

// Short count text: 999, 1k, 1.1k, 100k, 1.5m. Counts below collapseStart are
// written out, with spaces between thousands when addSpaces is set.
function countToString(count, collapseStart, addSpaces) {
    if (collapseStart === undefined)
        collapseStart = 1000;
    if (addSpaces === undefined)
        addSpaces = false;
    if (count < collapseStart)
        return addSpaces ? numberWithSpaces(count) : count.toString();
    count = roundCount(count);
    if (count >= 1000000)
        return (Math.floor(count / 100000) / 10).toString() + "m";
    if (count >= 100000)
        return Math.floor(count / 1000).toString() + "k";
    if (count >= 1000)
        return (Math.floor(count / 100) / 10).toString() + "k";
    return count.toString();
}

// A random version 4 UUID in lower case.
function uuidv4() {
    return "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx".replace(/[xy]/g, function(c) {
        var r = Math.floor(Math.random() * 16);
        var v = c === "x" ? r : (r & 0x3 | 0x8);
        return v.toString(16);
    });
}

function isEmail(text) {
    var pattern = /^(([^<>()\[\]\\.,;:\s@"]+(\.[^<>()\[\]\\.,;:\s@"]+)*)|(".+"))@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}])|(([a-zA-Z\-0-9]+\.)+[a-zA-Z]{2,}))$/;
    return pattern.test(text);
}

function escapeHtml(text) {
    return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
        .replace(/"/g, "&quot;").replace(/'/g, "&#39;");
}

// The text in a font element of the colour. The text is plain text: it is
// escaped, so it shows literally; the colour's quotes are escaped too.
function highlightText(text, color) {
    return "<font color=\"" + escapeHtml(color) + "\">" + escapeHtml(text) + "</font>";
}

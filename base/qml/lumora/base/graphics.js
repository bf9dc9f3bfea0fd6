.pragma library

// The high-resolution variant of a picture: "a.png" -> "a@2x.png".
function deviceDependentResource(resource, devicePixelRatio) {
    if (devicePixelRatio > 1.0)
        return resource.replace(".png", "@2x.png").replace(".gif", "@2x.gif");
    return resource;
}

function colorBrightness(c) {
    return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
}

function setAlpha(color, alpha) {
    return Qt.rgba(color.r, color.g, color.b, alpha);
}

// One channel on the 0 to 255 scale.
function alphaCompose(backdropAlpha, sourceAlpha, compositeAlpha, backdropColor, sourceColor, compositeColor) {
    var ratio = sourceAlpha / compositeAlpha;
    return (1 - ratio) * backdropColor
        + ratio * Math.round((1 - backdropAlpha) * sourceColor + backdropAlpha * compositeColor);
}

// The soft-light blend of one channel (W3C Compositing and Blending).
function softLight(backdrop, source) {
    if (source <= 0.5)
        return backdrop - (1 - 2 * source) * backdrop * (1 - backdrop);
    var d = backdrop <= 0.25 ? ((16 * backdrop - 12) * backdrop + 4) * backdrop : Math.sqrt(backdrop);
    return backdrop + (2 * source - 1) * (d - backdrop);
}

function softLightBlend(c1, c2) {
    var a = c1.a + c2.a - c1.a * c2.a;
    var b = Qt.rgba(softLight(c1.r, c2.r), softLight(c1.g, c2.g), softLight(c1.b, c2.b), 1);
    return Qt.rgba(alphaCompose(c1.a, c2.a, a, c1.r * 255, c2.r * 255, b.r * 255) / 255,
                   alphaCompose(c1.a, c2.a, a, c1.g * 255, c2.g * 255, b.g * 255) / 255,
                   alphaCompose(c1.a, c2.a, a, c1.b * 255, c2.b * 255, b.b * 255) / 255,
                   a);
}

function mergeColors(c1, c2, factor) {
    return Qt.rgba(c1.r * factor + c2.r * (1 - factor),
                   c1.g * factor + c2.g * (1 - factor),
                   c1.b * factor + c2.b * (1 - factor),
                   c1.a * factor + c2.a * (1 - factor));
}

// Where the text of a text item ends: (implicitWidth, 0) for one line,
// otherwise the start of a marker appended to the last line.
function findEndOfWrappedText(label) {
    if (label.lineCount === 1)
        return Qt.point(label.implicitWidth, 0);
    var marker = "<a href='f'>\u2588</a>";
    var x = 0;
    var y = 0;
    var handler = function(line) {
        if (line.number !== label.lineCount - 1)
            return;
        for (var i = 0; i < label.width; ++i) {
            if (label.linkAt(line.x + i, line.y + line.height / 2) !== "") {
                x = line.x + i;
                y = line.y;
                break;
            }
        }
    };
    label.lineLaidOut.connect(handler);
    label.text = label.text + marker;
    label.lineLaidOut.disconnect(handler);
    label.text = label.text.substring(0, label.text.length - marker.length);
    return Qt.point(x, y);
}

function debugFocus(root) {
    for (var i = 0; i < root.children.length; ++i) {
        var child = root.children[i];
        if (child.activeFocus)
            console.log(child.toString(), child.objectName);
        debugFocus(child);
    }
}

function isDarkColor(background) {
    var t = Qt.darker(background, 1);
    return t.a > 0 && 1 - (0.299 * t.r + 0.587 * t.g + 0.114 * t.b) >= 0.2;
}

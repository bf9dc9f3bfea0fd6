import QtQuick 2.15

// The advertisement banner of the main window; it shows nothing yet.
Item {
    property string url
    property string text
    property string image

    signal closeClicked()
    signal clicked()
}

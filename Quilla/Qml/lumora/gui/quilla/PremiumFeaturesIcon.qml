import QtQuick 2.15

// The mark of a premium feature; nothing is drawn yet.
Item {
}

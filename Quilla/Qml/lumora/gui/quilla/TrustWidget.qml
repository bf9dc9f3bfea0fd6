import QtQuick 2.15

// The trust badge; nothing is drawn yet.
Item {
}

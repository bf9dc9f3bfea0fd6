import QtQuick 2.15

// A text button with fully rounded ends.
PrimaryButton {
    radius: height / 2
}

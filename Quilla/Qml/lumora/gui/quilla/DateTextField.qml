import QtQuick 2.15
import lumora.base 1.0 as Base
import lumora.gui 1.0 as Gui

// A text field for a date in the form "dd.MM.yyyy" with a calendar to pick it.
TextField {
    id: root

    readonly property string format: "dd.MM.yyyy"
    property date date: new Date(NaN)
    readonly property bool valid: Base.DateUtils.isValid(parseDate(text))

    function parseDate(value) {
        var match = /^(\d{2})\.(\d{2})\.(\d{4})$/.exec(value)
        if (!match)
            return new Date(NaN)
        var day = parseInt(match[1], 10)
        var month = parseInt(match[2], 10) - 1
        var year = parseInt(match[3], 10)
        var result = new Date(year, month, day)
        if (result.getFullYear() !== year || result.getMonth() !== month || result.getDate() !== day)
            return new Date(NaN)
        return result
    }

    placeholderText: qsTr("dd.mm.yyyy")
    rightPadding: calendarButton.width + 12
    inputMask: ""
    onTextChanged: {
        var parsed = parseDate(text)
        if (Base.DateUtils.isValid(parsed))
            date = parsed
    }
    onDateChanged: {
        if (Base.DateUtils.isValid(date)) {
            var formatted = Qt.formatDate(date, format)
            if (formatted !== text)
                text = formatted
        }
    }

    IconButton {
        id: calendarButton
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        iconSource: "qrc:/image/calendar.png"
        onClicked: calendar.visible = !calendar.visible
    }

    DatePicker {
        id: calendar
        anchors.top: parent.bottom
        anchors.topMargin: 4
        anchors.right: parent.right
        visible: false
        z: 100
        selectedDate: Base.DateUtils.isValid(root.date) ? root.date : new Date()
        onDateClicked: {
            root.date = date
            visible = false
        }
    }
}

import QtQuick 2.15

// A month calendar that scrolls page by page between the minimum and maximum dates.
Item {
    id: root

    property date minimumDate: new Date(2000, 0, 1)
    property date maximumDate: new Date(2050, 11, 31, 23, 59, 59)
    property date selectedDate: new Date()
    readonly property int monthCount: (maximumDate.getFullYear() - minimumDate.getFullYear()) * 12
                                      + maximumDate.getMonth() - minimumDate.getMonth() + 1
    property alias currentIndex: months.currentIndex

    signal dateClicked(date date)

    function monthIndexOf(date) {
        return (date.getFullYear() - minimumDate.getFullYear()) * 12 + date.getMonth() - minimumDate.getMonth()
    }
    function previousPage() {
        if (months.currentIndex > 0)
            months.currentIndex -= 1
    }
    function nextPage() {
        if (months.currentIndex < monthCount - 1)
            months.currentIndex += 1
    }

    implicitWidth: 7 * 32
    implicitHeight: 7 * 32

    ListView {
        id: months
        anchors.fill: parent
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        highlightMoveDuration: 150
        clip: true
        model: root.monthCount
        currentIndex: Math.max(0, Math.min(root.monthCount - 1, root.monthIndexOf(root.selectedDate)))

        delegate: Column {
            id: month
            readonly property date first: new Date(root.minimumDate.getFullYear(),
                                                   root.minimumDate.getMonth() + index, 1)
            readonly property int days: new Date(first.getFullYear(), first.getMonth() + 1, 0).getDate()
            width: months.width
            height: months.height

            Label {
                width: parent.width
                height: 32
                horizontalAlignment: Text.AlignHCenter
                text: Qt.locale().standaloneMonthName(month.first.getMonth()) + " " + month.first.getFullYear()
            }
            Grid {
                columns: 7
                Repeater {
                    model: 42
                    delegate: Label {
                        readonly property int day: index - month.first.getDay() + 1
                        readonly property date value: new Date(month.first.getFullYear(), month.first.getMonth(), day)
                        width: months.width / 7
                        height: 24
                        horizontalAlignment: Text.AlignHCenter
                        text: day >= 1 && day <= month.days ? day : ""
                        font.bold: day >= 1 && day <= month.days
                                   && value.toDateString() === root.selectedDate.toDateString()
                        MouseArea {
                            anchors.fill: parent
                            enabled: parent.text !== ""
                            onClicked: {
                                root.selectedDate = parent.value
                                root.dateClicked(parent.value)
                            }
                        }
                    }
                }
            }
        }
    }
}

import QtQuick 2.15
import QtTest 1.15
import lumora.notification 1.0 as Notification

// The module "lumora.notification": its views, types and the centre.
TestCase {
    id: testCase
    name: "NotificationModule"

    function test_oneImportGivesViewsCentreAndKinds() {
        var object = Qt.createQmlObject("import QtQuick 2.15\nimport lumora.notification 1.0\n"
            + "Item { property var list: List { } property var full: FullList { } property var centre: Center\n"
            + "property int done: NotificationType.Done }", testCase)
        verify(object.list)
        verify(object.full)
        compare(object.centre, Notification.Center)
        compare(object.done, 5)
        object.destroy()
        compare(Notification.NotificationType.Web, 0)
        compare(Notification.NotificationType.Information, 1)
        compare(Notification.NotificationType.Settings, 4)
        compare(Notification.NotificationType.Error, 6)
    }

    function creationError(type) {
        try {
            Qt.createQmlObject("import lumora.notification 1.0\n" + type + " { }", testCase)
        } catch (e) {
            return e.qmlErrors[0].message
        }
        return ""
    }

    function test_uncreatableTypes_data() {
        return [
            { tag: "NotificationsFilter", message: "Cant'create Filter!" },
            { tag: "NewNotificationsFilter", message: "Cant'create Filter!" },
            { tag: "NotificationType", message: "Cant'create NotificationType enum!" },
        ]
    }

    function test_uncreatableTypes(data) {
        verify(creationError(data.tag).indexOf(data.message) >= 0, creationError(data.tag))
    }

    function test_metaTypes_data() {
        return ["Notification::Type", "const ::Notification::Type", "Notification::Action *",
                "Notification::Notification *", "Notification::Center *", "NotificationsFilter *",
                "NewNotificationsFilter *"].map(function(name) { return { tag: name, name: name } })
    }

    function test_metaTypes(data) {
        verify(notifications.isMetaTypeKnown(data.name))
    }

    function test_centreFromQml() {
        notifications.reset()
        Notification.Center.pushShortTermNotification("Copied")
        Notification.Center.pushShortTermNotification("Failed", Notification.NotificationType.Error)
        compare(Notification.Center.newNotifications.rowCount(), 2)
        compare(Notification.Center.userNotificationList.rowCount(), 0)
        notifications.push(1, "mine", "")
        compare(Notification.Center.unseenNotificationsCount, 1)
        Notification.Center.unseenNotificationsCount = 0
        compare(Notification.Center.unseenNotificationsCount, 0)
        Notification.Center.clearNotifications()
        compare(Notification.Center.newNotifications.rowCount(), 0)
    }
}

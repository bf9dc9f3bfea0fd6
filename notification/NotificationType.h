#pragma once

#include <QObject>

namespace Notification {

// Holds the kind of a notification for the meta-object system, so that QML
// reads it as NotificationType.Done. The numbers are stored and compared.
class NotificationType : public QObject {
    Q_OBJECT
public:
    enum Type : int {
        Web = 0,
        Information = 1,
        Settings = 4,
        Done = 5,
        Error = 6,
    };
    Q_ENUM(Type)
};

using Type = NotificationType::Type;

} // namespace Notification

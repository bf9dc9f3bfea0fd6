#pragma once

#include "notification/NotificationData.h"

#include <QEnableSharedFromThis>
#include <QObject>

namespace Notification {

// One entry of the notification centre. This form keeps its record and
// offers it for reading; it shows nothing yet. Made only as a shared object
// through MakeSharedHelper.
class Notification : public QObject, public QEnableSharedFromThis<Notification> {
    Q_OBJECT

public:
    Notification(NotificationData data, QObject* parent);
    ~Notification() override;

    const NotificationData& data() const { return data_; }

private:
    NotificationData data_;
};

} // namespace Notification

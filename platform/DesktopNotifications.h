#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace Platform {

// The desktop's notification service: notifications with a summary, a body
// of up to two lines and a picture. One process-wide object that lives on
// the Qt main thread; a click on any notification this process showed is
// reported by activated().
class DesktopNotifications : public QObject {
    Q_OBJECT

public:
    struct Message {
        QString summary;
        QString firstBodyLine;
        QString secondBodyLine;
        // The picture as JPEG bytes; empty for none.
        QByteArray jpeg;
    };

    using QObject::QObject;
    ~DesktopNotifications() override;

    // Whether the desktop can show notifications now. False only when it is
    // known that it cannot; when the desktop cannot be asked in time, true,
    // and a later ask may tell.
    virtual bool isAvailable() = 0;
    // Shows the message; false when nothing was shown. Never raises and
    // never blocks for long.
    virtual bool show(const Message& message) = 0;

signals:
    void activated();
};

} // namespace Platform

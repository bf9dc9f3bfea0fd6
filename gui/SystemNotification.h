#pragma once

#include <QMetaType>
#include <QPixmap>
#include <QString>

namespace Gui {

// One notification for the desktop: up to three lines of text and a
// picture. The leading text, the flag and the two timing values are carried
// for callers and not read when the notification is shown here.
struct SystemNotification {
    Q_GADGET

public:
    QString leadingText;
    QString firstLine;
    QString secondLine;
    QString thirdLine;
    // Null when the notification has no picture.
    QPixmap image;
    bool flag = false;
    qreal firstTime = -1;
    qreal secondTime = -1;
};

} // namespace Gui

Q_DECLARE_METATYPE(Gui::SystemNotification)

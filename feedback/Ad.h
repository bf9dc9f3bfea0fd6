#pragma once

#include <QMetaType>
#include <QPixmap>
#include <QString>

namespace Feedback {

// One advertisement as the window receives it.
struct Ad {
    bool valid = false;
    QString id;
    QString url;
    QString text;
    QPixmap banner; // null when the banner did not decode
};

} // namespace Feedback

Q_DECLARE_METATYPE(Feedback::Ad)

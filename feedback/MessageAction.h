#pragma once

#include <QMetaType>
#include <QString>

namespace Feedback {

// One button of an in-app message.
struct MessageAction {
    QString title;
    QString url;
};

} // namespace Feedback

Q_DECLARE_METATYPE(Feedback::MessageAction)

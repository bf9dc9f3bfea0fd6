#pragma once

#include "feedback/MessageAction.h"

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>

namespace Feedback {

// One in-app message that passed its targeting rules.
struct Message {
    QString id;
    QString title;
    QString content;
    bool permanent = false;
    QList<MessageAction> actions;
    QMap<QString, QString> attributes;
};

} // namespace Feedback

Q_DECLARE_METATYPE(Feedback::Message)

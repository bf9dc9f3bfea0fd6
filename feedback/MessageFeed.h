#pragma once

#include "feedback/Message.h"

#include "lumora/Logger.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <string>

namespace Feedback {

// What a message's targeting rules are checked against.
struct MessageFilter {
    QString version;
    QString platform;
    std::optional<int> runCount; // unknown: a message with a launch condition is dropped
};

// Text of the feed in a log line: on one line, long text cut.
std::string feedTextForLog(const QString& text);

// The messages of the document that pass the rules at `now`, in document
// order. A body that is not XML gives none. Never throws: an exception of any
// type while the document is read is logged with its text and ends the walk.
// Logs "extracting messages" and "extracted <n> messages". A message whose
// launch number is there but no whole number, or that has a launch condition
// while the run count is unknown, is dropped with a warning.
QList<Message> parseMessageFeed(
    const QByteArray& body, const QDateTime& now, const MessageFilter& filter, lumora::logger_t<0>& logger);

} // namespace Feedback

// The messages document parser with its targeting rules.
#include "FuzzSupport.h"

#include "feedback/FeedbackChannel.h"
#include "feedback/MessageFeed.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cstddef>
#include <cstdint>

// Feeds the raw bytes to the parser with a fixed time and fixed targeting values, then traps if a
// returned message lacks an id or content; an input that yields no messages passes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    lumora::fuzz::quietLogUnlessAsked();
    static lumora::logger_t<0> logger("Feedback", "MessageCenter");
    // Fixed rather than read from the clock, so a saved input meets the same date on every replay.
    static const QDateTime now(QDate(2025, 3, 10), QTime(12, 0, 0), Qt::UTC);
    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const QList<Feedback::Message> messages =
        Feedback::parseMessageFeed(body, now, {QStringLiteral("1.5.0.0280"), QStringLiteral("linux-64"), 5}, logger);
    for (const Feedback::Message& message : messages) {
        if (message.id.isEmpty() || message.content.isEmpty())
            __builtin_trap();
    }
    return 0;
}

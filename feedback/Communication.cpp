#include "feedback/Communication.h"

namespace Feedback {
namespace {

// The user's words stay out of the log: only the kind and the length.
void record(const char* kind, const QString& text)
{
    static Base::Logger<FeedbackChannel, Communication> logger;
    logger.info("mail kind=", kind, " length=", text.size());
}

} // namespace

Communication::Communication(QObject* parent) : QObject(parent)
{
}

Communication::~Communication() = default;

void Communication::reportProblem(const QString& title, const QString& description)
{
    record("problem", title + description);
}

void Communication::leaveFeedback(const QString& text)
{
    record("feedback", text);
}

void Communication::leaveFeedback()
{
    leaveFeedback(QString());
}

void Communication::askQuestion(const QString& text)
{
    record("question", text);
}

void Communication::askQuestion()
{
    askQuestion(QString());
}

} // namespace Feedback

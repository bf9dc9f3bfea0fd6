#include "feedback/Communication.h"

namespace Feedback {
namespace {

void record(const QString& subject, const QString& text)
{
    static Base::Logger<FeedbackChannel, Communication> logger;
    logger.info("mail subject=", subject, " length=", text.size());
}

} // namespace

Communication::Communication(QObject* parent) : QObject(parent)
{
}

Communication::~Communication() = default;

void Communication::reportProblem(const QString& title, const QString& description)
{
    record(QStringLiteral("(Problem) ") + title, description);
}

void Communication::leaveFeedback(const QString& text)
{
    record(QStringLiteral("Feedback"), text);
}

void Communication::leaveFeedback()
{
    leaveFeedback(QString());
}

void Communication::askQuestion(const QString& text)
{
    record(QStringLiteral("Question"), text);
}

void Communication::askQuestion()
{
    askQuestion(QString());
}

} // namespace Feedback

#pragma once

#include "base/Logger.h"
#include "feedback/FeedbackChannel.h"

#include <QObject>
#include <QString>

namespace Feedback {

// Writing to the maker's support. This form records each request on the
// "Feedback" log channel and opens nothing.
class Communication : public QObject {
    Q_OBJECT
public:
    explicit Communication(QObject* parent = nullptr);
    ~Communication() override;

    Q_INVOKABLE static void reportProblem(const QString& title, const QString& description);
    Q_INVOKABLE static void leaveFeedback(const QString& text);
    Q_INVOKABLE static void leaveFeedback();
    Q_INVOKABLE static void askQuestion(const QString& text);
    Q_INVOKABLE static void askQuestion();
};

} // namespace Feedback

#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <optional>

namespace Feedback {

// Writing to the maker's support: a "mailto:" link to the support mailbox
// with a subject and a body ending in the application's facts, handed to the
// user's mail program; the feedback page when mail links go to a browser, the
// handler cannot be found out or no mail program opens.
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

    static void composeMail(const QString& subject, const QString& text, const QString& subjectPrefix);
    // False when mail links go to a browser or the mail program did not open.
    static bool openMailClient(const QByteArray& uri);
    // The user's mailto handler (a desktop id), "" when there is none, or
    // nothing when it cannot be found out.
    static std::optional<QString> defaultMailHandler();
};

} // namespace Feedback

/*
 * Turns a support request into a mail link and falls back to the feedback page in the browser when
 * no mail program takes it. The public entry points only choose the subject and its prefix, and
 * all of them end in composeMail, which builds the link and hands it to openMailClient. No state
 * is kept between calls, but Links must be installed before the first one.
 */
#include "feedback/Communication.h"

#include "feedback/Links.h"

#include "base/Platform.h"
#include "platform/MailHandler.h"
#include "platform/PlatformServices.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>

namespace Feedback {

namespace {

// Starts with an empty line to set the facts apart from the user's text. Returned unencoded, since
// composeMail encodes it together with that text.
QString footer()
{
    return QStringLiteral("\n\nApplication Name: ") + QCoreApplication::applicationName()
        + QStringLiteral("\nApplication Version: ") + QCoreApplication::applicationVersion()
        + QStringLiteral("\nProgram Version: ") + Base::Platform::buildPlatform()
        + QStringLiteral("\nOperating System: ") + Base::Platform::runPlatform();
}

// Keeps a text inside its own field of the link: "A&B" becomes "A%26B", where a bare "&" would
// begin another field.
QString encoded(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

Communication::Communication(QObject* parent) : QObject(parent)
{
}

Communication::~Communication() = default;

void Communication::reportProblem(const QString& title, const QString& description)
{
    composeMail(title, description, QStringLiteral("(Problem) "));
}

void Communication::leaveFeedback(const QString& text)
{
    composeMail(QStringLiteral("Feedback"), text, QString());
}

void Communication::leaveFeedback()
{
    leaveFeedback(QString());
}

void Communication::askQuestion(const QString& text)
{
    composeMail(QStringLiteral("Question"), text, QString());
}

void Communication::askQuestion()
{
    askQuestion(QString());
}

void Communication::composeMail(const QString& subject, const QString& text, const QString& subjectPrefix)
{
    const Links* links = Links::instance();
    // The fallback page's address comes from Links too, so without it nothing opens.
    if (!links)
        return;
    // One pass: "%" sequences of the inserted texts are not substituted again.
    const QString uri = (links->supportEmail() + QStringLiteral("?subject=%1&body=%2"))
                            .arg(encoded(subjectPrefix + subject), encoded(text + footer()));
    if (!openMailClient(uri.toUtf8()))
        QDesktopServices::openUrl(QUrl(links->feedbackUrl()));
}

bool Communication::openMailClient(const QByteArray& uri)
{
    Platform::MailHandler& handler = Platform::PlatformServices::mailHandler();
    // A handler that cannot be found out may be a browser.
    const std::optional<QString> name = defaultMailHandler();
    // An empty name still counts as an answer and goes on to isBrowser.
    if (!name || handler.isBrowser(*name))
        return false;
    return handler.open(QString::fromUtf8(uri));
}

std::optional<QString> Communication::defaultMailHandler()
{
    return Platform::PlatformServices::mailHandler().defaultHandler();
}

} // namespace Feedback

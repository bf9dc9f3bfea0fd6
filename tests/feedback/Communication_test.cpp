// The support mail: the URI it composes and where it goes.
#include "feedback/Communication.h"

#include "base/Platform.h"
#include "platform/FakeMailHandler.h"
#include "platform/PlatformServices.h"

#include "BlankLinks.h"
#include "UrlRecorder.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using Feedback::Communication;

// Only the two addresses these tests compare are given here; the rest comes from the base class.
class SupportLinks : public lumora::test::BlankLinks {
public:
    QString supportEmail() const override { return QStringLiteral("mailto:support@example.org"); }
    QString feedbackUrl() const override { return QStringLiteral("https://feedback.example.org/?source=pixshrink"); }
};

class CommunicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QCoreApplication::setApplicationName(QStringLiteral("Vexa Pixshrink"));
        QCoreApplication::setApplicationVersion(QStringLiteral("1.5.0.0280"));
        Feedback::Links::setInstance(std::make_unique<SupportLinks>());
        auto fake = std::make_unique<Platform::FakeMailHandler>();
        fake->handler = QStringLiteral("mail-client.desktop");
        // The raw pointer is taken before the move, since fake is null afterwards. The handler
        // belongs to PlatformServices from then on, so mail must not be used after TearDown.
        mail = fake.get();
        Platform::PlatformServices::setMailHandler(std::move(fake));
    }
    void TearDown() override
    {
        Platform::PlatformServices::setMailHandler(nullptr);
    }

    // The expected end of each body, already percent-encoded: %0A is a line break, %20 a space and
    // %3A a colon. The two platform texts depend on the machine, so they are asked for and encoded
    // here instead of being written out.
    static QString footer()
    {
        const QString platform = QString::fromLatin1(QUrl::toPercentEncoding(Base::Platform::buildPlatform()));
        const QString run = QString::fromLatin1(QUrl::toPercentEncoding(Base::Platform::runPlatform()));
        return "%0A%0AApplication%20Name%3A%20Vexa%20Pixshrink%0AApplication%20Version%3A%201.5.0.0280"
               "%0AProgram%20Version%3A%20" + platform + "%0AOperating%20System%3A%20" + run;
    }

    Platform::FakeMailHandler* mail = nullptr;
    lumora::test::UrlRecorder recorder;
};

TEST_F(CommunicationTest, AProblemReportGoesToTheMailProgram)
{
    Communication::reportProblem(QStringLiteral("Crash on start"), QStringLiteral("d"));
    ASSERT_EQ(mail->opened.size(), 1);
    EXPECT_EQ(mail->opened[0],
        "mailto:support@example.org?subject=%28Problem%29%20Crash%20on%20start&body=d" + footer());
    EXPECT_TRUE(recorder.opened.isEmpty());
}

TEST_F(CommunicationTest, SubjectsOfQuestionAndFeedback)
{
    Communication::askQuestion();
    Communication::leaveFeedback(QStringLiteral("x"));
    ASSERT_EQ(mail->opened.size(), 2);
    EXPECT_EQ(mail->opened[0], "mailto:support@example.org?subject=Question&body=" + footer());
    EXPECT_EQ(mail->opened[1], "mailto:support@example.org?subject=Feedback&body=x" + footer());
}

TEST_F(CommunicationTest, TheTextComesBackUnchanged)
{
    // In a mailto URI a bare & would start another field and a # would cut the body off, while %1
    // would be replaced if the text served as a QString::arg pattern.
    const QString text = QStringLiteral("a&b?c#d%1%e \"; touch /tmp/x");
    Communication::leaveFeedback(text);
    ASSERT_EQ(mail->opened.size(), 1);
    const QString uri = mail->opened[0];
    // The 6 is the length of "&body=", so body starts right after the equals sign.
    const QString body = uri.mid(uri.indexOf("&body=") + 6);
    EXPECT_FALSE(body.contains('&') || body.contains('#') || body.contains('?')) << body.toStdString();
    EXPECT_TRUE(QUrl::fromPercentEncoding(body.toUtf8()).startsWith(text + "\n\nApplication Name: "));
}

TEST_F(CommunicationTest, NoKnownHandlerStillTriesTheMailProgram)
{
    // An empty handler name still leads to the mail program, unlike the std::nullopt of the last
    // test, which leads to the feedback page.
    mail->handler = QString();
    Communication::askQuestion();
    EXPECT_EQ(mail->opened.size(), 1);
    EXPECT_TRUE(recorder.opened.isEmpty());
}

TEST_F(CommunicationTest, ABrowserOrAFailedOpenGivesTheFeedbackPage)
{
    mail->browser = true;
    Communication::askQuestion();
    EXPECT_TRUE(mail->opened.isEmpty());
    mail->browser = false;
    mail->opens = false;
    Communication::askQuestion();
    // The failed open is still recorded as an attempt, so one entry here and two pages below mean
    // that both questions ended at the feedback page.
    EXPECT_EQ(mail->opened.size(), 1);
    ASSERT_EQ(recorder.opened.size(), 2);
    EXPECT_EQ(recorder.opened[0].toString(), "https://feedback.example.org/?source=pixshrink");
}

TEST_F(CommunicationTest, AHandlerThatCannotBeFoundOutGivesTheFeedbackPage)
{
    mail->handler = std::nullopt;
    Communication::leaveFeedback();
    EXPECT_TRUE(mail->opened.isEmpty());
    ASSERT_EQ(recorder.opened.size(), 1);
    EXPECT_EQ(recorder.opened[0].toString(), "https://feedback.example.org/?source=pixshrink");
}

} // namespace


// The link form of a notification button: what it opens and what it refuses.
#include "feedback/UrlParams.h"
#include "notification/Action.h"

#include "LogCapture.h"
#include "UrlRecorder.h"

#include <QSignalSpy>

#include "ParamName.h"

#include <gtest/gtest.h>

#include <string>

using lumora::test::LogCapture;

namespace {

class LinkActionTest : public ::testing::Test {
protected:
    void TearDown() override { Feedback::UrlParams::destroyInstance(); }

    static void makeUrlParams()
    {
        Feedback::UrlParams::create(QStringLiteral("app"), QStringLiteral("de_DE"), QString());
    }

    // Log lines of the button's class.
    std::size_t actionLines() const
    {
        std::size_t count = 0;
        for (const auto& record : log.records())
            if (record.channel == std::string("app_Vexa") && record.className == std::string("Action"))
                ++count;
        return count;
    }

    lumora::test::UrlRecorder recorder{{"https", "http", "file", "javascript", "smb", "mailto"}};
    LogCapture log;
};

} // namespace

TEST_F(LinkActionTest, OpensTheDecoratedWebAddressOnce)
{
    makeUrlParams();
    Notification::Action action(QStringLiteral("Open"), QStringLiteral("https://example.org/sale"), true);
    QSignalSpy triggered(&action, &Notification::Action::actionTriggered);
    action.action()->trigger();
    ASSERT_EQ(recorder.opened.size(), 1);
    EXPECT_EQ(recorder.opened.at(0).toString(), "https://example.org/sale?source=app&redirect-locale=de");
    EXPECT_EQ(triggered.count(), 1);
    EXPECT_TRUE(action.closeAfterTrigger());
    EXPECT_EQ(action.title(), "Open");
    EXPECT_EQ(actionLines(), 0u);
}

TEST_F(LinkActionTest, PlainHttpOpensToo)
{
    makeUrlParams();
    Notification::Action action(QStringLiteral("Open"), QStringLiteral("http://example.org/"), false);
    action.action()->trigger();
    ASSERT_EQ(recorder.opened.size(), 1);
    EXPECT_EQ(recorder.opened.at(0).scheme(), "http");
    EXPECT_FALSE(action.closeAfterTrigger());
}

class LinkActionRefusalTest : public LinkActionTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LinkActionRefusalTest, OtherSchemesOpenNothingAndLogOnce)
{
    makeUrlParams();
    Notification::Action action(QStringLiteral("Open"), QString::fromUtf8(GetParam()), true);
    QSignalSpy triggered(&action, &Notification::Action::actionTriggered);
    action.action()->trigger();
    EXPECT_TRUE(recorder.opened.isEmpty());
    EXPECT_EQ(actionLines(), 1u);
    // Refused as no web address, the parameters being there.
    const auto lines = log.containing("Link not opened");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].message, "Link not opened, not a web address: " + std::string(GetParam()));
    // The press itself still counts.
    EXPECT_EQ(triggered.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Schemes, LinkActionRefusalTest,
    ::testing::Values("file:///etc/passwd", "javascript:alert(1)", "smb://host/share", "mailto:a@example.org",
        "relative/path", "", "http:foo", "https:///no-host"),
    [](const auto& info) { return lumora::test::paramName(info.param); });

TEST_F(LinkActionTest, WithoutUrlParamsNothingOpens)
{
    Notification::Action action(QStringLiteral("Open"), QStringLiteral("https://example.org/sale"), true);
    QSignalSpy triggered(&action, &Notification::Action::actionTriggered);
    action.action()->trigger();
    EXPECT_TRUE(recorder.opened.isEmpty());
    EXPECT_EQ(actionLines(), 1u);
    // A web address, refused for the missing parameters alone.
    const auto lines = log.containing("Link not opened");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].message, "Link not opened, no URL parameters: https://example.org/sale");
    EXPECT_EQ(triggered.count(), 1);
}

// Refused links carry their secrets in the query, the user part or the
// fragment: the log line shows them redacted, as every logged address.
TEST_F(LinkActionTest, RefusedLinksAreLoggedRedacted)
{
    makeUrlParams();
    const struct {
        const char* url;
        const char* logged;
    } cases[] = {
        {"ftp://files.example/get?token=s3cret&user=ann", "ftp://files.example/get?token=<redacted>&user=<redacted>"},
        {"ftp://ann:s3cret@files.example/x", "ftp://<redacted>@files.example/x"},
        {"file:///home/ann/notes#s3cret", "file:///home/ann/notes#<redacted>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // A failed assertion ends this row alone.
        [&] {
            log.clear();
            Notification::Action action(QStringLiteral("Open"), QString::fromUtf8(c.url), true);
            action.action()->trigger();
            EXPECT_TRUE(recorder.opened.isEmpty());
            ASSERT_EQ(log.count("Link not opened"), 1u);
            EXPECT_EQ(log.count("s3cret"), 0u);
            EXPECT_EQ(log.count(std::string("Link not opened, not a web address: ") + c.logged), 1u);
        }();
    }
}

#include "feedback/Links.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts its own destruction; every address is its name.
class CountingLinks : public Feedback::Links {
public:
    explicit CountingLinks(int* deleted) : deleted_(deleted) {}
    ~CountingLinks() override { ++*deleted_; }

    QString appcastUrl() const override { return QStringLiteral("appcast"); }
    QString supportEmail() const override { return {}; }
    QString siteUrl() const override { return {}; }
    QString homePageUrl() const override { return {}; }
    QString helpUrl() const override { return {}; }
    QString thanksPageUrl() const override { return {}; }
    QString feedbackUrl() const override { return {}; }
    QString messagesUrl() const override { return {}; }
    QString newsUrl() const override { return {}; }
    QString twitterUrl() const override { return {}; }
    QString youtubeUrl() const override { return {}; }
    QString redditUrl() const override { return {}; }
    QString reviewUrl() const override { return {}; }
    QString privacyPolicyUrl() const override { return {}; }
    QString siteRootUrl() const override { return {}; }
    QString webRootUrl() const override { return {}; }
    QString brandName() const override { return {}; }
    QString crashReportUrl() const override { return {}; }
    QString crashSettingsUrl() const override { return {}; }

private:
    int* deleted_;
};

TEST(Links, NoInstanceBeforeTheFirstInstall)
{
    EXPECT_EQ(Feedback::Links::instance(), nullptr);
}

TEST(Links, InstallTakesTheCallersPointer)
{
    int deleted = 0;
    auto links = std::make_unique<CountingLinks>(&deleted);
    Feedback::Links* raw = links.get();

    Feedback::Links::setInstance(std::move(links));

    EXPECT_EQ(links, nullptr);
    EXPECT_EQ(Feedback::Links::instance(), raw);
    EXPECT_EQ(Feedback::Links::instance()->appcastUrl(), QStringLiteral("appcast"));
    EXPECT_EQ(deleted, 0);
    Feedback::Links::setInstance(nullptr);
    EXPECT_EQ(deleted, 1);
}

TEST(Links, ASecondInstallDeletesTheFirstOnce)
{
    int firstDeleted = 0;
    int secondDeleted = 0;
    Feedback::Links::setInstance(std::make_unique<CountingLinks>(&firstDeleted));
    auto second = std::make_unique<CountingLinks>(&secondDeleted);
    Feedback::Links* raw = second.get();

    Feedback::Links::setInstance(std::move(second));

    EXPECT_EQ(firstDeleted, 1);
    EXPECT_EQ(secondDeleted, 0);
    EXPECT_EQ(Feedback::Links::instance(), raw);
    Feedback::Links::setInstance(nullptr);
    EXPECT_EQ(firstDeleted, 1);
    EXPECT_EQ(secondDeleted, 1);
    EXPECT_EQ(Feedback::Links::instance(), nullptr);
}

// The holder deletes what is still installed when the process exits; the
// exit code tells whether the destructor ran.
TEST(LinksDeathTest, TheInstalledLinksAreDeletedAtExit)
{
    struct ExitingLinks : CountingLinks {
        using CountingLinks::CountingLinks;
        ~ExitingLinks() override { std::_Exit(7); }
    };
    EXPECT_EXIT(
        {
            static int deleted = 0;
            Feedback::Links::setInstance(std::make_unique<ExitingLinks>(&deleted));
            std::exit(0);
        },
        ::testing::ExitedWithCode(7), "");
}

} // namespace

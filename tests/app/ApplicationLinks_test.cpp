/*
 * Checks the addresses that the product's links object hands out, against a table pairing each
 * getter with its expected text. The fixture installs the links object as the process-wide
 * instance, and a test that wants decorated addresses then creates the URL parameters, whose
 * source, locale and affiliate end up in the query. Several tests walk the same table under
 * different parameters, or with none. The rest cover the lookup of the family's instance and
 * getters called from several threads at once.
 */
#include "app/ApplicationLinks.h"
#include "app/LinkValues.h"
#include "feedback/UrlParams.h"

#include "BlankLinks.h"

#include <gtest/gtest.h>

#include <QUrl>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Links = VexaPixshrink::ApplicationLinks;
namespace Values = Vexa::LinkValues;

// The path is appended as given, so it must bring its own leading slash; without a path the
// address ends at the host with no slash.
QString https(const char* host, const char* path = "")
{
    return QStringLiteral("https://") + QLatin1String(host) + QLatin1String(path);
}

// One row of the table. The std::function wraps a pointer to a member function and is called with
// the links object as its argument.
struct Getter {
    const char* name;
    std::function<QString(const Links&)> get;
    QString plain;     // the stored address
    bool decorated;    // passed through the URL parameters with the locale
};

// Builds the rows afresh on each call and needs no installed instance. Hosts come from LinkValues,
// so what is pinned here is mainly the paths and which getters are decorated.
std::vector<Getter> getters()
{
    // The stored address already has a query of its own, and its row is marked as not decorated,
    // so no source or locale may be added to it.
    const QString crash = https(Values::crashHost, "/api/") + QLatin1String(Values::crashProjectId)
        + QStringLiteral("/security/?sentry_key=") + QLatin1String(Values::crashPublicKey);
    return {
        {"appcastUrl", &Links::appcastUrl, https(Values::downloadHost, "/app/appcast/pixshrink.xml"), false},
        {"supportEmail", &Links::supportEmail, QStringLiteral("mailto:") + QLatin1String(Values::supportEmail), false},
        {"siteUrl", &Links::siteUrl, https(Values::webHost), true},
        {"homePageUrl", &Links::homePageUrl, https(Values::webHost), false},
        {"helpUrl", &Links::helpUrl, https(Values::webHost, "/help"), true},
        {"thanksPageUrl", &Links::thanksPageUrl, https(Values::webHost, "/thanks-for-installing"), true},
        {"feedbackUrl", &Links::feedbackUrl, https(Values::feedbackHost), true},
        {"messagesUrl", &Links::messagesUrl, https(Values::downloadHost, "/app/messages/pixshrink.xml"), false},
        {"newsUrl", &Links::newsUrl, https(Values::downloadHost, "/app/news/pixshrink.json"), false},
        {"twitterUrl", &Links::twitterUrl, QLatin1String(Values::twitterUrl), false},
        {"youtubeUrl", &Links::youtubeUrl, QLatin1String(Values::youtubeUrl), false},
        {"redditUrl", &Links::redditUrl, QLatin1String(Values::redditUrl), false},
        {"reviewUrl", &Links::reviewUrl, QLatin1String(Values::reviewUrl), false},
        {"privacyPolicyUrl", &Links::privacyPolicyUrl, https(Values::webHost, "/privacy"), true},
        {"siteRootUrl", &Links::siteRootUrl, https(Values::webHost, "/"), false},
        {"webRootUrl", &Links::webRootUrl, https(Values::webHost, "/"), false},
        {"brandName", &Links::brandName, QLatin1String(Values::brand), false},
        {"crashReportUrl", &Links::crashReportUrl, crash, false},
        {"crashSettingsUrl", &Links::crashSettingsUrl,
            https(Values::downloadHost, "/app/settings/vexapixshrink.crash.json"), false},
        {"helpCenterUrl", &Links::helpCenterUrl, https(Values::webHost, "/help"), true},
        {"advertisementUrl", &Links::advertisementUrl, https(Values::downloadHost, "/app/advertisement/pixshrink.xml"),
            false},
    };
}

// SetUp installs links but no URL parameters; a test that expects decorated addresses has to call
// useParams first. TearDown drops both, so neither locale nor affiliate carries over into the next
// test.
class ApplicationLinks : public ::testing::Test {
protected:
    void SetUp() override { Feedback::Links::setInstance(std::make_unique<Links>()); }
    void TearDown() override
    {
        Feedback::UrlParams::destroyInstance();
        Feedback::Links::setInstance(nullptr);
    }

    // Valid only while the product's own links are installed. With foreign links or none the cast
    // gives null, so tests that replace the instance must not call this afterwards.
    const Links& links() const { return *dynamic_cast<Links*>(Feedback::Links::instance()); }
    static void useParams(const char* locale, const char* affiliate = "")
    {
        Feedback::UrlParams::create(QStringLiteral("pixshrink"), QString::fromUtf8(locale), QString::fromUtf8(affiliate));
    }
};

TEST_F(ApplicationLinks, EveryGetterWithGermanLocale)
{
    useParams("de");
    const auto table = getters();
    // Guards the number of rows: adding or removing one means changing this count too. A getter
    // that was never put in the table is not noticed.
    ASSERT_EQ(table.size(), 21u);
    for (const Getter& g : table) {
        // For helpUrl this gives the web host with "/help?source=pixshrink&redirect-locale=de",
        // while homePageUrl stays as stored.
        const QString expected = g.decorated ? g.plain + QStringLiteral("?source=pixshrink&redirect-locale=de") : g.plain;
        EXPECT_EQ(g.get(links()), expected) << g.name;
        // Reading twice would expose a getter that alters its stored text, for example by
        // appending the parameters again on each call.
        EXPECT_EQ(g.get(links()), g.get(links())) << g.name << " changes between calls";
    }
}

TEST_F(ApplicationLinks, EnglishAddsOnlyTheSource)
{
    useParams("en");
    for (const Getter& g : getters()) {
        // English is the locale that adds no redirect-locale, and the empty affiliate adds no
        // parameter either.
        const QString expected = g.decorated ? g.plain + QStringLiteral("?source=pixshrink") : g.plain;
        EXPECT_EQ(g.get(links()), expected) << g.name;
    }
}

TEST_F(ApplicationLinks, AffiliateArrivesPercentEncoded)
{
    useParams("en", "a b&c");
    // The space becomes %20 and the ampersand %26. A raw ampersand would end the value after "a b"
    // and start a second parameter named "c".
    EXPECT_EQ(links().siteUrl(), https(Values::webHost) + QStringLiteral("?source=pixshrink&affiliate=a%20b%26c"));
}

TEST_F(ApplicationLinks, DecoratedAreEmptyWithoutUrlParameters)
{
    // No useParams here on purpose: a decorated getter then returns an empty string and does not
    // fall back to the plain address.
    for (const Getter& g : getters()) {
        if (g.decorated)
            EXPECT_EQ(g.get(links()), QString()) << g.name;
        else
            EXPECT_EQ(g.get(links()), g.plain) << g.name;
    }
}

TEST_F(ApplicationLinks, AddressesHaveTheirForm)
{
    useParams("de");
    for (const Getter& g : getters()) {
        const QString value = g.get(links());
        if (QLatin1String(g.name) == QLatin1String("supportEmail")) {
            EXPECT_TRUE(value.startsWith(QStringLiteral("mailto:")));
            EXPECT_FALSE(value.contains(QLatin1Char('?')));
        } else if (QLatin1String(g.name) != QLatin1String("brandName")) {
            // Strict mode makes QUrl reject malformed text that its tolerant mode would quietly
            // repair. The brand name is left out because it is not an address.
            const QUrl url(value, QUrl::StrictMode);
            EXPECT_TRUE(url.isValid()) << g.name;
            EXPECT_EQ(url.scheme(), QStringLiteral("https")) << g.name;
            EXPECT_FALSE(url.host().isEmpty()) << g.name;
        }
    }
    EXPECT_EQ(links().helpUrl(), links().helpCenterUrl());
    EXPECT_TRUE(links().siteUrl().startsWith(links().homePageUrl()));
    EXPECT_NE(links().siteUrl(), links().homePageUrl());
    EXPECT_TRUE(links().siteRootUrl().endsWith(QLatin1Char('/')));
    EXPECT_TRUE(links().redditUrl().endsWith(QLatin1Char('/')));
    // The two differ right after the host: siteUrl goes on with "?source=" where siteRootUrl has
    // its slash.
    EXPECT_FALSE(links().siteUrl().startsWith(links().siteRootUrl()));
}

TEST_F(ApplicationLinks, FamilyInstanceIsTheInstalledLinks)
{
    EXPECT_EQ(Vexa::ApplicationLinks::instance(), Feedback::Links::instance());
    EXPECT_EQ(Vexa::ApplicationLinks::instance()->advertisementUrl(),
        https(Values::downloadHost, "/app/advertisement/pixshrink.xml"));
}

// Links of another family: nothing of the family is reachable.
class ForeignLinks : public lumora::test::BlankLinks {};

TEST_F(ApplicationLinks, ForeignLinksGiveNoFamilyInstance)
{
    // Replaces the links from SetUp. The general accessor still returns an object, but the family
    // accessor must give null for a type outside the family, so its callers have to expect null
    // even when links are installed.
    Feedback::Links::setInstance(std::make_unique<ForeignLinks>());
    EXPECT_NE(Feedback::Links::instance(), nullptr);
    EXPECT_EQ(Vexa::ApplicationLinks::instance(), nullptr);
    Feedback::Links::setInstance(nullptr);
    EXPECT_EQ(Vexa::ApplicationLinks::instance(), nullptr);
}

// Uses a suite name of its own, since gtest does not allow TEST and TEST_F in one suite. The links
// object is local and no URL parameters exist, so only undecorated getters are called.
TEST(ApplicationLinksConcurrency, ConcurrentFirstCallsAgree)
{
    const Links links;
    constexpr int threads = 8;
    // Sized before the threads start, so each one writes to its own element without a lock and the
    // vector never reallocates. The index is captured by value because the loop goes on changing
    // it.
    std::vector<std::vector<QString>> seen(threads);
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i) {
        workers.emplace_back([&links, &seen, i] {
            seen[i] = {links.appcastUrl(), links.crashReportUrl(), links.crashSettingsUrl(), links.homePageUrl(),
                links.brandName(), links.advertisementUrl()};
        });
    }
    // Joining every thread comes before any comparison, so no result is read while it is still
    // being written.
    for (auto& worker : workers)
        worker.join();
    for (int i = 1; i < threads; ++i)
        EXPECT_EQ(seen[i], seen[0]);
    // Agreement alone would also hold if all threads saw the same wrong text, so one value is
    // checked against its expected address.
    EXPECT_EQ(seen[0][0], https(Values::downloadHost, "/app/appcast/pixshrink.xml"));
}

} // namespace

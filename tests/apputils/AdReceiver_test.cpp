// The advertisement receiver over the real service and a feed served on
// 127.0.0.1: what reaches the window, the banner provider, the clicks it
// opens and the analytics events.
#include "apputils/AdReceiver.h"
#include "base/qml/ImageProvider.h"
#include "feedback/Advertisement.h"
#include "feedback/Analytics.h"
#include "feedback/RunLogger.h"

#include "AdFeedServer.h"
#include "LogCapture.h"
#include "SettingsFolder.h"
#include "SignalCounter.h"
#include "UrlRecorder.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QUrl>

#include "ParamName.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using lumora::test::AdFeedServer;
using lumora::test::AdRotation;
using lumora::test::LogCapture;
using lumora::test::SignalCounter;

namespace {

AdRotation rotation(const std::string& id, const std::string& url, const std::string& text,
    const std::string& banner = "/banner.png", const std::string& context = std::string())
{
    AdRotation made;
    made.id = id;
    made.url = url;
    made.text = text;
    made.banner = banner;
    made.context = context;
    return made;
}

// The receiver has to exist when the service emits, so a test calls serve(), builds its receiver
// and only then calls deliver(); a receiver built later would miss the advertisement.
class AdReceiverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Feedback::Analytics::create(nullptr, QStringLiteral("tracking"), QStringLiteral("client"),
            QStringLiteral("LumoraTest"), QStringLiteral("1.0"), 0);
    }

    // Runs before the fixture's members are destroyed, so the service goes while the server whose
    // context it was given still exists. Receivers are locals of the test bodies and are gone by
    // then.
    void TearDown() override { Feedback::Advertisement::destroyInstance(); }

    // The service over a feed of these rotations, loaded.
    void serve(std::vector<AdRotation> rotations)
    {
        server = std::make_unique<AdFeedServer>(std::move(rotations));
        // The two pictures differ in size and colour, 8x4 red and 6x3 blue, so a test can tell
        // which one was stored. The broken one answers 200 with bytes that are no image: the
        // download succeeds and the banner still ends up null.
        server->setAnswer("/red.png", AdFeedServer::Answer{200, lumora::test::pngBytes(QSize(8, 4), Qt::red), {}});
        server->setAnswer("/blue.png", AdFeedServer::Answer{200, lumora::test::pngBytes(QSize(6, 3), Qt::blue), {}});
        server->setAnswer("/broken.png", AdFeedServer::Answer{200, "no picture", {}});
        advertisement = Feedback::Advertisement::create(
            &server->context, QStringLiteral("pixshrink"), QStringLiteral("1.0"), server->feedUrl());
        // Connected only after create() has returned, so this relies on the feed being loaded
        // later from the event loop, which qWaitFor keeps running. A failed assertion here leaves
        // only this helper, not the calling test.
        SignalCounter loaded(advertisement, &Feedback::Advertisement::initialized);
        ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.count == 1; }, 10000));
    }

    // One advertisement of the context, as the service emits it.
    void deliver(const QString& context = QString())
    {
        SignalCounter received(advertisement, &Feedback::Advertisement::retreived);
        advertisement->retreiveIgnoringRestrictions(context);
        ASSERT_TRUE(QTest::qWaitFor([&] { return received.count == 1; }, 10000));
    }

    // Analytics are checked through the log: an event is a line of the Feedback channel that
    // starts with "event ", which rfind with position 0 tests. Lines keep their log order, so a
    // test can compare the whole sequence.
    std::vector<std::string> events() const
    {
        std::vector<std::string> result;
        for (const auto& record : log.records())
            if (record.channel == std::string("Feedback") && record.message.rfind("event ", 0) == 0)
                result.push_back(record.message);
        return result;
    }

    static std::string event(const std::string& action, const std::string& id)
    {
        return "event category=Advertisement action=" + action + " label=" + id + " value= properties=";
    }

    // The file scheme is listed beside the web ones so that a file address handed over for opening
    // is recorded as well; the refused-address test relies on the list staying empty.
    lumora::test::UrlRecorder recorder{{QStringLiteral("https"), QStringLiteral("http"), QStringLiteral("file")}};
    LogCapture log;
    std::unique_ptr<AdFeedServer> server;
    Feedback::Advertisement* advertisement = nullptr;
};

} // namespace

TEST_F(AdReceiverTest, AdvertisementWithNullBannerGivesEscapedLinkAndEmptyBanner)
{
    // Address and text together hold the characters that HTML needs escaped. The first signal
    // argument keeps the address raw, while the link escapes the ampersand and quotes in href and
    // the angle brackets in the text.
    const std::string url = "https://ads.example.test/go?a=1&b=\"x\"";
    serve({rotation("ad-1", url, "Save <50%> & more", "/broken.png")});
    AppUtils::Qml::AdReceiver receiver;
    QSignalSpy received(&receiver, &AppUtils::Qml::AdReceiver::advertisementReceived);
    deliver();

    ASSERT_EQ(received.count(), 1);
    EXPECT_EQ(received[0][0].toString(), QString::fromStdString(url));
    EXPECT_EQ(received[0][1].toString(),
        "<a href=\"https://ads.example.test/go?a=1&amp;b=&quot;x&quot;\">Save &lt;50%&gt; &amp; more</a>");
    // Without a picture the id is left out of the signal, so the window is not sent to the
    // provider for a banner it does not hold.
    EXPECT_EQ(received[0][2].toString(), QString());
    EXPECT_FALSE(receiver.bannerProvider()->contains(QStringLiteral("ad-1")));
    EXPECT_EQ(events(), std::vector<std::string>{event("Show", "ad-1")});
}

TEST_F(AdReceiverTest, BannerIsStoredUnderTheIdThatIsEmitted)
{
    serve({rotation("ad-2", "https://ads.example.test/", "Text", "/red.png")});
    AppUtils::Qml::AdReceiver receiver;
    QSignalSpy received(&receiver, &AppUtils::Qml::AdReceiver::advertisementReceived);
    deliver();

    ASSERT_EQ(received.count(), 1);
    EXPECT_EQ(received[0][2].toString(), "ad-2");
    QSize size;
    const QPixmap banner = receiver.bannerProvider()->requestPixmap(QStringLiteral("ad-2"), &size, QSize());
    EXPECT_EQ(size, QSize(8, 4));
    EXPECT_EQ(banner.toImage().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(events(), std::vector<std::string>{event("Show", "ad-2")});
}

TEST_F(AdReceiverTest, SameIdTwiceKeepsTheSecondBanner)
{
    // Both rotations share one id and differ in context, which lets deliver() fetch them one after
    // the other. The red 8x4 picture is stored under ad-3 first and the blue 6x3 one must take its
    // place; Show is still sent for each.
    serve({rotation("ad-3", "https://a.test/", "a", "/red.png", "first"),
        rotation("ad-3", "https://a.test/", "a", "/blue.png", "second")});
    AppUtils::Qml::AdReceiver receiver;
    deliver(QStringLiteral("first"));
    deliver(QStringLiteral("second"));

    QSize size;
    const QPixmap banner = receiver.bannerProvider()->requestPixmap(QStringLiteral("ad-3"), &size, QSize());
    EXPECT_EQ(size, QSize(6, 3));
    EXPECT_EQ(banner.toImage().pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(events(), (std::vector<std::string>{event("Show", "ad-3"), event("Show", "ad-3")}));
}

// The service emits only valid advertisements; the receiver drops others all
// the same.
TEST_F(AdReceiverTest, InvalidAdvertisementIsDroppedAndCannotBeOpened)
{
    AppUtils::Qml::AdReceiver receiver;
    QSignalSpy received(&receiver, &AppUtils::Qml::AdReceiver::advertisementReceived);
    // The ad has an id, a web address and a real picture, so if it were accepted, the signal, the
    // provider and the click would each have something to show.
    Feedback::Ad ad;
    ad.id = QStringLiteral("ad-4");
    ad.url = QStringLiteral("https://a.test/");
    QPixmap banner(2, 2);
    banner.fill(Qt::green);
    ad.banner = banner;
    ASSERT_TRUE(QMetaObject::invokeMethod(&receiver, "onAdvertisementReceived", Q_ARG(Feedback::Ad, ad)));
    receiver.showAdvertisement();

    EXPECT_EQ(received.count(), 0);
    EXPECT_FALSE(receiver.bannerProvider()->contains(QStringLiteral("ad-4")));
    EXPECT_TRUE(recorder.opened.isEmpty());
    EXPECT_TRUE(events().empty());
}

TEST_F(AdReceiverTest, ShowingBeforeAnyAdvertisementDoesNothing)
{
    AppUtils::Qml::AdReceiver receiver;
    EXPECT_TRUE(QMetaObject::invokeMethod(&receiver, "showAdvertisement"));
    EXPECT_TRUE(recorder.opened.isEmpty());
    EXPECT_TRUE(events().empty());
}

TEST_F(AdReceiverTest, ClickOpensTheWebAddressOnceAndSendsClick)
{
    const std::string url = "https://ads.example.test/landing?x=1";
    serve({rotation("ad-5", url, "a")});
    AppUtils::Qml::AdReceiver receiver;
    deliver();
    receiver.showAdvertisement();

    ASSERT_EQ(recorder.opened.size(), 1);
    EXPECT_EQ(recorder.opened.front(), QUrl(QString::fromStdString(url)));
    EXPECT_EQ(events(), (std::vector<std::string>{event("Show", "ad-5"), event("Click", "ad-5")}));
}

class RefusedAddressTest : public AdReceiverTest, public ::testing::WithParamInterface<const char*> {
};

TEST_P(RefusedAddressTest, OpensNothingAndSendsNoClick)
{
    serve({rotation("ad-6", GetParam(), "a")});
    AppUtils::Qml::AdReceiver receiver;
    deliver();
    // Drops the Show event of the delivery, so an empty list afterwards means no Click. The
    // delivery itself succeeds: the address is judged when it is to be opened, not when the
    // advertisement arrives.
    log.clear();
    receiver.showAdvertisement();

    EXPECT_TRUE(recorder.opened.isEmpty());
    EXPECT_TRUE(events().empty());
    const auto warnings = log.containing("Advertisement address refused");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].severity, lumora::severity_level::warning);
}

// The addresses fail in different ways, among them a scheme other than http or https, a web scheme
// with no host, a space in the path, and no scheme at all.
INSTANTIATE_TEST_SUITE_P(Addresses, RefusedAddressTest,
    ::testing::Values("file:///etc/passwd", "javascript:x", "ftp://ads.example.test/a", "custom://ads.example.test/",
        "https:///no-host", "https://ads.example.test/a b", "ads.example.test/relative", ""),
    [](const auto& info) { return lumora::test::paramName(info.param); });

// The receiver starts as the service does, visible: the user's first close
// reaches the service once.
TEST_F(AdReceiverTest, ClosingTwiceHidesTheServiceOnce)
{
    serve({rotation("ad-7", "https://a.test/", "a")});
    AppUtils::Qml::AdReceiver receiver;
    SignalCounter changes(&receiver, &AppUtils::Qml::AdReceiver::advertisementEnabledChanged);
    SignalCounter visibleChanges(advertisement, &Feedback::Advertisement::visibleChanged);
    EXPECT_TRUE(receiver.advertisementEnabled());
    EXPECT_TRUE(advertisement->visible());

    EXPECT_TRUE(receiver.setProperty("advertisementEnabled", false));
    EXPECT_FALSE(advertisement->visible());
    EXPECT_EQ(visibleChanges.count, 1);
    receiver.setAdvertisementEnabled(false);
    EXPECT_EQ(visibleChanges.count, 1);
    EXPECT_EQ(changes.count, 1);
}

// The user closes the ad while its banner loads: the answer does not bring it
// back before the tenth run.
TEST_F(AdReceiverTest, ClosedWhileItsBannerLoadsTheAdStaysClosed)
{
    lumora::test::SettingsFolder config;
    QCoreApplication::setOrganizationName(QStringLiteral("example.org"));
    QCoreApplication::setApplicationName(QStringLiteral("AdReceiver Test"));
    // The run count is held in memory once read, so it is forgotten before the 3 is stored and
    // again at the end, or a later test would still see 3.
    Feedback::RunLogger::forgetRunCountForTesting();
    QSettings().setValue(QStringLiteral("Notification/runCount"), 3);
    ASSERT_EQ(Feedback::RunLogger::runCount(), 3);
    serve({rotation("ad-8", "https://a.test/", "a")});
    // The hold comes before the request, so the banner answer cannot slip through.
    // waitForRequest() then proves that the download is under way when the ad is closed. The test
    // calls retreive() and not deliver(), which ignores the restrictions that closing brings.
    server->hold("/banner.png");
    AppUtils::Qml::AdReceiver receiver;
    QSignalSpy received(&receiver, &AppUtils::Qml::AdReceiver::advertisementReceived);

    advertisement->retreive();
    ASSERT_TRUE(server->waitForRequest("/banner.png"));
    receiver.setAdvertisementEnabled(false);
    server->releaseAll();
    // The released answer has to be fully handled before the checks, or a count of zero would only
    // mean it was still on its way: the pool finishes its work, then the posted events are run.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(20000));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();

    EXPECT_EQ(received.count(), 0);
    EXPECT_TRUE(events().empty());
    Feedback::RunLogger::forgetRunCountForTesting();
}

TEST_F(AdReceiverTest, ReceiverIsAKnownMetaType)
{
    AppUtils::Qml::AdReceiver receiver;
    EXPECT_NE(QMetaType::type("AppUtils::Qml::AdReceiver *"), QMetaType::UnknownType);
}

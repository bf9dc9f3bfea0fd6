// The advertisement receiver: what reaches the window, the banner provider,
// the clicks it opens and the analytics events.
#include "apputils/AdReceiver.h"
#include "base/qml/ImageProvider.h"
#include "feedback/Advertisement.h"
#include "feedback/Analytics.h"

#include "LogCapture.h"
#include "SignalCounter.h"
#include "UrlRecorder.h"

#include <QPixmap>
#include <QSignalSpy>
#include <QUrl>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using lumora::test::LogCapture;
using lumora::test::SignalCounter;

namespace {

Feedback::Ad makeAd(const QString& id, const QString& url, const QString& text, const QPixmap& banner = QPixmap())
{
    Feedback::Ad ad;
    ad.valid = true;
    ad.id = id;
    ad.url = url;
    ad.text = text;
    ad.banner = banner;
    return ad;
}

QPixmap filled(const QSize& size, Qt::GlobalColor color)
{
    QPixmap pixmap(size);
    pixmap.fill(color);
    return pixmap;
}

class AdReceiverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Feedback::Analytics::create(nullptr, QStringLiteral("tracking"), QStringLiteral("client"),
            QStringLiteral("LumoraTest"), QStringLiteral("1.0"), 0);
        advertisement = Feedback::Advertisement::create(nullptr, QStringLiteral("LumoraTest"), QStringLiteral("1.0"),
            QStringLiteral("ads.json"));
    }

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

    lumora::test::UrlRecorder recorder{{QStringLiteral("https"), QStringLiteral("http"), QStringLiteral("file")}};
    Feedback::Advertisement* advertisement = nullptr;
    LogCapture log;
};

} // namespace

TEST_F(AdReceiverTest, AdvertisementWithoutBannerGivesEscapedLinkAndEmptyBanner)
{
    AppUtils::Qml::AdReceiver receiver;
    QSignalSpy received(&receiver, &AppUtils::Qml::AdReceiver::advertisementReceived);
    const QString url = QStringLiteral("https://ads.example.test/go?a=1&b=\"x\"");
    advertisement->deliver(makeAd(QStringLiteral("ad-1"), url, QStringLiteral("Save <50%> & more")));

    ASSERT_EQ(received.count(), 1);
    EXPECT_EQ(received[0][0].toString(), url);
    EXPECT_EQ(received[0][1].toString(),
        "<a href=\"https://ads.example.test/go?a=1&amp;b=&quot;x&quot;\">Save &lt;50%&gt; &amp; more</a>");
    EXPECT_EQ(received[0][2].toString(), QString());
    EXPECT_FALSE(receiver.bannerProvider()->contains(QStringLiteral("ad-1")));
    EXPECT_EQ(events(), std::vector<std::string>{event("Show", "ad-1")});
}

TEST_F(AdReceiverTest, BannerIsStoredUnderTheIdThatIsEmitted)
{
    AppUtils::Qml::AdReceiver receiver;
    QSignalSpy received(&receiver, &AppUtils::Qml::AdReceiver::advertisementReceived);
    advertisement->deliver(makeAd(QStringLiteral("ad-2"), QStringLiteral("https://ads.example.test/"),
        QStringLiteral("Text"), filled(QSize(8, 4), Qt::red)));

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
    AppUtils::Qml::AdReceiver receiver;
    const QString id = QStringLiteral("ad-3");
    advertisement->deliver(makeAd(id, QStringLiteral("https://a.test/"), QStringLiteral("a"),
        filled(QSize(4, 4), Qt::red)));
    advertisement->deliver(makeAd(id, QStringLiteral("https://a.test/"), QStringLiteral("a"),
        filled(QSize(6, 3), Qt::blue)));

    QSize size;
    const QPixmap banner = receiver.bannerProvider()->requestPixmap(id, &size, QSize());
    EXPECT_EQ(size, QSize(6, 3));
    EXPECT_EQ(banner.toImage().pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(events(), (std::vector<std::string>{event("Show", "ad-3"), event("Show", "ad-3")}));
}

TEST_F(AdReceiverTest, InvalidAdvertisementIsDroppedAndCannotBeOpened)
{
    AppUtils::Qml::AdReceiver receiver;
    QSignalSpy received(&receiver, &AppUtils::Qml::AdReceiver::advertisementReceived);
    Feedback::Ad ad = makeAd(QStringLiteral("ad-4"), QStringLiteral("https://a.test/"), QStringLiteral("a"),
        filled(QSize(2, 2), Qt::green));
    ad.valid = false;
    advertisement->deliver(ad);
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
    AppUtils::Qml::AdReceiver receiver;
    const QString url = QStringLiteral("https://ads.example.test/landing?x=1");
    advertisement->deliver(makeAd(QStringLiteral("ad-5"), url, QStringLiteral("a")));
    receiver.showAdvertisement();

    ASSERT_EQ(recorder.opened.size(), 1);
    EXPECT_EQ(recorder.opened.front(), QUrl(url));
    EXPECT_EQ(events(), (std::vector<std::string>{event("Show", "ad-5"), event("Click", "ad-5")}));
}

class RefusedAddressTest : public AdReceiverTest, public ::testing::WithParamInterface<const char*> {
};

TEST_P(RefusedAddressTest, OpensNothingAndSendsNoClick)
{
    AppUtils::Qml::AdReceiver receiver;
    advertisement->deliver(makeAd(QStringLiteral("ad-6"), QString::fromUtf8(GetParam()), QStringLiteral("a")));
    log.clear();
    receiver.showAdvertisement();

    EXPECT_TRUE(recorder.opened.isEmpty());
    EXPECT_TRUE(events().empty());
    const auto warnings = log.containing("Advertisement address refused");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].severity, lumora::severity_level::warning);
}

INSTANTIATE_TEST_SUITE_P(Addresses, RefusedAddressTest,
    ::testing::Values("file:///etc/passwd", "javascript:x", "ftp://ads.example.test/a", "custom://ads.example.test/",
        "https:///no-host", "https://ads.example.test/a b", "ads.example.test/relative", ""));

TEST_F(AdReceiverTest, DisablingTwiceForwardsOnce)
{
    AppUtils::Qml::AdReceiver receiver;
    SignalCounter changes(&receiver, &AppUtils::Qml::AdReceiver::advertisementEnabledChanged);
    EXPECT_FALSE(receiver.advertisementEnabled());
    receiver.setAdvertisementEnabled(false);
    EXPECT_TRUE(advertisement->visibleRequests().isEmpty());

    EXPECT_TRUE(receiver.setProperty("advertisementEnabled", true));
    receiver.setAdvertisementEnabled(false);
    receiver.setAdvertisementEnabled(false);
    EXPECT_EQ(advertisement->visibleRequests(), QList<bool>({true, false}));
    EXPECT_FALSE(advertisement->visible());
    EXPECT_EQ(changes.count, 2);
}

TEST_F(AdReceiverTest, ReceiverIsAKnownMetaType)
{
    AppUtils::Qml::AdReceiver receiver;
    EXPECT_NE(QMetaType::type("AppUtils::Qml::AdReceiver *"), QMetaType::UnknownType);
}


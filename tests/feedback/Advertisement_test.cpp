// The advertisement service over a feed served on 127.0.0.1: loading, the
// throttle, the banner download and its cache, and the service's end while
// requests are still out.
#include "feedback/Advertisement.h"
#include "feedback/RunLogger.h"
#include "lumora/http/HttpCategory.h"
#include "lumora/http/HttpConnectionSettings.h"
#include "lumora/http/HttpUtils.h"
#include "lumora/http/Socks5Category.h"

#include "AdFeedServer.h"
#include "CmykJpeg.h"
#include "DecoderProcesses.h"
#include "FakeProxy.h"
#include "FeedPictureFixtures.h"
#include "HostilePictures.h"
#include "LogCapture.h"
#include "SignalCounter.h"
#include "SettingsFolder.h"
#include "TempDir.h"
#include "TestCa.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFutureWatcher>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <zlib.h>

using Feedback::Advertisement;
using lumora::test::AdFeedServer;
using lumora::test::AdRotation;
using lumora::test::LoopbackServer;
using lumora::test::SignalCounter;
using namespace std::chrono_literals;

namespace {

// A PNG header declaring width x height, without picture data.
std::string pngHeader(std::uint32_t width, std::uint32_t height)
{
    auto bigEndian = [](std::uint32_t value) {
        return std::string{char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    };
    const std::string chunk = "IHDR" + bigEndian(width) + bigEndian(height) + std::string("\x08\x02\x00\x00\x00", 5);
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(chunk.size())));
    return std::string("\x89PNG\r\n\x1a\n", 8) + bigEndian(13) + chunk + bigEndian(crc);
}

class AdvertisementTest : public ::testing::Test {
protected:
    // Without these names there is no settings file to read the run count from.
    void SetUp() override
    {
        QCoreApplication::setOrganizationName(QStringLiteral("example.org"));
        QCoreApplication::setApplicationName(QStringLiteral("Advertisement Test"));
    }
    void TearDown() override { Advertisement::destroyInstance(); }

    // Stores the run count; the service reads it once per process, so the
    // count a former test read is forgotten first.
    static void setRunCount(int runs)
    {
        Feedback::RunLogger::forgetRunCountForTesting();
        QSettings().setValue(QStringLiteral("Notification/runCount"), runs);
        ASSERT_EQ(Feedback::RunLogger::runCount(), runs);
    }

    Advertisement* makeService(AdFeedServer& server)
    {
        service = Advertisement::create(&server.context, QStringLiteral("pixshrink"), QStringLiteral("1.5.0.0280"),
            server.feedUrl());
        service->setClock([this] { return now; });
        return service;
    }

    bool waitLoaded()
    {
        SignalCounter loaded(service, &Advertisement::initialized);
        return QTest::qWaitFor([&] { return loaded.count > 0; }, 10000);
    }

    // Lets queued results arrive.
    static void settle() { QTest::qWait(300); }

    // Every banner download has ended and its result has been taken.
    static void settleBanners()
    {
        // The bound only keeps a broken download from hanging the test.
        EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(20000)) << "a banner download still runs";
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    lumora::test::SettingsFolder config;
    lumora::test::LogCapture log;
    Advertisement* service = nullptr;
    QDateTime now = QDateTime(QDate(2026, 1, 5), QTime(12, 0));
};

} // namespace

TEST_F(AdvertisementTest, BeforeTheFeedLoadsRetreiveEmitsNothingButMovesTheThrottle)
{
    setRunCount(3);
    AdFeedServer server;
    server.hold("/ads.xml");
    makeService(server);
    SignalCounter initialized(service, &Advertisement::initialized);
    QSignalSpy received(service, &Advertisement::retreived);
    ASSERT_TRUE(server.waitForRequest("/ads.xml"));

    service->retreive();
    settle();
    EXPECT_EQ(received.count(), 0);
    EXPECT_EQ(initialized.count, 0);

    server.releaseAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return initialized.count == 1; }, 10000));
    now = now.addSecs(30);
    service->retreive();
    settle();
    EXPECT_EQ(received.count(), 0) << "30 s after the request made before loading";
    now = now.addSecs(1);
    service->retreive();
    EXPECT_TRUE(QTest::qWaitFor([&] { return received.count() == 1; }, 10000));
    settle();
    EXPECT_EQ(initialized.count, 1);
}

TEST_F(AdvertisementTest, UnthrottledRequestEmitsTheAdLaterAndFromTheCacheAtOnce)
{
    AdFeedServer server;
    makeService(server);
    ASSERT_TRUE(waitLoaded());
    QSignalSpy received(service, &Advertisement::retreived);

    service->retreiveIgnoringRestrictions(QString());
    EXPECT_EQ(received.count(), 0) << "the banner is not loaded yet";
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() == 1; }, 10000));
    const auto ad = received[0][0].value<Feedback::Ad>();
    EXPECT_TRUE(ad.valid);
    EXPECT_EQ(ad.id, QStringLiteral("ad-1"));
    EXPECT_EQ(ad.url, QStringLiteral("https://ads.example.org/p"));
    EXPECT_EQ(ad.text, QStringLiteral("Save <50%> & more"));
    EXPECT_EQ(ad.banner.size(), QSize(120, 40));
    EXPECT_EQ(ad.banner.toImage().pixel(60, 20), AdFeedServer::bannerColour);

    QMetaObject::invokeMethod(service, "retreiveIgnoringRestrictions");
    EXPECT_EQ(received.count(), 2) << "a cached banner is emitted within the call";
    EXPECT_EQ(received[1][0].value<Feedback::Ad>().banner.size(), QSize(120, 40));
    settle();
    EXPECT_EQ(server.requests("/banner.png"), 1u);
}

struct ThrottleCase {
    const char* name;
    QVariant runs; // as stored
    bool visible;
    bool enabled;
    std::vector<std::pair<int, bool>> steps; // seconds after the first request, passes
    int enableAt = -1; // from this step on the service is enabled; -1: never
};

void PrintTo(const ThrottleCase& c, std::ostream* os)
{
    *os << c.name;
}

class AdvertisementThrottle : public AdvertisementTest, public ::testing::WithParamInterface<ThrottleCase> {};

TEST_P(AdvertisementThrottle, PassesOnlyWhatTheRulesAllow)
{
    const ThrottleCase& c = GetParam();
    Feedback::RunLogger::forgetRunCountForTesting();
    QSettings().setValue(QStringLiteral("Notification/runCount"), c.runs);
    AdFeedServer server;
    makeService(server);
    ASSERT_TRUE(waitLoaded());
    // The banner cached first, so that every request that passes emits at once.
    QSignalSpy received(service, &Advertisement::retreived);
    service->retreiveIgnoringRestrictions();
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() == 1; }, 10000));
    received.clear();
    service->setVisible(c.visible);
    service->setEnabled(c.enabled);

    const QDateTime start = now;
    for (const auto& [seconds, passes] : c.steps) {
        if (seconds == c.enableAt)
            service->setEnabled(true);
        now = start.addSecs(seconds);
        const int before = received.count();
        service->retreive();
        EXPECT_EQ(received.count() - before, passes ? 1 : 0) << "at " << seconds << " s";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, AdvertisementThrottle,
    ::testing::Values(ThrottleCase{"runCount2", 2, true, true, {{0, false}, {31, false}, {400, false}}},
        ThrottleCase{"runCount3Visible", 3, true, true, {{0, true}, {30, false}, {31, true}, {61, false}, {62, true}}},
        ThrottleCase{"runCount3Hidden", 3, false, true, {{0, false}, {200, false}, {1000, false}}},
        ThrottleCase{"runCount10Hidden", 10, false, true, {{0, true}, {180, false}, {181, true}}},
        // A request while disabled does not start the pause: the first one
        // enabled passes a second after it.
        ThrottleCase{"disabled", 10, true, false, {{0, false}, {31, false}, {400, false}, {401, true}}, 401},
        // A count that cannot be read may be a first run.
        ThrottleCase{"runCountUnreadable", QStringLiteral("many"), true, true, {{0, false}, {31, false}, {400, false}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A banner still loading when the ad is closed or the service disabled: its
// answer passes the rule a request made now would meet, the pause aside.
// Unthrottled requests keep to the enabled switch alone.
TEST_F(AdvertisementTest, AnAnswerArrivingAfterTheAdWasClosedMeetsTheRuleAgain)
{
    const struct {
        const char* name;
        int runs;
        bool throttled;
        bool close;
        bool disable;
        bool shown;
    } cases[] = {
        {"closedBeforeTheTenthRun", 3, true, true, false, false},
        {"closedFromTheTenthRun", 10, true, true, false, true},
        {"disabled", 10, true, false, true, false},
        {"stillVisible", 3, true, false, false, true},
        {"unthrottledClosed", 3, false, true, false, true},
        {"unthrottledDisabled", 10, false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A failed assertion ends this row alone.
        [&] {
            setRunCount(c.runs);
            AdFeedServer server;
            server.hold("/banner.png");
            makeService(server);
            ASSERT_TRUE(waitLoaded());
            QSignalSpy received(service, &Advertisement::retreived);
            if (c.throttled)
                service->retreive();
            else
                service->retreiveIgnoringRestrictions();
            ASSERT_TRUE(server.waitForRequest("/banner.png"));
            if (c.close)
                service->setVisible(false);
            if (c.disable)
                service->setEnabled(false);
            server.release("/banner.png");
            settleBanners();
            EXPECT_EQ(received.count(), c.shown ? 1 : 0);
        }();
        // Also after a row that an assertion ended.
        Advertisement::destroyInstance();
    }
}

// Two requests in flight: an answer older than the newest one delivered is
// dropped; one whose newer request failed is still shown.
TEST_F(AdvertisementTest, AnAnswerOlderThanTheOneShownIsDropped)
{
    const struct {
        const char* name;
        bool newerCached; // the newer ad's banner was loaded before
        int newerStatus; // the newer banner's answer
        std::vector<std::string> shown;
    } cases[] = {
        {"olderAnswersLast", false, 200, {"new"}},
        {"newerFromTheCache", true, 200, {"new"}},
        {"newerFailed", false, 404, {"old"}},
    };
    setRunCount(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A failed assertion ends this row alone.
        [&] {
            AdRotation older;
            older.id = older.context = "old";
            older.banner = "/old.png";
            AdRotation newer;
            newer.id = newer.context = "new";
            newer.banner = "/new.png";
            AdFeedServer server({older, newer});
            const std::string banner = lumora::test::pngBytes(QSize(8, 4), Qt::red);
            server.setAnswer("/old.png", AdFeedServer::Answer{200, banner, {}});
            server.setAnswer("/new.png", AdFeedServer::Answer{c.newerStatus, banner, {}});
            makeService(server);
            ASSERT_TRUE(waitLoaded());
            QSignalSpy received(service, &Advertisement::retreived);
            if (c.newerCached) {
                service->retreiveIgnoringRestrictions(QStringLiteral("new"));
                ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() == 1; }, 10000));
                received.clear();
            }
            server.hold("/old.png");
            server.hold("/new.png");

            service->retreive(QStringLiteral("old"));
            ASSERT_TRUE(server.waitForRequest("/old.png"));
            now = now.addSecs(31);
            service->retreive(QStringLiteral("new"));
            if (!c.newerCached) {
                ASSERT_TRUE(server.waitForRequest("/new.png"));
                server.release("/new.png");
                if (c.newerStatus == 200) {
                    ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() == 1; }, 10000));
                } else {
                    ASSERT_TRUE(QTest::qWaitFor([&] { return log.count("Banner not loaded") == 1; }, 10000));
                }
            }
            server.release("/old.png");
            settleBanners();
            std::vector<std::string> ids;
            for (const auto& arguments : received)
                ids.push_back(arguments[0].value<Feedback::Ad>().id.toStdString());
            EXPECT_EQ(ids, c.shown);
        }();
        // Also after a row that an assertion ended.
        Advertisement::destroyInstance();
        log.clear();
    }
}

TEST_F(AdvertisementTest, DisabledServiceStillFetchesTheBannerButEmitsNothing)
{
    AdFeedServer server;
    makeService(server);
    ASSERT_TRUE(waitLoaded());
    SignalCounter enabledChanges(service, &Advertisement::adEnabledChanged);
    service->setEnabled(true);
    EXPECT_EQ(enabledChanges.count, 0);
    service->setEnabled(false);
    EXPECT_EQ(enabledChanges.count, 1);

    QSignalSpy received(service, &Advertisement::retreived);
    service->retreiveIgnoringRestrictions();
    ASSERT_TRUE(server.waitForRequest("/banner.png"));
    settleBanners();
    EXPECT_EQ(received.count(), 0);
    service->retreiveIgnoringRestrictions();
    EXPECT_EQ(received.count(), 0);
    settle();
    EXPECT_EQ(server.requests("/banner.png"), 1u) << "the banner was cached all the same";
}

struct FailedBannerCase {
    const char* name;
    std::string banner; // as it stands in the feed; "{file}" is a local PNG
    std::string bannerRequests; // expected after two requests: "0" or "2"
};

void PrintTo(const FailedBannerCase& c, std::ostream* os)
{
    *os << c.name;
}

class AdvertisementFailedBanner : public AdvertisementTest, public ::testing::WithParamInterface<FailedBannerCase> {};

// Nothing is emitted and nothing cached: a second request tries again.
TEST_P(AdvertisementFailedBanner, IsNeverEmitted)
{
    const FailedBannerCase& c = GetParam();
    lumora::test::TempDir folder;
    const std::string file = (folder / "banner.png").string();
    QFile out(QString::fromStdString(file));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray::fromStdString(lumora::test::pngBytes(QSize(8, 8), Qt::red)));
    out.close();

    AdRotation rotation;
    rotation.banner = c.banner == "{file}" ? "file://" + file : c.banner;
    AdFeedServer server({rotation});
    makeService(server);
    ASSERT_TRUE(waitLoaded());
    QSignalSpy received(service, &Advertisement::retreived);
    service->retreiveIgnoringRestrictions();
    settleBanners();
    service->retreiveIgnoringRestrictions();
    settleBanners();
    EXPECT_EQ(received.count(), 0);
    EXPECT_EQ(std::to_string(server.requests("/missing.png")), c.bannerRequests);
}

INSTANTIATE_TEST_SUITE_P(Table, AdvertisementFailedBanner,
    ::testing::Values(FailedBannerCase{"noBannerUrl", "", "0"}, FailedBannerCase{"answered404", "/missing.png", "2"},
        FailedBannerCase{"fileUrl", "{file}", "0"}),
    [](const auto& info) { return std::string(info.param.name); });

struct NotWebBannerCase {
    const char* name;
    std::string banner; // as it stands in the feed
    std::string line; // the one "Banner not loaded" line; empty for none
};

void PrintTo(const NotWebBannerCase& c, std::ostream* os)
{
    *os << c.name;
}

class AdvertisementNotWebBanner : public AdvertisementTest, public ::testing::WithParamInterface<NotWebBannerCase> {};

// A banner address that is not http or https is never requested and fails
// with its one line, redacted as the others; no address stays silent.
TEST_P(AdvertisementNotWebBanner, FailsWithItsOneLine)
{
    const NotWebBannerCase& c = GetParam();
    AdRotation rotation;
    rotation.banner = c.banner;
    AdFeedServer server({rotation});
    makeService(server);
    ASSERT_TRUE(waitLoaded());
    QSignalSpy received(service, &Advertisement::retreived);
    service->retreiveIgnoringRestrictions();
    settleBanners();
    EXPECT_EQ(received.count(), 0);
    const auto lines = log.containing("Banner not loaded");
    ASSERT_EQ(lines.size(), c.line.empty() ? 0u : 1u);
    if (!c.line.empty()) {
        EXPECT_EQ(lines[0].message, c.line);
    }
    for (const auto& record : log.containing(""))
        EXPECT_EQ(record.message.find("PW"), std::string::npos) << record.message;
}

INSTANTIATE_TEST_SUITE_P(Table, AdvertisementNotWebBanner,
    ::testing::Values(NotWebBannerCase{"empty", "", ""},
        NotWebBannerCase{"file", "file:///etc/passwd",
            "Banner not loaded: not an http or https address: file:///etc/passwd"},
        NotWebBannerCase{"data", "data:image/png;base64,iVBORw0KGgo=",
            "Banner not loaded: not an http or https address: data:image/png;base64,iVBORw0KGgo="},
        NotWebBannerCase{"ftpWithPassword", "ftp://u:PW@127.0.0.1/b.png",
            "Banner not loaded: not an http or https address: ftp://<redacted>@127.0.0.1/b.png"},
        NotWebBannerCase{"relativePath", "banners/b.png?key=PW",
            "Banner not loaded: not an http or https address: banners/b.png?key=<redacted>"},
        NotWebBannerCase{"httpWithoutHost", "http:///b.png",
            "Banner not loaded: not an http or https address: http:///b.png"}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// A progressive CMYK JPEG of 16 x 16 whose frame header declares side x side:
// its share is counted from the headers, before anything is decoded.
std::string progressiveCmykJpeg(int side)
{
    const std::vector<uint8_t> bytes = lumora::test::cmykJpeg(
        16, 16, 50, true, [](int, uint8_t* row) { std::fill(row, row + 16 * 4, 128); });
    std::string jpeg(bytes.begin(), bytes.end());
    const std::size_t frame = jpeg.find("\xFF\xC2");
    if (frame == std::string::npos)
        return {};
    // Marker, length and precision, then the height and the width.
    for (const std::size_t at : {frame + 5, frame + 7}) {
        jpeg[at] = char(side >> 8);
        jpeg[at + 1] = char(side & 0xFF);
    }
    return jpeg;
}

} // namespace

struct NullBannerCase {
    const char* name;
    std::string bytes;
    std::string line; // the start of its "Banner not decoded" line; empty: not checked
};

void PrintTo(const NullBannerCase& c, std::ostream* os)
{
    *os << c.name;
}

class AdvertisementNullBanner : public AdvertisementTest, public ::testing::WithParamInterface<NullBannerCase> {};

TEST_P(AdvertisementNullBanner, IsEmittedWithANullBanner)
{
    AdFeedServer server;
    server.setAnswer("/banner.png", AdFeedServer::Answer{200, GetParam().bytes, {}});
    makeService(server);
    ASSERT_TRUE(waitLoaded());
    QSignalSpy received(service, &Advertisement::retreived);
    service->retreiveIgnoringRestrictions();
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() == 1; }, 10000));
    const auto ad = received[0][0].value<Feedback::Ad>();
    EXPECT_TRUE(ad.valid);
    EXPECT_EQ(ad.id, QStringLiteral("ad-1"));
    EXPECT_TRUE(ad.banner.isNull());
    service->retreiveIgnoringRestrictions();
    EXPECT_EQ(received.count(), 2) << "the null banner is cached";
    if (!GetParam().line.empty()) {
        const auto lines = log.containing("Banner not decoded");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].message.rfind(GetParam().line, 0), 0u) << lines[0].message;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, AdvertisementNullBanner,
    ::testing::Values(NullBannerCase{"undecodable", "these bytes are no picture", ""},
        NullBannerCase{"declares20000x20000", pngHeader(20000, 20000), ""},
        NullBannerCase{"whole4097x1", lumora::test::pngBytes(QSize(4097, 1), Qt::red),
            "Banner not decoded: picture of 4097 x 1 pixels refused: http://127.0.0.1:"},
        NullBannerCase{"whole1x4097", lumora::test::pngBytes(QSize(1, 4097), Qt::red),
            "Banner not decoded: picture of 1 x 4097 pixels refused: http://127.0.0.1:"},
        // libjpeg holds the coefficients of a progressive picture whole: 8000
        // x 8000 in CMYK takes some 512 MB of them, beyond the banners' budget.
        NullBannerCase{"aboveTheDecodeBudget", progressiveCmykJpeg(8000),
            "Banner not decoded: needs more than the banners' 512 MB to decode: http://127.0.0.1:"}),
    [](const auto& info) { return std::string(info.param.name); });

// A banner whose work throws on the pool's thread fails alone, with its
// line, and is not cached: the next request loads it.
TEST_F(AdvertisementTest, ABannerWhoseWorkThrowsFailsOnlyThatRequest)
{
    AdFeedServer server;
    makeService(server);
    ASSERT_TRUE(waitLoaded());
    QSignalSpy received(service, &Advertisement::retreived);
    auto thrownUrl = std::make_shared<std::string>();
    Advertisement::setBannerHookForTesting([thrownUrl](const std::string& url) {
        *thrownUrl = url;
        throw std::length_error("thrown for the test");
    });
    service->retreiveIgnoringRestrictions();
    settleBanners();
    Advertisement::setBannerHookForTesting({});
    EXPECT_EQ(received.count(), 0);
    ASSERT_FALSE(thrownUrl->empty());
    EXPECT_EQ(log.count("Banner not decoded (thrown for the test): " + lumora::http::RedactUrl(*thrownUrl)), 1u);

    service->retreiveIgnoringRestrictions();
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() == 1; }, 10000));
    EXPECT_EQ(received[0][0].value<Feedback::Ad>().banner.size(), QSize(120, 40));
}

TEST_F(AdvertisementTest, BannerAtTheSideLimitIsDecoded)
{
    AdFeedServer server;
    server.setAnswer("/banner.png", AdFeedServer::Answer{200, lumora::test::pngBytes(QSize(4096, 2), Qt::red), {}});
    makeService(server);
    ASSERT_TRUE(waitLoaded());
    QSignalSpy received(service, &Advertisement::retreived);
    service->retreiveIgnoringRestrictions();
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() == 1; }, 10000));
    EXPECT_EQ(received[0][0].value<Feedback::Ad>().banner.size(), QSize(4096, 2));
}

// A top-down BMP tells a negative height: decoded at its drawn height the
// right way up like any other banner.
TEST_F(AdvertisementTest, ATopDownBmpBannerIsDecodedAtItsDrawnHeight)
{
    AdFeedServer server;
    server.setAnswer("/banner.png",
        AdFeedServer::Answer{200, lumora::test::topDownBmp(64, 48, Qt::red, Qt::blue).toStdString(), {}});
    makeService(server);
    ASSERT_TRUE(waitLoaded());
    QSignalSpy received(service, &Advertisement::retreived);
    service->retreiveIgnoringRestrictions();
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() == 1; }, 20000));
    const QImage banner = received[0][0].value<Feedback::Ad>().banner.toImage();
    EXPECT_EQ(banner.size(), QSize(53, 40));
    EXPECT_EQ(banner.pixelColor(26, 1), QColor(Qt::red));
    EXPECT_EQ(banner.pixelColor(26, 38), QColor(Qt::blue));
    EXPECT_EQ(log.count("Banner not decoded"), 0u);
}

struct DrawnBannerCase {
    const char* name;
    QSize picture;
    QSize banner;
};

class AdvertisementDrawnBanner : public AdvertisementTest, public ::testing::WithParamInterface<DrawnBannerCase> {};

// The window draws banners 40 pixels high: a larger one is decoded at that
// height (4096 x 4096 would hold 64 MiB for the life of the process).
TEST_P(AdvertisementDrawnBanner, IsDecodedNoTallerThanItIsDrawn)
{
    AdFeedServer server;
    server.setAnswer("/banner.png", AdFeedServer::Answer{200, lumora::test::pngBytes(GetParam().picture, Qt::red), {}});
    makeService(server);
    ASSERT_TRUE(waitLoaded());
    QSignalSpy received(service, &Advertisement::retreived);
    service->retreiveIgnoringRestrictions();
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() == 1; }, 20000));
    const QPixmap banner = received[0][0].value<Feedback::Ad>().banner;
    EXPECT_EQ(banner.size(), GetParam().banner);
    EXPECT_EQ(banner.toImage().pixelColor(banner.width() / 2, banner.height() / 2), QColor(Qt::red));
}

INSTANTIATE_TEST_SUITE_P(Table, AdvertisementDrawnBanner,
    ::testing::Values(DrawnBannerCase{"square4096", {4096, 4096}, {40, 40}},
        DrawnBannerCase{"wide2000x400", {2000, 400}, {200, 40}},
        DrawnBannerCase{"small30x20", {30, 20}, {30, 20}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdvertisementTest, BannerAboveTheSizeCapIsNotEmitted)
{
    AdFeedServer server;
    server.setAnswer("/banner.png", AdFeedServer::Answer{200, std::string(5 * 1024 * 1024, 'x'), {}});
    makeService(server);
    ASSERT_TRUE(waitLoaded());
    QSignalSpy received(service, &Advertisement::retreived);
    service->retreiveIgnoringRestrictions();
    ASSERT_TRUE(server.waitForRequest("/banner.png"));
    settleBanners();
    EXPECT_EQ(received.count(), 0);
}

TEST_F(AdvertisementTest, FeedUnderTheCapIsLoadedAndTextNotUtf8IsEmpty)
{
    AdRotation rotation;
    rotation.text = "caf\xE9";
    AdFeedServer server({rotation});
    makeService(server);
    ASSERT_TRUE(waitLoaded());
    QSignalSpy received(service, &Advertisement::retreived);
    service->retreiveIgnoringRestrictions();
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() == 1; }, 10000));
    EXPECT_EQ(received[0][0].value<Feedback::Ad>().text, QString());
}

// A service deleted while its feed is held: the feed answered afterwards
// reaches no service, not even the next one, which the allocator often puts
// where the first one was.
TEST_F(AdvertisementTest, DeletedWhileTheFeedIsHeldTheFeedReachesNoLaterService)
{
    AdFeedServer first;
    first.hold("/ads.xml");
    AdFeedServer second;
    second.hold("/ads.xml");
    makeService(first);
    ASSERT_TRUE(first.waitForRequest("/ads.xml"));
    const void* firstAddress = service;
    Advertisement::destroyInstance();
    makeService(second);
    SignalCounter loaded(service, &Advertisement::initialized);
    ASSERT_TRUE(second.waitForRequest("/ads.xml"));

    first.releaseAll();
    // The first fetch's callback has run once it reported the drop.
    const std::string dropped = "The advertisement feed arrived after its service had ended";
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.count(dropped) == 1; }, 10000))
        << "the first fetch handed its feed to a service; the second one sits at "
        << (service == firstAddress ? "the same" : "another") << " address";
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(loaded.count, 0) << "the first service's feed arrived";

    second.releaseAll();
    EXPECT_TRUE(QTest::qWaitFor([&] { return loaded.count == 1; }, 10000));
}

// The same for a banner download held while its service is deleted: its
// watcher goes with the service, so the result reaches nobody.
TEST_F(AdvertisementTest, DeletedWhileABannerIsHeldTheBannerReachesNoLaterService)
{
    AdFeedServer first;
    first.hold("/banner.png");
    makeService(first);
    ASSERT_TRUE(waitLoaded());
    service->retreiveIgnoringRestrictions();
    ASSERT_TRUE(first.waitForRequest("/banner.png"));
    const QPointer<QObject> watcher = service->findChild<QFutureWatcherBase*>();
    ASSERT_FALSE(watcher.isNull()) << "the download in flight has no watcher owned by the service";
    Advertisement::destroyInstance();
    EXPECT_TRUE(watcher.isNull()) << "the watcher outlived its service";

    AdFeedServer second;
    makeService(second);
    ASSERT_TRUE(waitLoaded());
    QSignalSpy received(service, &Advertisement::retreived);
    first.releaseAll();
    settleBanners();
    EXPECT_EQ(received.count(), 0) << "the first service's banner arrived";

    service->retreiveIgnoringRestrictions();
    EXPECT_TRUE(QTest::qWaitFor([&] { return received.count() == 1; }, 10000));
}

namespace {

// Answers its header, then a piece of the body after every pause, for a
// minute, and tells whether the client left before that.
struct TricklingServer {
    TricklingServer(std::size_t piece, std::chrono::milliseconds pause)
        : server(LoopbackServer::trickle(
            "HTTP/1.1 200 OK\r\nContent-Length: 10000000\r\n\r\n", piece, pause, 60s, left))
    {
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + server.portText() + path; }

    // The wait only keeps a broken client from hanging the test.
    bool clientLeft() { return leftByClient.wait_for(15s) == std::future_status::ready && leftByClient.get(); }

    std::shared_ptr<std::promise<bool>> left = std::make_shared<std::promise<bool>>();
    std::future<bool> leftByClient = left->get_future();
    LoopbackServer server;
};

} // namespace

// A server that sent its header and then a byte at a time, each in time for a
// read time-out, held a pool thread for as long as it went on.
TEST_F(AdvertisementTest, ABannerNotCompleteWithinItsTimeLimitIsDroppedAndFreesThePool)
{
    // A read of 32 KiB every 0.8 s, in time for any read time-out; 4 MiB, the
    // cap, only after 100 s.
    TricklingServer trickling(4096, 100ms);
    AdRotation rotation;
    rotation.banner = trickling.url("/slow.png");
    AdFeedServer server({rotation});
    makeService(server);
    service->setBannerTimeLimit(1s);
    ASSERT_TRUE(waitLoaded());
    QSignalSpy received(service, &Advertisement::retreived);
    service->retreiveIgnoringRestrictions();
    // The server would go on for a minute.
    settleBanners();
    EXPECT_EQ(received.count(), 0);
    EXPECT_EQ(log.count("Banner not loaded: not complete after 1000 ms"), 1u);
    EXPECT_TRUE(trickling.clientLeft());
}

// The service goes with the application object at quit, and the application
// then waits for Qt's pool: a banner server that trickles a byte a second
// must not keep it there up to the banner's 30 s bound.
TEST_F(AdvertisementTest, DeletedWhileABannerTricklesEndsItsDownloadAtOnce)
{
    TricklingServer trickling(1, 1s);
    AdRotation rotation;
    rotation.banner = trickling.url("/slow.png");
    AdFeedServer server({rotation});
    makeService(server);
    ASSERT_TRUE(waitLoaded());
    service->retreiveIgnoringRestrictions();
    ASSERT_TRUE(trickling.server.waitForRequests(1));
    Advertisement::destroyInstance();
    // Bounds well within the banner's own, only so that the test ends.
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(15000)) << "the banner's download ran on";
    EXPECT_TRUE(trickling.clientLeft());
    EXPECT_EQ(log.count("Banner not loaded"), 0u) << "a download ended by the service's end is no failure";
}

// The same for the feed: its fetch thread ends with the service instead of
// reading on from a server that trickles.
TEST_F(AdvertisementTest, DeletedWhileTheFeedTricklesEndsItsFetch)
{
    TricklingServer trickling(1, 1s);
    AdFeedServer server;
    service = Advertisement::create(&server.context, QStringLiteral("pixshrink"), QStringLiteral("1.5.0.0280"),
        QString::fromStdString(trickling.url("/ads.xml")));
    ASSERT_TRUE(trickling.server.waitForRequests(1));
    Advertisement::destroyInstance();
    EXPECT_TRUE(trickling.clientLeft());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return log.count("The advertisement feed arrived after its service had ended") == 1; }, 5000));
}

namespace {

struct BannerRedirectCase {
    const char* name; // also the feed context of its ad
    bool secure; // the banner starts on the https server, else on the plain one
    std::string target;
    bool shown;
    std::string neverAsked; // a target neither server may see
    std::string line; // the start of the one "Banner not loaded" line; empty for none
};

// Path "/<prefix><n>" redirects to "/<prefix><n - 1>", "/<prefix>1" to the
// picture "/<prefix>-end.png".
void addChain(std::map<std::string, LoopbackServer::Answer>& answers, const std::string& prefix, int length,
    const std::string& picture)
{
    for (int n = 1; n <= length; ++n) {
        const std::string next = n == 1 ? "/" + prefix + "-end.png" : "/" + prefix + std::to_string(n - 1);
        answers["/" + prefix + std::to_string(n)] = {302, "", {{"Location", next}}};
    }
    answers["/" + prefix + "-end.png"] = {200, picture, {{"Content-Type", "image/png"}}};
}

std::size_t asked(const LoopbackServer& server, const std::string& target)
{
    std::size_t count = 0;
    for (const auto& request : server.requestLog())
        count += request.target == target ? 1 : 0;
    return count;
}

} // namespace

// Banners follow redirects as the news pictures do: only to http or https
// with a host, never from https to http, at most five; a refused target is
// never asked.
TEST_F(AdvertisementTest, BannerRedirectsFollowThePictureRules)
{
    lumora::test::TestCa authority;
    auto secureAnswers = std::make_shared<std::map<std::string, LoopbackServer::Answer>>();
    auto plainAnswers = std::make_shared<std::map<std::string, LoopbackServer::Answer>>();
    const auto byTarget = [](std::shared_ptr<std::map<std::string, LoopbackServer::Answer>> answers) {
        return [answers](LoopbackServer::Peer& peer) {
            const std::string request = peer.readRequest();
            if (!request.empty())
                LoopbackServer::answer(peer, request, *answers);
        };
    };
    LoopbackServer secure(
        LoopbackServer::Mode::concurrent, byTarget(secureAnswers), authority.serverContext({"IP:127.0.0.1"}));
    LoopbackServer plain(LoopbackServer::Mode::concurrent, byTarget(plainAnswers));
    const std::string secureBase = "https://127.0.0.1:" + secure.portText();
    const std::string plainBase = "http://127.0.0.1:" + plain.portText();
    const std::string banner = lumora::test::pngBytes(QSize(120, 40), QColor::fromRgb(AdFeedServer::bannerColour));
    const auto redirect = [](const std::string& location) {
        return LoopbackServer::Answer{302, "", {{"Location", location}}};
    };
    *secureAnswers = {
        {"/ok.png", {200, banner, {{"Content-Type", "image/png"}}}},
        {"/across", redirect("/ok.png")},
        {"/down", redirect(plainBase + "/p.png")},
        {"/to-file", redirect("file:///etc/hostname")},
        {"/to-data", redirect("data:image/png;base64," + QByteArray::fromStdString(banner).toBase64().toStdString())},
        {"/no-host", redirect("https:///ok.png")},
    };
    addChain(*secureAnswers, "five", 5, banner);
    addChain(*secureAnswers, "six", 6, banner);
    *plainAnswers = {
        {"/p.png", {200, banner, {{"Content-Type", "image/png"}}}},
        {"/up", redirect(secureBase + "/ok.png")},
    };

    // A refused target's line is the refusal, not what a transport made of it.
    const std::string notLoaded = "Banner not loaded: ";
    const std::vector<BannerRedirectCase> cases = {
        {"httpsToHttps", true, "/across", true, "", ""},
        {"httpToHttps", false, "/up", true, "", ""},
        {"httpsToHttp", true, "/down", false, "/p.png",
            notLoaded + "redirect from https to " + plainBase + "/p.png refused"},
        {"toFile", true, "/to-file", false, "", notLoaded + "redirect to file:///etc/hostname refused"},
        {"toData", true, "/to-data", false, "", notLoaded + "redirect to data:image/png;base64,"},
        {"withoutHost", true, "/no-host", false, "", notLoaded + "redirect to https:///ok.png refused"},
        {"fiveRedirects", true, "/five5", true, "", ""},
        {"sixRedirects", true, "/six6", false, "/six-end.png", notLoaded + "more than 5 redirects"},
    };
    std::vector<AdRotation> rotations;
    for (const auto& c : cases) {
        AdRotation rotation;
        rotation.id = c.name;
        rotation.context = c.name;
        rotation.banner = (c.secure ? secureBase : plainBase) + c.target;
        rotations.push_back(rotation);
    }
    AdFeedServer server(rotations);
    makeService(server);
    ASSERT_TRUE(waitLoaded());
    QSignalSpy received(service, &Advertisement::retreived);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A failed assertion ends this row alone.
        [&] {
            received.clear();
            log.clear();
            service->retreiveIgnoringRestrictions(QString::fromLatin1(c.name));
            settleBanners();
            EXPECT_EQ(received.count(), c.shown ? 1 : 0);
            const auto lines = log.containing(notLoaded);
            ASSERT_EQ(lines.size(), c.line.empty() ? 0u : 1u);
            if (!c.line.empty()) {
                EXPECT_EQ(lines[0].message.rfind(c.line, 0), 0u) << lines[0].message;
            }
            if (c.shown && received.count() == 1) {
                EXPECT_EQ(received[0][0].value<Feedback::Ad>().banner.size(), QSize(120, 40));
            }
            if (!c.neverAsked.empty()) {
                EXPECT_EQ(asked(secure, c.neverAsked), 0u);
                EXPECT_EQ(asked(plain, c.neverAsked), 0u);
            }
        }();
    }
}

// The feed decides the banners and the click-through addresses: asked from
// https, it never comes from plain http. The refused redirect is logged and
// the plain address never asked; redirects that stay on https are followed.
TEST_F(AdvertisementTest, TheFeedFromHttpsFollowsOnlyHttpsRedirects)
{
    lumora::test::TestCa authority;
    AdFeedServer plain;
    const std::string plainFeed = plain.url("/ads.xml");
    LoopbackServer secure(LoopbackServer::Mode::concurrent,
        LoopbackServer::answerByTarget({
            {"/ads.xml", {200, "<feed><group><ad></ad></group></feed>", {}}},
            {"/across", {302, "", {{"Location", "/ads.xml"}}}},
            {"/down", {302, "", {{"Location", plainFeed}}}},
            {"/across-then-down", {301, "", {{"Location", "/down"}}}},
        }),
        authority.serverContext({"IP:127.0.0.1"}));
    const struct {
        const char* name;
        const char* target;
        bool loaded;
    } cases[] = {
        {"httpsToHttps", "/across", true},
        {"httpsToHttp", "/down", false},
        {"httpsToHttpsToHttp", "/across-then-down", false},
    };
    const std::string refused = "The advertisement feed was not loaded: redirect from https to " + plainFeed + " refused";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A failed assertion ends this row alone.
        [&] {
            log.clear();
            service = Advertisement::create(&plain.context, QStringLiteral("pixshrink"), QStringLiteral("1.5.0.0280"),
                QString::fromStdString("https://127.0.0.1:" + secure.portText() + c.target));
            SignalCounter loaded(service, &Advertisement::initialized);
            ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.count > 0 || log.count(refused) > 0; }, 10000));
            QCoreApplication::sendPostedEvents();
            EXPECT_EQ(loaded.count, c.loaded ? 1 : 0);
            EXPECT_EQ(log.count(refused), c.loaded ? 0u : 1u);
        }();
        // Also after a row that an assertion ended.
        Advertisement::destroyInstance();
    }
    EXPECT_EQ(plain.requests("/ads.xml"), 0u) << "the plain http feed was asked";
}

// A proxy that refuses the tunnel to the banner's server: the banner's line
// names the proxy and its answer, never a reply of the server (a 301 is no
// redirect of the banner, a 404 no missing banner).
TEST_F(AdvertisementTest, AProxysRefusalOfTheTunnelIsNamedInTheBannersLine)
{
    using lumora::test::ProxyKind;
    const struct {
        const char* name;
        LoopbackServer::Script proxy;
        ProxyKind kind;
        boost::system::error_code answer;
    } cases[] = {
        {"connect407", lumora::test::proxyRefusingTunnel("407 Proxy Authentication Required"), ProxyKind::httpProxy,
            lumora::http::detail::make_error_code(407)},
        {"connect404", lumora::test::proxyRefusingTunnel("404 Not Found"), ProxyKind::httpProxy,
            lumora::http::detail::make_error_code(404)},
        {"connect301", lumora::test::proxyRefusingTunnel("301 Moved Permanently"), ProxyKind::httpProxy,
            lumora::http::detail::make_error_code(301)},
        {"socks5", lumora::test::socksRefusing(true), ProxyKind::socks5,
            lumora::http::error::socks5::make_error_code(5)},
    };
    AdRotation rotation;
    rotation.banner = "https://127.0.0.1:9/banner.png";
    AdFeedServer server({rotation});
    makeService(server);
    ASSERT_TRUE(waitLoaded());
    QSignalSpy received(service, &Advertisement::retreived);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A failed assertion ends this row alone.
        [&] {
            LoopbackServer proxy(LoopbackServer::Mode::concurrent, c.proxy);
            // The feed has loaded directly; the banner goes through the proxy.
            auto settings = std::make_shared<lumora::http::HttpConnectionSettings>(*server.context.connectionSettings());
            settings->proxy = lumora::test::proxySettings(c.kind, proxy);
            server.context.setConnectionSettings(settings);
            log.clear();
            service->retreiveIgnoringRestrictions();
            settleBanners();
            EXPECT_EQ(received.count(), 0);
            const auto lines = log.containing("Banner not loaded: ");
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].message,
                "Banner not loaded: proxy 127.0.0.1:" + proxy.portText() + " refused the tunnel: "
                    + std::to_string(c.answer.value()) + " " + c.answer.message());
        }();
    }
}

namespace {

long peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct HostileBannerCase {
    const char* name;
    QByteArray (*bytes)();
};

void PrintTo(const HostileBannerCase& c, std::ostream* os)
{
    *os << c.name;
}

class AdvertisementHostileBanner : public AdvertisementTest, public ::testing::WithParamInterface<HostileBannerCase> {};

} // namespace

// Banners whose reader decodes far more than their size says (an icon
// listed as 256 x 256 holding a PNG of 23000 x 23000, a layer of 30000 x
// 30000 on a 16 x 16 canvas, an SVG whose references draw 10^5 rectangles)
// are bytes that do not decode: the ad comes with a null banner, soon, and
// the process stays small.
TEST_P(AdvertisementHostileBanner, IsEmittedWithANullBannerWithinTheBudget)
{
    AdFeedServer server;
    server.setAnswer("/banner.png", AdFeedServer::Answer{200, GetParam().bytes().toStdString(), {}});
    makeService(server);
    ASSERT_TRUE(waitLoaded());
    QSignalSpy received(service, &Advertisement::retreived);
    const long before = peakResidentKiB();
    service->retreiveIgnoringRestrictions();
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() == 1; }, 30000));
    EXPECT_TRUE(received[0][0].value<Feedback::Ad>().banner.isNull());
    EXPECT_LT(peakResidentKiB() - before, 100 * 1024);
}

INSTANTIATE_TEST_SUITE_P(Table, AdvertisementHostileBanner,
    ::testing::Values(HostileBannerCase{"iconHoldingAHugePng", [] { return lumora::test::iconHoldingAPngOf(23000); }},
        HostileBannerCase{"layerLargerThanItsCanvas", [] { return lumora::test::layerLargerThanItsCanvas(30000); }},
        HostileBannerCase{"svgReferenceFan", [] { return lumora::test::svgReferenceFan(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The service goes with the application object, and the application then
// waits for Qt's pool: a banner's reader must not hold it.
TEST_F(AdvertisementTest, DeletedWhileABannerDecodesFreesThePoolAtOnce)
{
    AdFeedServer server;
    server.setAnswer("/banner.png",
        AdFeedServer::Answer{200, lumora::test::repeatedScanJpeg(4096, 6000).toStdString(), {}});
    makeService(server);
    ASSERT_TRUE(waitLoaded());
    service->retreiveIgnoringRestrictions();
    ASSERT_TRUE(server.waitForRequest("/banner.png"));
    ASSERT_NE(lumora::test::awaitDecoderProcess(), 0) << "the banner's decode did not start";
    QElapsedTimer clock;
    clock.start();
    Advertisement::destroyInstance();
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(2000)) << "the banner's decode ran on";
    EXPECT_LT(clock.elapsed(), 2000);
}

// A banner whose reader takes longer than the decode time limit comes
// without its picture, with a line that says so.
TEST_F(AdvertisementTest, ABannerPastItsDecodeTimeLimitIsNull)
{
    AdFeedServer server;
    server.setAnswer("/banner.png",
        AdFeedServer::Answer{200, lumora::test::repeatedScanJpeg(4096, 6000).toStdString(), {}});
    makeService(server);
    service->setBannerDecodeTimeLimit(1s);
    ASSERT_TRUE(waitLoaded());
    QSignalSpy received(service, &Advertisement::retreived);
    service->retreiveIgnoringRestrictions();
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() == 1; }, 15000));
    EXPECT_TRUE(received[0][0].value<Feedback::Ad>().banner.isNull());
    EXPECT_EQ(log.count("Banner not decoded: not decoded within 1 s"), 1u);
}

namespace {

// What keeps the first decode from an answer about the banner's bytes.
enum class FirstDecode { AsUsual, PastItsTimeLimit, WithoutItsProgram };

struct RetriedBannerCase {
    const char* name;
    std::string bytes; // the banner served; empty for the feed server's own
    FirstDecode first;
    std::size_t bannerRequests; // after two requests
    QSize secondBanner; // 0 x 0: null
};

void PrintTo(const RetriedBannerCase& c, std::ostream* os)
{
    *os << c.name;
}

class AdvertisementRetriedBanner : public AdvertisementTest, public ::testing::WithParamInterface<RetriedBannerCase> {};

// Points the banner decoder at a folder without its program while it lives.
class MissingDecoderProgram {
public:
    MissingDecoderProgram()
        : saved_(qgetenv("PICTURE_DECODER_PATH"))
    {
        qputenv("PICTURE_DECODER_PATH", QFile::encodeName(QString::fromStdString(folder_.str())));
    }
    ~MissingDecoderProgram() { qputenv("PICTURE_DECODER_PATH", saved_); }
    MissingDecoderProgram(const MissingDecoderProgram&) = delete;
    MissingDecoderProgram& operator=(const MissingDecoderProgram&) = delete;

private:
    QByteArray saved_;
    lumora::test::TempDir folder_;
};

} // namespace

// A decode that ends without an answer about the bytes (past its time limit,
// no process to run it) shows the ad without its banner this once and keeps
// nothing: the next request fetches and decodes the banner. Bytes that are
// no picture stay cached as null.
TEST_P(AdvertisementRetriedBanner, IsCachedOnlyForAnAnswerAboutItsBytes)
{
    const RetriedBannerCase& c = GetParam();
    AdFeedServer server;
    if (!c.bytes.empty())
        server.setAnswer("/banner.png", AdFeedServer::Answer{200, c.bytes, {}});
    makeService(server);
    ASSERT_TRUE(waitLoaded());
    QSignalSpy received(service, &Advertisement::retreived);
    {
        std::optional<MissingDecoderProgram> missing;
        if (c.first == FirstDecode::WithoutItsProgram)
            missing.emplace();
        if (c.first == FirstDecode::PastItsTimeLimit)
            service->setBannerDecodeTimeLimit(0ms);
        service->retreiveIgnoringRestrictions();
        ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() == 1; }, 10000));
        service->setBannerDecodeTimeLimit(Advertisement::bannerDecodeTimeLimit);
    }
    EXPECT_TRUE(received[0][0].value<Feedback::Ad>().banner.isNull());

    service->retreiveIgnoringRestrictions();
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() == 2; }, 20000));
    const QPixmap banner = received[1][0].value<Feedback::Ad>().banner;
    EXPECT_EQ(banner.size(), c.secondBanner);
    if (!banner.isNull()) {
        EXPECT_EQ(banner.toImage().pixel(60, 20), AdFeedServer::bannerColour);
    }
    settleBanners();
    EXPECT_EQ(server.requests("/banner.png"), c.bannerRequests);
}

INSTANTIATE_TEST_SUITE_P(Table, AdvertisementRetriedBanner,
    ::testing::Values(RetriedBannerCase{"pastItsDecodeTimeLimit", "", FirstDecode::PastItsTimeLimit, 2, {120, 40}},
        RetriedBannerCase{"withoutTheDecoderProgram", "", FirstDecode::WithoutItsProgram, 2, {120, 40}},
        RetriedBannerCase{"notAPicture", "these bytes are no picture", FirstDecode::AsUsual, 1, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

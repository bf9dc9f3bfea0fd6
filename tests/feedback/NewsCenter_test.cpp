// The news centre against one loopback feed server, which answers each fetch
// from a queue of replies: parsing, refetch timer, counts and stored states.
#include "feedback/NewsCenter.h"

#include "feedback/NewsContentButtonItem.h"
#include "feedback/NewsFragmentFilter.h"
#include "feedback/NewsFragment.h"
#include "feedback/NewsSlideItem.h"
#include "feedback/StorageSQLite.h"
#include "feedback/UrlParams.h"
#include "lumora/http/HttpApplicationContext.h"
#include "lumora/http/HttpRequestsPool.h"
#include "lumora/sqlite/SQLiteConnection.h"

#include "AnalyticsHarness.h"
#include "LogCapture.h"
#include "LoopbackServer.h"
#include "NewsCenterTestPeer.h"
#include "NewsFeedServer.h"
#include "SignalCounter.h"
#include "SqliteShell.h"
#include "TempDir.h"
#include "UrlRecorder.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>

#include <boost/asio/thread_pool.hpp>
#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <future>

namespace {

using Feedback::NewsCenter;
using Feedback::NewsCenterTestPeer;
using Feedback::NewsFragment;
using Feedback::NewsId;
using lumora::test::eventually;
using lumora::test::LoopbackServer;
using namespace std::chrono_literals;

using Reply = lumora::test::NewsFeedServer::Reply;

// One server for the process: the centre reads the address once.
lumora::test::NewsFeedServer& feedServer()
{
    static lumora::test::NewsFeedServer server;
    return server;
}

const char* const twoStories = R"({"news": [
    {"title": "A", "preview_image": "a.png", "timestamp": 1700000000000, "id": "{11111111-1111-1111-1111-111111111111}"},
    {"title": "B", "preview_image": "b.png", "timestamp": 1700000000001, "id": "22222222-2222-2222-2222-222222222222"}
]})";

std::string story(const std::string& id, const std::string& more = {})
{
    return R"({"title": "T", "preview_image": "p.png", "timestamp": 1, "id": ")" + id + "\"" + more + "}";
}

std::string feed(const std::vector<std::string>& stories)
{
    std::string body = R"({"news": [)";
    for (std::size_t i = 0; i < stories.size(); ++i)
        body += (i ? "," : "") + stories[i];
    return body + "]}";
}

const QUuid firstId(QStringLiteral("{11111111-1111-1111-1111-111111111111}"));

class NewsCenterTest : public ::testing::Test {
protected:
    ~NewsCenterTest() override
    {
        centre.reset();
        pool->stop();
    }

    std::size_t replies() const { return log.count("downloaded") + log.count("failed to download"); }

    // One update answered with the reply; waits until the centre handled it.
    void fetch(Reply reply, NewsCenter* target = nullptr)
    {
        feedServer().push(std::move(reply));
        const std::size_t before = replies();
        (target ? target : centre.get())->update();
        ASSERT_TRUE(eventually([&] { return replies() > before; }));
    }
    void fetch(const std::string& body) { fetch(Reply{200, body}); }

    const QTimer* timer() const { return centre->findChild<QTimer*>(QStringLiteral("refetchTimer")); }
    std::vector<NewsFragment*> stories() const { return NewsCenterTestPeer::stories(*centre); }

    std::vector<std::string> parserLines() const
    {
        std::vector<std::string> lines;
        for (const auto& record : log.records()) {
            if (record.message.rfind("parse", 0) == 0)
                lines.push_back(record.message);
        }
        return lines;
    }

    boost::asio::thread_pool thread{1};
    lumora::http::HttpApplicationContext context{boost::asio::executor(thread.get_executor())};
    std::shared_ptr<lumora::http::HttpRequestsPool> pool = lumora::http::HttpRequestsPool::create(context, 20);
    lumora::test::LogCapture log;
    std::unique_ptr<NewsCenter> centre = std::make_unique<NewsCenter>(pool, feedServer().url());
};

TEST_F(NewsCenterTest, TheConstructorSendsNothingAndOneUpdateOneGet)
{
    const std::size_t before = feedServer().requests();
    lumora::test::processEventsFor(200ms);
    EXPECT_EQ(feedServer().requests(), before);
    fetch(twoStories);
    EXPECT_EQ(feedServer().requests(), before + 1);
}

TEST_F(NewsCenterTest, AGoodFeedListsItsStoriesAndWaitsAnHour)
{
    fetch(twoStories);
    ASSERT_EQ(stories().size(), 2u);
    EXPECT_EQ(stories()[0]->title(), "A");
    EXPECT_EQ(stories()[0]->uuid(), firstId);
    EXPECT_EQ(stories()[1]->uuid(), QUuid(QStringLiteral("{22222222-2222-2222-2222-222222222222}")));
    EXPECT_EQ(stories()[0]->timestamp().toMSecsSinceEpoch(), 1700000000000);
    EXPECT_EQ(centre->news()->rowCount(), 2);
    EXPECT_TRUE(timer()->isActive());
    EXPECT_EQ(timer()->interval(), NewsCenter::goodFeedWaitMs);
    const auto downloaded = log.containing("downloaded");
    ASSERT_EQ(downloaded.size(), 1u);
    EXPECT_EQ(downloaded[0].severity, lumora::severity_level::info);
    EXPECT_EQ(downloaded[0].channel, "Feedback");
    EXPECT_EQ(downloaded[0].className, "NewsCenter");
}

TEST_F(NewsCenterTest, AnEmptyListEmptiesTheStoriesAndSignalsBothCounts)
{
    fetch(twoStories);
    std::vector<std::string> order;
    QObject::connect(centre.get(), &NewsCenter::unwatchedCountChanged, [&] { order.push_back("unwatched"); });
    QObject::connect(centre.get(), &NewsCenter::receivedCountChanged, [&] { order.push_back("received"); });
    fetch(R"({"news": []})");
    EXPECT_TRUE(stories().empty());
    EXPECT_EQ(order, (std::vector<std::string>{"unwatched", "received"}));
    EXPECT_EQ(timer()->interval(), NewsCenter::goodFeedWaitMs);
}

TEST_F(NewsCenterTest, RejectedDocumentsKeepTheListAndWaitSixHours)
{
    struct Case {
        const char* name;
        Reply reply;
        const char* line; // expected in the log, or null
    };
    const std::vector<Case> cases = {
        {"empty object", {200, "{}"}, nullptr},
        {"null news", {200, R"({"news": null})"}, nullptr},
        {"object news", {200, R"({"news": {}})"}, nullptr},
        {"array root", {200, "[1]"}, nullptr},
        {"empty body", {200, ""}, "Cannot parse json. Error : "},
        {"not json", {200, "not json"}, "Cannot parse json. Error : "},
        {"reset connection", {200, "", true}, "failed to download"},
        {"server error with a feed", {503, R"({"news": []})"}, "failed to download"},
        {"too large", {200, std::string(3 * 1024 * 1024, ' ') + twoStories}, "news feed too large"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        fetch(twoStories);
        log.clear();
        fetch(row.reply);
        EXPECT_EQ(stories().size(), 2u);
        EXPECT_EQ(timer()->interval(), NewsCenter::failedFeedWaitMs);
        EXPECT_TRUE(parserLines().empty());
        if (row.line) {
            EXPECT_EQ(log.count(row.line), 1u);
        }
    }
}

// A 50 MB feed was read to the transport's 32 MiB before the cap refused it.
TEST_F(NewsCenterTest, AFeedOverItsCapIsNotReadPastTheCap)
{
    fetch(twoStories);
    log.clear();
    Reply huge{200, std::string(50000000, ' ') + twoStories};
    huge.written = std::make_shared<std::promise<std::size_t>>();
    std::future<std::size_t> written = huge.written->get_future();
    fetch(std::move(huge));
    EXPECT_EQ(stories().size(), 2u);
    EXPECT_EQ(timer()->interval(), NewsCenter::failedFeedWaitMs);
    EXPECT_EQ(log.count("news feed too large: more than 2097152 bytes"), 1u);
    // The transport's own line names the bound it stopped at.
    EXPECT_EQ(log.count("body larger than 2097152 bytes"), 1u);
    ASSERT_EQ(written.wait_for(10s), std::future_status::ready);
    // The cap and what the sockets held when the client went away.
    EXPECT_LT(written.get(), std::size_t{32} * 1024 * 1024);
}

// The cap itself is a whole feed.
TEST_F(NewsCenterTest, AFeedOfExactlyTheCapIsParsed)
{
    const std::string body = twoStories;
    fetch(body + std::string(NewsCenter::maxFeedSize - body.size(), ' '));
    EXPECT_EQ(stories().size(), 2u);
    EXPECT_EQ(timer()->interval(), NewsCenter::goodFeedWaitMs);
}

TEST_F(NewsCenterTest, AResetConnectionLogsAnErrorLine)
{
    fetch(Reply{200, "", true});
    const auto failed = log.containing("failed to download");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].severity, lumora::severity_level::error);
    EXPECT_EQ(log.count("downloaded"), 0u);
}

TEST_F(NewsCenterTest, ACentreWithoutAPoolFailsAndWaitsSixHours)
{
    NewsCenter lonely(nullptr, feedServer().url());
    lonely.update();
    EXPECT_EQ(log.count("failed to download"), 1u);
    const auto* lonelyTimer = lonely.findChild<QTimer*>(QStringLiteral("refetchTimer"));
    EXPECT_TRUE(lonelyTimer->isActive());
    EXPECT_EQ(lonelyTimer->interval(), NewsCenter::failedFeedWaitMs);
}

TEST_F(NewsCenterTest, ASecondCentreStillRequestsTheFirstAddress)
{
    fetch(twoStories);
    NewsCenter other(pool, QStringLiteral("http://127.0.0.1:1/elsewhere.json"));
    fetch(Reply{200, twoStories}, &other);
    EXPECT_EQ(NewsCenterTestPeer::stories(other).size(), 2u);
    EXPECT_EQ(log.count("failed to download"), 0u);
}

struct StoryCase {
    const char* name;
    std::vector<std::string> stories;
    std::size_t accepted;
    std::vector<std::string> lines; // parser lines, in order
};

class NewsParserTable : public NewsCenterTest, public ::testing::WithParamInterface<StoryCase> {};

TEST_P(NewsParserTable, AcceptsAndLogsAsTheFormatSays)
{
    const StoryCase& row = GetParam();
    fetch(feed(row.stories));
    EXPECT_EQ(stories().size(), row.accepted);
    EXPECT_EQ(parserLines(), row.lines);
    for (const auto& record : log.records()) {
        if (record.message.rfind("parse", 0) == 0) {
            EXPECT_EQ(record.severity, lumora::severity_level::info);
        }
    }
    EXPECT_EQ(timer()->interval(), NewsCenter::goodFeedWaitMs);
}

const std::string noUrlOrSlides = "parseNewsNode: Parse news item error: parseNewsNode: Error parse news: news item "
                                  "does not contain url or slides.";

INSTANTIATE_TEST_SUITE_P(Stories, NewsParserTable,
    ::testing::Values(StoryCase{"bare", {story("x")}, 1, {}},
        StoryCase{"slidesStringWithUrl", {story("x", R"(, "slides": "x", "url": "https://a")")}, 1, {}},
        StoryCase{"slidesStringNoUrl", {story("x", R"(, "slides": "x")")}, 0, {noUrlOrSlides}},
        StoryCase{"slidesStringEmptyUrl", {story("x", R"(, "slides": "x", "url": "")")}, 0, {noUrlOrSlides}},
        StoryCase{"slidesEmpty", {story("x", R"(, "slides": [])")}, 1, {}},
        StoryCase{"timestampString",
            {R"({"title": "T", "preview_image": "p", "timestamp": "1", "id": "x"})"}, 0,
            {"parseNewsNode: Parse news item error: [json.exception.type_error.302] type must be number, but is "
             "string"}},
        StoryCase{"timestampHuge", {R"({"title": "T", "preview_image": "p", "timestamp": 1e300, "id": "x"})"}, 0,
            {"parseNewsNode: Parse news item error: timestamp out of range"}},
        StoryCase{"timestampTwoToThe63",
            {R"({"title": "T", "preview_image": "p", "timestamp": 9.223372036854775808e18, "id": "x"})"}, 0,
            {"parseNewsNode: Parse news item error: timestamp out of range"}},
        StoryCase{"timestampUnsignedHuge",
            {R"({"title": "T", "preview_image": "p", "timestamp": 18446744073709551615, "id": "x"})"}, 0,
            {"parseNewsNode: Parse news item error: timestamp out of range"}},
        StoryCase{"titleMissing", {R"({"preview_image": "p", "timestamp": 1, "id": "x"})"}, 0,
            {"parseNewsNode: Parse news item error: [json.exception.out_of_range.403] key 'title' not found"}},
        StoryCase{"titleNumber", {R"({"title": 5, "preview_image": "p", "timestamp": 1, "id": "x"})"}, 0,
            {"parseNewsNode: Parse news item error: [json.exception.type_error.302] type must be string, but is "
             "number"}},
        StoryCase{"oneBadAmongGood", {story("a"), "3", story("b")}, 2,
            {"parseNewsNode: Parse news item error: [json.exception.type_error.304] cannot use at() with number"}},
        StoryCase{"slideErrors",
            {story("x", R"(, "slides": [{"background": "b", "duration": "abc"},
                {"background": "b", "duration": "99999999999"}, {"duration": "1"}, 7])")},
            1,
            {"parseSlideNode: Parse slide node error: invalid stoi argument",
                "parseSlideNode: Parse slide node error: stoi argument out of range",
                "parseSlideNode: Parse slide node error: [json.exception.out_of_range.403] key 'background' not "
                "found",
                "parseSlideNode: Parse slide node error: [json.exception.type_error.304] cannot use at() with "
                "number"}},
        StoryCase{"itemErrors",
            {story("x", R"(, "slides": [{"background": "b", "items": [{"type": "link"},
                {"type": "app-button", "text": "Go"}, {"url": "u"}, 3]}])")},
            1,
            {"parseNewsContentButtonItem: Parse item app-button error: [json.exception.out_of_range.403] key "
             "'url' not found",
                "parseSlideItemNode: Parse item error: [json.exception.out_of_range.403] key 'type' not found",
                "parseSlideItemNode: Parse item error: [json.exception.type_error.304] cannot use at() with "
                "number"}}),
    [](const ::testing::TestParamInfo<StoryCase>& info) { return std::string(info.param.name); });

TEST_F(NewsCenterTest, SlidesDurationsAndButtonsAreRead)
{
    fetch(feed({story("{33333333-3333-3333-3333-333333333333}",
        R"(, "timestamp": 1900000000000.7, "url": "https://u", "slides": [
            {"background": "b1", "duration": " 12ab", "text": "t1", "items": [
                {"type": "app-button", "url": "https://go", "text": "Go"}, {"type": "link", "url": "x"}]},
            {"background": "b2", "duration": 5},
            {"background": "b3", "duration": "-3"}])")}));
    ASSERT_EQ(stories().size(), 1u);
    NewsFragment* news = stories()[0];
    EXPECT_EQ(news->timestamp().toMSecsSinceEpoch(), 1900000000000);
    EXPECT_EQ(news->url(), "https://u");
    const QList<QObject*> slides = news->slides();
    ASSERT_EQ(slides.size(), 3);
    const auto* first = qobject_cast<Feedback::NewsSlideItem*>(slides[0]);
    EXPECT_EQ(first->durationMs(), 12);
    EXPECT_EQ(first->text(), "t1");
    EXPECT_FALSE(first->watched());
    ASSERT_EQ(first->count(), 1);
    const auto* button = qobject_cast<Feedback::NewsContentButtonItem*>(first->items()[0]);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Go");
    EXPECT_EQ(button->url(), "https://go");
    EXPECT_EQ(button->newsId().key(), news->id().key());
    EXPECT_EQ(qobject_cast<Feedback::NewsSlideItem*>(slides[1])->durationMs(), 4000);
    EXPECT_EQ(qobject_cast<Feedback::NewsSlideItem*>(slides[2])->durationMs(), -3);
    EXPECT_TRUE(parserLines().empty());
}

TEST_F(NewsCenterTest, OrderIsKeptAndDuplicateIdsGiveTwoStories)
{
    fetch(feed({story("c", R"(, "title": "first")"), story("c", R"(, "title": "second")"), story("a")}));
    ASSERT_EQ(stories().size(), 3u);
    EXPECT_EQ(stories()[0]->title(), "first");
    EXPECT_EQ(stories()[1]->title(), "second");
    EXPECT_EQ(stories()[0]->id().key(), "text:c");
    EXPECT_EQ(stories()[1]->id().key(), "text:c");
    EXPECT_EQ(stories()[2]->id().key(), "text:a");
    EXPECT_TRUE(stories()[0]->uuid().isNull());
}

class NewsCenterStorageTest : public NewsCenterTest {
protected:
    void SetUp() override { centre->setStorage(storage); }

    lumora::test::TempDir dir;
    std::string path = (dir / "app.db").string();
    boost::shared_ptr<Feedback::StorageSQLite> storage =
        boost::make_shared<Feedback::StorageSQLite>(lumora::sqlite::Connection::open(path, 0x60));
    const std::string ids[3] = {"{11111111-1111-1111-1111-111111111111}", "{22222222-2222-2222-2222-222222222222}",
        "{33333333-3333-3333-3333-333333333333}"};
};

TEST_F(NewsCenterStorageTest, StoredStatesAreReadAndCountedAndSeeAllStoresTheSeen)
{
    storage->setState(NewsId(QString::fromStdString(ids[1])), 1);
    storage->setState(NewsId(QString::fromStdString(ids[2])), 2);
    fetch(feed({story(ids[0]), story(ids[1]), story(ids[2])}));
    ASSERT_EQ(stories().size(), 3u);
    EXPECT_EQ(stories()[2]->state(), 2);
    EXPECT_TRUE(stories()[2]->watched());
    EXPECT_EQ(centre->unwatchedCount(), 2);
    EXPECT_EQ(centre->receivedCount(), 1);

    QSignalSpy unwatched(centre.get(), &NewsCenter::unwatchedCountChanged);
    QSignalSpy received(centre.get(), &NewsCenter::receivedCountChanged);
    centre->seeAll();
    EXPECT_EQ(stories()[0]->state(), 1);
    EXPECT_EQ(stories()[1]->state(), 1);
    EXPECT_EQ(stories()[2]->state(), 2);
    EXPECT_EQ(unwatched.count(), 1);
    EXPECT_EQ(received.count(), 1);
    EXPECT_EQ(centre->receivedCount(), 0);
    EXPECT_EQ(centre->unwatchedCount(), 2);
    EXPECT_EQ(storage->state(NewsId(QString::fromStdString(ids[0]))), std::optional<int>(1));
    const std::string stored = lumora::test::sqliteShell(path, "SELECT count(*) FROM News WHERE state = 1").output;
    EXPECT_EQ(stored, "2");
}

// A state that cannot be read (a newer program's, say) is no "received": the
// story is not new, and seeing all does not write over what is stored.
TEST_F(NewsCenterStorageTest, AStoredStateThatIsNoIntegerIsNeitherNewNorOverwritten)
{
    const char* const stored[] = {"NULL", "'watched'", "1.5", "x'02'"};
    std::vector<std::string> feedStories{story(ids[0])};
    for (std::size_t k = 0; k < std::size(stored); ++k) {
        const std::string id = "kept-" + std::to_string(k);
        ASSERT_EQ(lumora::test::sqliteShell(path, "INSERT INTO News VALUES('text:" + id + "', " + stored[k] + ")")
                      .exitCode,
            0);
        feedStories.push_back(story(id));
    }
    const std::string dump = "SELECT id || '=' || typeof(state) || ':' || quote(state) FROM News ORDER BY id";
    const std::string before = lumora::test::sqliteShell(path, dump).output;
    fetch(feed(feedStories));
    ASSERT_EQ(stories().size(), 5u);
    EXPECT_EQ(centre->receivedCount(), 1);
    for (std::size_t k = 1; k < stories().size(); ++k)
        EXPECT_EQ(stories()[k]->state(), Feedback::NewsStorage::unknownState) << k;

    centre->seeAll();
    EXPECT_EQ(centre->receivedCount(), 0);
    EXPECT_EQ(stories()[0]->state(), NewsFragment::Seen);
    EXPECT_EQ(lumora::test::sqliteShell(path, dump).output,
        before + "\n{11111111-1111-1111-1111-111111111111}=integer:1");
}

TEST_F(NewsCenterStorageTest, AStoryThatLeavesAndReturnsKeepsItsState)
{
    fetch(feed({story(ids[0]), story(ids[1])}));
    stories()[0]->setState(2);
    fetch(feed({story(ids[1])}));
    fetch(feed({story(ids[1]), story(ids[0])}));
    ASSERT_EQ(stories().size(), 2u);
    EXPECT_EQ(stories()[1]->state(), 2);
    EXPECT_EQ(stories()[0]->state(), 0);
}

// A story watched yesterday and a story of today: today's is the same story
// only when both ids are the same UUID, or the same text that is not one.
TEST_F(NewsCenterStorageTest, ANewStoryDoesNotInheritTheStateOfAnother)
{
    const struct {
        const char* watched;
        const char* today;
        int state;
    } cases[] = {
        {"11111111-1111-1111-1111-111111111111", "11111111-1111-1111-1111-111111111111-v2", 0},
        {"11111111-1111-1111-1111-111111111111", "11111111-1111-1111-1111-1111111111112024", 0},
        {"{11111111-1111-1111-1111-111111111111}", "{11111111-1111-1111-1111-111111111111", 0},
        {"promo-2024", "autumn-sale", 0},
        {"x", "", 0},
        {"{00000000-0000-0000-0000-000000000000}", "spring-sale", 0},
        {"promo-2024", "promo-2024", 2},
        {"11111111-1111-1111-1111-111111111111", "{11111111-1111-1111-1111-111111111111}", 2},
        {"{aaaaaaaa-1111-1111-1111-111111111111}", "AAAAAAAA-1111-1111-1111-111111111111", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.watched) + " then " + c.today);
        // A failed assertion ends this row alone.
        [&] {
            ASSERT_EQ(lumora::test::sqliteShell(path, "DELETE FROM News").exitCode, 0);
            fetch(feed({story(c.watched)}));
            stories()[0]->setState(NewsFragment::Watched);
            fetch(feed({story(c.today)}));
            ASSERT_EQ(stories().size(), 1u);
            EXPECT_EQ(stories()[0]->state(), c.state);
            EXPECT_EQ(centre->unwatchedCount(), c.state == NewsFragment::Watched ? 0 : 1);
            EXPECT_EQ(centre->receivedCount(), c.state == NewsFragment::Received ? 1 : 0);
        }();
    }
}

TEST_F(NewsCenterTest, WithoutAStorageSeeAllStillSignalsTheCounts)
{
    fetch(feed({story(firstId.toString().toStdString()), story("y")}));
    QSignalSpy unwatched(centre.get(), &NewsCenter::unwatchedCountChanged);
    QSignalSpy received(centre.get(), &NewsCenter::receivedCountChanged);
    centre->seeAll();
    // One signal each for the whole pass.
    EXPECT_EQ(unwatched.count(), 1);
    EXPECT_EQ(received.count(), 1);
    EXPECT_EQ(centre->receivedCount(), 0);
    EXPECT_EQ(centre->unwatchedCount(), 2);
}

// A feed under the size cap with 32,000 stories; the counts are read at every
// signal, as the panel's bindings read them. Measured: 35 s when each story
// signalled both counts and each count walked the list; 0.3 s counted once.
TEST_F(NewsCenterStorageTest, SeeAllOnThirtyTwoThousandStoriesSignalsOnceAndStaysQuick)
{
    const std::size_t total = 32000;
    std::string body = R"({"news": [)";
    for (std::size_t i = 0; i < total; ++i)
        body += std::string(i ? "," : "") + R"({"title":"","preview_image":"","timestamp":1,"id":"x"})";
    body += "]}";
    ASSERT_LT(body.size(), NewsCenter::maxFeedSize);
    fetch(body);
    ASSERT_EQ(stories().size(), total);
    int reads = 0;
    std::pair<int, int> lastRead{-1, -1};
    const auto readCounts = [&] {
        ++reads;
        lastRead = {centre->unwatchedCount(), centre->receivedCount()};
    };
    QObject::connect(centre.get(), &NewsCenter::unwatchedCountChanged, readCounts);
    QObject::connect(centre.get(), &NewsCenter::receivedCountChanged, readCounts);
    QElapsedTimer clock;
    clock.start();
    centre->seeAll();
    const qint64 elapsedMs = clock.elapsed();
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(lastRead, std::make_pair(static_cast<int>(total), 0));
    EXPECT_EQ(centre->receivedCount(), 0);
    EXPECT_EQ(centre->unwatchedCount(), static_cast<int>(total));
    EXPECT_EQ(storage->state(NewsId(QStringLiteral("x"))), std::optional<int>(1));
    EXPECT_EQ(storage->state(NewsId(QUuid())), std::nullopt);
    // Generous for a loaded two-core machine (8.8 s seen there): the quadratic
    // walk took 35 s on a quiet one, 93 s on a busy one (minutes under the
    // sanitizer, which slows the linear one to seconds). The signal count
    // above is the sharper check.
#ifdef __SANITIZE_ADDRESS__
    EXPECT_LT(elapsedMs, 120000);
#else
    EXPECT_LT(elapsedMs, 30000);
#endif
}

TEST_F(NewsCenterTest, SlidesBeyondTheBoundAreDroppedWithOneLine)
{
    struct Case {
        std::size_t slides;
        std::size_t kept;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {NewsCenter::maxSlides, NewsCenter::maxSlides, {}},
        {NewsCenter::maxSlides + 1, NewsCenter::maxSlides, {"parseSlideNode: 1 slides beyond the first 100 dropped"}},
        // 1.9 MB: the player built one progress bar per slide (25 s, 1.1 GB).
        {100000, NewsCenter::maxSlides, {"parseSlideNode: 99900 slides beyond the first 100 dropped"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.slides);
        // A failed assertion ends this row alone.
        [&] {
            std::string slides;
            for (std::size_t i = 0; i < row.slides; ++i)
                slides += std::string(i ? "," : "") + R"({"background":"b"})";
            log.clear();
            fetch(feed({story("x", R"(, "slides": [)" + slides + "]")}));
            ASSERT_EQ(stories().size(), 1u);
            EXPECT_EQ(static_cast<std::size_t>(stories()[0]->slideCount()), row.kept);
            EXPECT_EQ(parserLines(), row.lines);
        }();
    }
}

// A million bad stories (2 MB) wrote a million lines, 166 MB of log.
TEST_F(NewsCenterTest, AFeedOfManyBadItemsWritesTwentyLinesAndACount)
{
    std::string body = R"({"news": [)";
    for (int i = 0; i < 1000000; ++i)
        body += i ? ",1" : "1";
    body += "]}";
    ASSERT_LT(body.size(), NewsCenter::maxFeedSize);
    fetch(body);
    const std::vector<std::string> lines = parserLines();
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(NewsCenter::maxParseErrorLines) + 1);
    EXPECT_EQ(lines[0],
        "parseNewsNode: Parse news item error: [json.exception.type_error.304] cannot use at() with number");
    EXPECT_EQ(lines.back(), "parse: 999980 more parse errors not logged");
    // Still a good feed, as an empty one.
    EXPECT_TRUE(stories().empty());
    EXPECT_EQ(timer()->interval(), NewsCenter::goodFeedWaitMs);
}

TEST_F(NewsCenterTest, ACentreDeletedWhileItsRequestIsHeldDropsTheAnswer)
{
    std::promise<void> gate;
    feedServer().push(Reply{200, twoStories, false, gate.get_future().share()});
    const std::size_t before = feedServer().requests();
    centre->update();
    ASSERT_TRUE(eventually([&] { return feedServer().requests() > before; }));
    centre.reset();
    gate.set_value();
    lumora::test::processEventsFor(500ms);
    for (const auto& record : log.records())
        EXPECT_NE(record.className, std::optional<std::string>("NewsCenter")) << record.message;
    EXPECT_TRUE(parserLines().empty());
}

// With the parameters there, the decorated address reaches the rule as
// itself: a file address is refused, a web address opens.
TEST_F(NewsCenterTest, OpenRefusesAddressesThatAreNotWebAddresses)
{
    Feedback::UrlParams::create(QStringLiteral("app"), QStringLiteral("de"), QString());
    lumora::test::UrlRecorder recorder({QStringLiteral("https"), QStringLiteral("file")});
    centre->open(QStringLiteral("file:///etc/passwd"));
    EXPECT_TRUE(recorder.opened.isEmpty());
    EXPECT_EQ(log.count("not opened, not a web address: file:///etc/passwd?source=<redacted>"), 1u);
    centre->open(QStringLiteral("https://news.example.org/a"));
    Feedback::UrlParams::destroyInstance();
    ASSERT_EQ(recorder.opened.size(), 1);
    EXPECT_EQ(recorder.opened.front(), QUrl(QStringLiteral("https://news.example.org/a?source=app")));
    EXPECT_EQ(log.count("not opened"), 1u);
}

// Without the parameters nothing opens, and the line says so rather than
// calling a web address none.
TEST_F(NewsCenterTest, WithoutUrlParamsNothingOpensAndTheLineSaysWhy)
{
    lumora::test::UrlRecorder recorder({QStringLiteral("https")});
    centre->open(QStringLiteral("https://news.example.org/a?token=s3cret"));
    EXPECT_TRUE(recorder.opened.isEmpty());
    EXPECT_EQ(log.count("not opened, no URL parameters: https://news.example.org/a?token=<redacted>"), 1u);
    EXPECT_EQ(log.count("not a web address"), 0u);
}

TEST_F(NewsCenterTest, ARefusedAddressIsLoggedRedacted)
{
    Feedback::UrlParams::create(QStringLiteral("app"), QStringLiteral("de"), QString());
    centre->open(QStringLiteral("ftp://ann:s3cret@files.example/get?token=s3cret"));
    centre->open(QStringLiteral("file:///home/ann/notes#s3cret"));
    Feedback::UrlParams::destroyInstance();
    EXPECT_EQ(log.count("s3cret"), 0u);
    EXPECT_EQ(log.count("not opened, not a web address: "
                        "ftp://<redacted>@files.example/get?token=<redacted>&source=<redacted>"),
        1u);
    EXPECT_EQ(log.count("not opened, not a web address: file:///home/ann/notes?source=<redacted>#<redacted>"), 1u);
}

} // namespace

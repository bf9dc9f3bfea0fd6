// The news story models: when a story becomes watched, the signals it sends,
// the order of the story list, button addresses and analytics events.
#include "feedback/Analytics.h"
#include "feedback/NewsContentButtonItem.h"
#include "feedback/NewsFragment.h"
#include "feedback/NewsFragmentFilter.h"
#include "feedback/NewsSlideItem.h"
#include "feedback/UrlParams.h"

#include "base/NotifyList.h"
#include "base/NotifyListModel.h"

#include "CollectServer.h"
#include "LogCapture.h"
#include "UrlRecorder.h"

#include "lumora/http/HttpApplicationContext.h"
#include "lumora/http/HttpRequestsPool.h"

#include <boost/asio/thread_pool.hpp>

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

using Feedback::NewsContentAbstractItem;
using Feedback::NewsContentButtonItem;
using Feedback::NewsFragment;
using Feedback::NewsId;
using Feedback::NewsSlideItem;
using lumora::test::CollectServer;

namespace {

const NewsId storyId(QStringLiteral("{2d5a1f3c-7b4e-4c1a-9f0e-123456789abc}"));

QSharedPointer<NewsFragment> story(int slides, int state = NewsFragment::Received, const NewsId& id = storyId)
{
    NewsFragment::Slides list;
    for (int i = 0; i < slides; ++i)
        list.push_back(QSharedPointer<NewsSlideItem>::create(
            QStringLiteral("https://news.example.org/%1.png").arg(i), QStringLiteral("slide"), 3000,
            NewsSlideItem::Items{}));
    return QSharedPointer<NewsFragment>::create(QStringLiteral("title"), QStringLiteral("preview.png"),
        QStringLiteral("https://news.example.org/"), QDateTime::currentDateTime(), id, state, std::move(list));
}

NewsSlideItem* slideOf(const QSharedPointer<NewsFragment>& fragment, int index)
{
    return qobject_cast<NewsSlideItem*>(fragment->slides().at(index));
}

// The story's signals by name, in the order they came.
class SignalOrder : public QObject {
public:
    explicit SignalOrder(NewsFragment* fragment)
    {
        connect(fragment, &NewsFragment::stateChanged, this, [this] { names.push_back("stateChanged"); });
        connect(fragment, &NewsFragment::watchedChanged, this, [this] { names.push_back("watchedChanged"); });
        connect(fragment, &NewsFragment::lastWatchedSlideChanged, this,
            [this] { names.push_back("lastWatchedSlideChanged"); });
    }
    std::vector<std::string> names;
};

using Names = std::vector<std::string>;

// Analytics hits go to a loopback collect endpoint.
class NewsModelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Feedback::Analytics::create(pool, QString(), QStringLiteral("cid"), QStringLiteral("app"),
            QStringLiteral("1.0"), QStringList{QString::fromStdString(collect.endpoint())});
    }
    void TearDown() override
    {
        Feedback::Analytics::destroyInstance();
        pool->stop();
    }

    static lumora::http::HttpApplicationContext makeContext(boost::asio::thread_pool& thread)
    {
        return lumora::http::HttpApplicationContext{boost::asio::executor(thread.get_executor())};
    }

    // The hits of that action, once `count` of them arrived (the events are sent asynchronously).
    std::vector<CollectServer::Hit> hitsOf(const std::string& action, std::size_t count)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (collect.count("NewsCenter", action) < count && std::chrono::steady_clock::now() < end)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::vector<CollectServer::Hit> hits;
        for (const auto& hit : collect.hits())
            if (hit.value("ec") == "NewsCenter" && hit.value("ea") == action)
                hits.push_back(hit);
        return hits;
    }

    lumora::test::LogCapture log;
    boost::asio::thread_pool thread{1};
    lumora::http::HttpApplicationContext context = makeContext(thread);
    std::shared_ptr<lumora::http::HttpRequestsPool> pool = lumora::http::HttpRequestsPool::create(context, 20);
    CollectServer collect;
};

} // namespace

TEST_F(NewsModelsTest, LastSlideWatchedMakesTheStoryWatched)
{
    auto fragment = story(3);
    SignalOrder order(fragment.data());
    EXPECT_EQ(fragment->lastWatchedSlide(), -1);
    slideOf(fragment, 2)->setWatched(true);
    EXPECT_EQ(fragment->state(), NewsFragment::Watched);
    EXPECT_TRUE(fragment->watched());
    EXPECT_EQ(fragment->lastWatchedSlide(), 2);
    EXPECT_EQ(order.names, (Names{"stateChanged", "watchedChanged", "lastWatchedSlideChanged"}));
}

TEST_F(NewsModelsTest, FirstSlideMovesOnlyTheLastWatchedSlideAndOnlyOnce)
{
    auto fragment = story(3, NewsFragment::Seen);
    SignalOrder order(fragment.data());
    slideOf(fragment, 0)->setWatched(true);
    EXPECT_EQ(fragment->lastWatchedSlide(), 0);
    EXPECT_EQ(fragment->state(), NewsFragment::Seen);
    EXPECT_EQ(order.names, Names{"lastWatchedSlideChanged"});
    slideOf(fragment, 0)->setWatched(true);
    EXPECT_EQ(order.names, Names{"lastWatchedSlideChanged"});
}

TEST_F(NewsModelsTest, WatchedStoryOnlyFollowsTheLastWatchedSlide)
{
    auto fragment = story(2, NewsFragment::Watched);
    SignalOrder order(fragment.data());
    slideOf(fragment, 1)->setWatched(true);
    EXPECT_EQ(fragment->lastWatchedSlide(), 1);
    EXPECT_EQ(order.names, Names{"lastWatchedSlideChanged"});
}

TEST_F(NewsModelsTest, SetStateSignalsOnlyAChange)
{
    struct Case {
        int from;
        int to;
        Names expected;
    };
    const Case cases[] = {
        {NewsFragment::Seen, NewsFragment::Seen, {}},
        {NewsFragment::Received, NewsFragment::Seen, {"stateChanged"}},
        {NewsFragment::Seen, NewsFragment::Watched, {"stateChanged", "watchedChanged"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        auto fragment = story(1, c.from);
        SignalOrder order(fragment.data());
        fragment->setState(c.to);
        EXPECT_EQ(order.names, c.expected);
        EXPECT_EQ(fragment->state(), c.to);
    }
}

TEST_F(NewsModelsTest, StoryWithoutSlidesNeverBecomesWatched)
{
    auto fragment = story(0);
    EXPECT_EQ(fragment->slideCount(), 0);
    EXPECT_TRUE(fragment->slides().isEmpty());
    fragment->onNewsSlideItemWatchedChanged(); // no sender: nothing happens
    EXPECT_EQ(fragment->state(), NewsFragment::Received);
    EXPECT_EQ(fragment->lastWatchedSlide(), -1);
}

TEST_F(NewsModelsTest, ButtonTypeIsButtonAlsoForQml)
{
    auto button = QSharedPointer<NewsContentButtonItem>::create(QStringLiteral("Read"),
        QStringLiteral("https://news.example.org/a"), storyId);
    EXPECT_EQ(button->type(), NewsContentAbstractItem::Button);
    EXPECT_EQ(button->property("type").toInt(), 0);
    NewsSlideItem::Items items{button};
    NewsSlideItem slide(QString(), QString(), 1000, std::move(items));
    EXPECT_EQ(slide.count(), 1);
    EXPECT_EQ(slide.items().value(0), button.data());

    qmlRegisterUncreatableType<NewsContentAbstractItem>("lumora.feedback", 1, 0, "NewsContentAbstractItem",
        QStringLiteral("Cant'create NewsContentAbstractItem!"));
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQml 2.0\nimport lumora.feedback 1.0\n"
                      "QtObject { property int button: NewsContentAbstractItem.Button }",
        QUrl());
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
    EXPECT_EQ(object->property("button").toInt(), 0);
}

TEST_F(NewsModelsTest, FilterPutsWatchedStoriesLastAndKeepsTheOrderUntilInvalidated)
{
    Base::NotifyList list;
    const int states[] = {NewsFragment::Watched, NewsFragment::Received, NewsFragment::Watched, NewsFragment::Seen};
    const char* const names[] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i) {
        auto fragment = story(1, states[i], NewsId(QUuid::createUuid()));
        fragment->setObjectName(QLatin1String(names[i]));
        list.append(fragment);
    }
    Base::NotifyListModel model(&list, {QStringLiteral("watched")});
    Feedback::NewsFragmentFilter filter;
    filter.setSourceModel(&model);
    filter.sort(0);
    const auto order = [&filter] {
        std::string text;
        for (int row = 0; row < filter.rowCount(); ++row)
            text += filter.index(row, 0).data(Base::NotifyListModel::ObjectRole).value<QObject*>()->objectName().toStdString();
        return text;
    };
    EXPECT_EQ(order(), "BDAC");
    list.at<NewsFragment>(1)->setState(NewsFragment::Watched);
    EXPECT_EQ(order(), "BDAC");
    filter.invalidate();
    EXPECT_EQ(order(), "DABC");
}

TEST_F(NewsModelsTest, ShowEventCarriesTheIdWithoutBraces)
{
    story(1)->sendNewsShowEvent();
    const auto hits = hitsOf("NewsShow", 1);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits.front().value("el"), "2d5a1f3c-7b4e-4c1a-9f0e-123456789abc");
    EXPECT_EQ(hits.front().value("el").size(), 36u);
}

// Both events name the story: a UUID in lower case without braces, any other
// id by its own text.
TEST_F(NewsModelsTest, EventsCarryTheStorysOwnId)
{
    const struct {
        const char* id;
        const char* label;
    } cases[] = {
        {"{2D5A1F3C-7B4E-4C1A-9F0E-123456789ABC}", "2d5a1f3c-7b4e-4c1a-9f0e-123456789abc"},
        {"promo-2024", "promo-2024"},
        {"2d5a1f3c-7b4e-4c1a-9f0e-123456789abc-v2", "2d5a1f3c-7b4e-4c1a-9f0e-123456789abc-v2"},
        {"{2d5a1f3c-7b4e-4c1a-9f0e-123456789abc", "{2d5a1f3c-7b4e-4c1a-9f0e-123456789abc"},
    };
    Feedback::UrlParams::create(QStringLiteral("pixshrink"), QStringLiteral("de"), QString());
    lumora::test::UrlRecorder recorder({QStringLiteral("https")});
    std::size_t sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // A failed assertion ends this row alone.
        [&] {
            const NewsId id(QString::fromUtf8(c.id));
            ++sent;
            story(1, NewsFragment::Received, id)->sendNewsShowEvent();
            NewsContentButtonItem(QStringLiteral("Open"), QStringLiteral("https://news.example.org/"), id).trigger();
            const auto shown = hitsOf("NewsShow", sent);
            const auto opened = hitsOf("NewsOpenUrl", sent);
            ASSERT_EQ(shown.size(), sent);
            ASSERT_EQ(opened.size(), sent);
            EXPECT_EQ(shown.back().value("el"), c.label);
            EXPECT_EQ(opened.back().value("el"), c.label);
        }();
    }
    Feedback::UrlParams::destroyInstance();
}

// A refused button address is logged with its secrets redacted.
TEST_F(NewsModelsTest, ARefusedButtonAddressIsLoggedRedacted)
{
    const struct {
        const char* url;
        const char* logged;
    } cases[] = {
        {"ftp://files.example/get?token=s3cret", "ftp://files.example/get?token=<redacted>"},
        {"ftp://ann:s3cret@files.example/x", "ftp://<redacted>@files.example/x"},
        {"file:///home/ann/notes#s3cret", "file:///home/ann/notes#<redacted>"},
    };
    Feedback::UrlParams::create(QStringLiteral("pixshrink"), QStringLiteral("de"), QString());
    lumora::test::UrlRecorder recorder({QStringLiteral("ftp"), QStringLiteral("file")});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        log.clear();
        NewsContentButtonItem(QStringLiteral("Open"), QString::fromUtf8(c.url), storyId).trigger();
        EXPECT_TRUE(recorder.opened.isEmpty());
        EXPECT_EQ(log.count("s3cret"), 0u);
        EXPECT_EQ(log.count(std::string("news button address refused (only http and https open): ") + c.logged), 1u);
    }
    Feedback::UrlParams::destroyInstance();
}

// Without the parameters a web address is not opened, and the line says why;
// the press is counted all the same.
TEST_F(NewsModelsTest, WithoutUrlParamsAButtonOpensNothingAndSaysWhy)
{
    lumora::test::UrlRecorder recorder({QStringLiteral("https")});
    NewsContentButtonItem(QStringLiteral("Open"), QStringLiteral("https://news.example.org/a?token=s3cret"), storyId)
        .trigger();
    EXPECT_TRUE(recorder.opened.isEmpty());
    EXPECT_EQ(
        log.count("news button address not opened, no URL parameters: https://news.example.org/a?token=<redacted>"),
        1u);
    EXPECT_EQ(log.count("news button address refused"), 0u);
    const auto hits = hitsOf("NewsOpenUrl", 1);
    ASSERT_EQ(hits.size(), 1u);
}

// Only web addresses from the feed reach the desktop; the press is counted
// either way.
TEST_F(NewsModelsTest, TriggerOpensOnlyWebAddressesAndAlwaysSendsTheEvent)
{
    struct Case {
        const char* url;
        const char* opened; // the decorated address handed to the desktop, or none
    };
    const Case cases[] = {
        {"https://news.example.org/a", "https://news.example.org/a?source=pixshrink&redirect-locale=de"},
        {"http://news.example.org/b?x=1", "http://news.example.org/b?x=1&source=pixshrink&redirect-locale=de"},
        {"file:///etc/passwd", nullptr},
        {"javascript:x", nullptr},
        {"smb://server/share", nullptr},
        {"", nullptr},
    };
    Feedback::UrlParams::create(QStringLiteral("pixshrink"), QStringLiteral("de"), QString());
    lumora::test::UrlRecorder recorder({QStringLiteral("https"), QStringLiteral("http"), QStringLiteral("file"),
        QStringLiteral("javascript"), QStringLiteral("smb")});
    std::size_t pressed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // A failed assertion ends this row alone.
        [&] {
            recorder.opened.clear();
            log.clear();
            NewsContentButtonItem button(QStringLiteral("Open"), QString::fromUtf8(c.url), storyId);
            button.trigger();
            if (c.opened) {
                ASSERT_EQ(recorder.opened.size(), 1);
                EXPECT_EQ(recorder.opened.front(), QUrl(QString::fromUtf8(c.opened)));
                EXPECT_EQ(log.count("news button address refused"), 0u);
            } else {
                EXPECT_TRUE(recorder.opened.isEmpty());
                EXPECT_EQ(log.count("news button address refused (only http and https open): " + std::string(c.url)), 1u);
            }
            const auto hits = hitsOf("NewsOpenUrl", ++pressed);
            ASSERT_EQ(hits.size(), pressed);
            EXPECT_EQ(hits.back().value("el"), "2d5a1f3c-7b4e-4c1a-9f0e-123456789abc");
        }();
    }
    Feedback::UrlParams::destroyInstance();
}

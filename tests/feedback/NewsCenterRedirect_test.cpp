// The news centre's redirects: the centre reads its address once per
// process, so this program has one https feed address of its own, whose
// answer each case sets.
#include "feedback/NewsCenter.h"

#include "lumora/http/HttpApplicationContext.h"
#include "lumora/http/HttpRequestsPool.h"

#include "AnalyticsHarness.h"
#include "LogCapture.h"
#include "LoopbackServer.h"
#include "NewsCenterTestPeer.h"
#include "TestCa.h"

#include <QTimer>

#include <boost/asio/thread_pool.hpp>

#include <gtest/gtest.h>

#include <map>
#include <mutex>

namespace {

using Feedback::NewsCenter;
using Feedback::NewsCenterTestPeer;
using lumora::test::eventually;
using lumora::test::LoopbackServer;

const char* const twoStories = R"({"news": [
    {"title": "A", "preview_image": "a.png", "timestamp": 1700000000000, "id": "{11111111-1111-1111-1111-111111111111}"},
    {"title": "B", "preview_image": "b.png", "timestamp": 1700000000001, "id": "22222222-2222-2222-2222-222222222222"}
]})";

const char* const otherStory = R"({"news": [
    {"title": "Other", "preview_image": "o.png", "timestamp": 1, "id": "{33333333-3333-3333-3333-333333333333}"}
]})";

// An https server whose "/news.json" answer can be changed, beside a plain
// one serving another feed.
class Servers {
public:
    Servers()
        : secure_(LoopbackServer::Mode::concurrent, [this](LoopbackServer::Peer& peer) { serve(peer); },
            authority_.serverContext({"IP:127.0.0.1"}))
    {
    }

    void setFeedAnswer(LoopbackServer::Answer answer)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        feedAnswer_ = std::move(answer);
    }

    QString feedUrl() const { return QStringLiteral("https://127.0.0.1:%1/news.json").arg(secure_.port()); }
    std::string plainUrl() const { return "http://127.0.0.1:" + plain_.portText() + "/news.json"; }
    std::size_t plainRequests() const { return plain_.requests().size(); }

private:
    void serve(LoopbackServer::Peer& peer)
    {
        const std::string request = peer.readRequest();
        if (request.empty())
            return;
        std::map<std::string, LoopbackServer::Answer> answers = {
            {"/feed.json", {200, twoStories, {}}},
            {"/down", {302, "", {{"Location", plainUrl()}}}},
        };
        {
            std::lock_guard<std::mutex> lock(mutex_);
            answers["/news.json"] = feedAnswer_;
        }
        LoopbackServer::answer(peer, request, answers);
    }

    lumora::test::TestCa authority_;
    LoopbackServer plain_{LoopbackServer::Mode::concurrent,
        LoopbackServer::answerByTarget({{"/news.json", {200, otherStory, {}}}})};
    std::mutex mutex_;
    LoopbackServer::Answer feedAnswer_{404, "not found", {}};
    // Last: its threads use the members above.
    LoopbackServer secure_;
};

Servers& servers()
{
    static Servers instance;
    return instance;
}

class NewsCenterRedirectTest : public ::testing::Test {
protected:
    ~NewsCenterRedirectTest() override
    {
        centre.reset();
        pool->stop();
    }

    std::size_t replies() const { return log.count("downloaded") + log.count("failed to download"); }

    boost::asio::thread_pool thread{1};
    lumora::http::HttpApplicationContext context{boost::asio::executor(thread.get_executor())};
    std::shared_ptr<lumora::http::HttpRequestsPool> pool = lumora::http::HttpRequestsPool::create(context, 20);
    lumora::test::LogCapture log;
    std::unique_ptr<NewsCenter> centre = std::make_unique<NewsCenter>(pool, servers().feedUrl());
};

} // namespace

// A feed asked from https never comes from plain http: the refused redirect
// is the failure line, the listed stories stay and the plain address is
// never asked. Redirects that stay on https are followed.
TEST_F(NewsCenterRedirectTest, AFeedFromHttpsFollowsOnlyHttpsRedirects)
{
    const auto redirect = [](const std::string& location) {
        return LoopbackServer::Answer{302, "", {{"Location", location}}};
    };
    const struct {
        const char* name;
        LoopbackServer::Answer answer;
        bool followed;
    } cases[] = {
        {"httpsToHttps", redirect("/feed.json"), true},
        {"httpsToHttp", redirect(servers().plainUrl()), false},
        {"httpsToHttpsToHttp", redirect("/down"), false},
    };
    const std::string refused = "failed to download: redirect from https to " + servers().plainUrl() + " refused";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A failed assertion ends this row alone.
        [&] {
            servers().setFeedAnswer(c.answer);
            log.clear();
            centre->update();
            ASSERT_TRUE(eventually([&] { return replies() > 0; }));
            EXPECT_EQ(log.count(refused), c.followed ? 0u : 1u);
            const auto stories = NewsCenterTestPeer::stories(*centre);
            ASSERT_EQ(stories.size(), 2u);
            EXPECT_EQ(stories[0]->title(), "A");
            EXPECT_EQ(stories[1]->title(), "B");
            const auto* timer = centre->findChild<QTimer*>(QStringLiteral("refetchTimer"));
            EXPECT_EQ(timer->interval(), c.followed ? NewsCenter::goodFeedWaitMs : NewsCenter::failedFeedWaitMs);
        }();
    }
    EXPECT_EQ(servers().plainRequests(), 0u) << "the plain http address was asked";
}

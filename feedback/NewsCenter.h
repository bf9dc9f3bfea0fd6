#pragma once

#include "base/Logger.h"
#include "base/SafeSingleton.h"
#include "feedback/FeedbackChannel.h"
#include "feedback/NewsContentAbstractItem.h"
#include "feedback/NewsId.h"
#include "feedback/NewsSlideItem.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <boost/shared_ptr.hpp>
#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <memory>
#include <vector>

class QTimer;

namespace Base {
class NotifyList;
class NotifyListModel;
} // namespace Base

namespace lumora::http {
class HttpRequestsPool;
struct HttpSimpleResponse;
} // namespace lumora::http

namespace Feedback {

class NewsFragment;
class NewsFragmentFilter;
class NewsStorage;
class NewsCenterTestPeer;

// The news-feed service: fetches the feed, lists its stories for QML, counts
// the stories not yet noticed or watched and stores each story's state.
class NewsCenter : public Base::SafeSingletonWithArgs<NewsCenter> {
    Q_OBJECT
    Q_PROPERTY(Feedback::NewsFragmentFilter* news READ news CONSTANT)
    Q_PROPERTY(int unwatchedCount READ unwatchedCount NOTIFY unwatchedCountChanged)
    Q_PROPERTY(int receivedCount READ receivedCount NOTIFY receivedCountChanged)
public:
    // Refetch delays after a good feed and after any failure.
    static constexpr int goodFeedWaitMs = 3600000;
    static constexpr int failedFeedWaitMs = 21600000;
    // Larger bodies are not parsed.
    static constexpr std::size_t maxFeedSize = 2 * 1024 * 1024;
    // Slides of one story beyond this are dropped; the player's frame has
    // room for far fewer progress bars.
    static constexpr std::size_t maxSlides = 100;
    // Parser error lines written for one feed; the rest are counted in one line.
    static constexpr int maxParseErrorLines = 20;

    NewsCenter(std::shared_ptr<lumora::http::HttpRequestsPool> pool, QString newsUrl);
    ~NewsCenter() override;

    // The live instance, or null.
    static QPointer<NewsCenter> weakInstance();

    QString newsUrl() const { return newsUrl_; }
    std::shared_ptr<lumora::http::HttpRequestsPool> pool() const { return pool_; }

    // Replaces the store of the story states; listed stories are not re-read.
    void setStorage(const boost::shared_ptr<NewsStorage>& storage);
    boost::shared_ptr<NewsStorage> storage() const { return storage_; }

    NewsFragmentFilter* news() const { return filter_.get(); }
    // Stories not yet watched, and stories not yet noticed.
    int unwatchedCount() const;
    int receivedCount() const;

signals:
    void unwatchedCountChanged();
    void receivedCountChanged();

public slots:
    // Requests the feed.
    void update();
    // Stores the state of the sending story.
    void onNewsFragmentStateChanged();

public:
    // Opens an http or https address, decorated, in the desktop browser.
    Q_INVOKABLE void open(const QString& url);
    // Sorts `news` again.
    Q_INVOKABLE void updateNewsFilter();
    // Marks every received story as seen.
    Q_INVOKABLE void seeAll();

private:
    friend class NewsCenterTestPeer;

    void onNewsDownloaded(const lumora::http::HttpSimpleResponse& response, const QString& redirectRefusal = QString());
    void storeState(NewsFragment* story);
    void recount();
    void emitCounts();
    void logParseError(const QString& line);

    bool parse(const nlohmann::json& document);
    bool parseNewsNode(const nlohmann::json& document);
    bool parseSlideNode(
        const nlohmann::json& slides, std::vector<QSharedPointer<NewsSlideItem>>& result, const NewsId& newsId);
    bool parseSlideItemNode(const nlohmann::json& items, NewsSlideItem::Items& result, const NewsId& newsId);
    bool parseNewsContentButtonItem(const nlohmann::json& item, NewsSlideItem::Items& result, const NewsId& newsId);

    std::unique_ptr<Base::NotifyList> stories_;
    std::unique_ptr<Base::NotifyListModel> model_;
    std::unique_ptr<NewsFragmentFilter> filter_;
    std::shared_ptr<lumora::http::HttpRequestsPool> pool_;
    boost::shared_ptr<NewsStorage> storage_;
    Base::Logger<FeedbackChannel, NewsCenter> logger_;
    // A child, so that tests find it by name; destroyed with the centre.
    QTimer* refetchTimer_;
    QString newsUrl_;
    // Kept by recount, so that reading a count does not walk the list.
    int unwatchedCount_ = 0;
    int receivedCount_ = 0;
    // While seeAll runs, state changes are stored but not counted one by one.
    bool batchingStates_ = false;
    int parseErrorLines_ = 0;
};

} // namespace Feedback

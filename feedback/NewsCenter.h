#pragma once

#include "base/Logger.h"
#include "base/SafeSingleton.h"
#include "feedback/FeedbackChannel.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <boost/shared_ptr.hpp>

#include <memory>

namespace lumora::http {
class HttpRequestsPool;
}

namespace Feedback {

class NewsStorage;

// The news-feed service. This form keeps its construction arguments and
// fetches nothing.
class NewsCenter : public Base::SafeSingletonWithArgs<NewsCenter> {
    Q_OBJECT
    Q_PROPERTY(int receivedCount READ receivedCount NOTIFY countsChanged)
    Q_PROPERTY(int unwatchedCount READ unwatchedCount NOTIFY countsChanged)
public:
    NewsCenter(std::shared_ptr<lumora::http::HttpRequestsPool> pool, QString newsUrl);
    ~NewsCenter() override;

    // The live instance, or null.
    static QPointer<NewsCenter> weakInstance();

    QString newsUrl() const { return newsUrl_; }
    std::shared_ptr<lumora::http::HttpRequestsPool> pool() const { return pool_; }

    // The store of the news states, from the application database.
    void setStorage(const boost::shared_ptr<NewsStorage>& storage);
    boost::shared_ptr<NewsStorage> storage() const { return storage_; }

    // Received news the user has not seen, and news not yet watched.
    int receivedCount() const { return receivedCount_; }
    int unwatchedCount() const { return unwatchedCount_; }
    // Sets both counts, as a fetch would.
    void setCounts(int received, int unwatched);
    // Marks every received news item seen.
    Q_INVOKABLE void seeAll();
    Q_INVOKABLE void updateNewsFilter();
    // Asks for the news feed; this form only counts the requests.
    void update();

    Q_INVOKABLE int seeAllCalls() const { return seeAllCalls_; }
    Q_INVOKABLE int updateNewsFilterCalls() const { return updateNewsFilterCalls_; }
    int updateCalls() const { return updateCalls_; }
    Q_INVOKABLE void setCountsForTest(int received, int unwatched) { setCounts(received, unwatched); }

signals:
    void countsChanged();

private:
    std::shared_ptr<lumora::http::HttpRequestsPool> pool_;
    QString newsUrl_;
    boost::shared_ptr<NewsStorage> storage_;
    int receivedCount_ = 0;
    int unwatchedCount_ = 0;
    int seeAllCalls_ = 0;
    int updateNewsFilterCalls_ = 0;
    int updateCalls_ = 0;
    Base::Logger<FeedbackChannel, NewsCenter> logger_;
};

} // namespace Feedback

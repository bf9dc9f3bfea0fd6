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

private:
    std::shared_ptr<lumora::http::HttpRequestsPool> pool_;
    QString newsUrl_;
    boost::shared_ptr<NewsStorage> storage_;
    Base::Logger<FeedbackChannel, NewsCenter> logger_;
};

} // namespace Feedback

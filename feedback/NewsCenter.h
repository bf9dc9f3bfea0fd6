#pragma once

#include "base/Logger.h"
#include "base/SafeSingleton.h"
#include "feedback/FeedbackChannel.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

namespace lumora::http {
class HttpRequestsPool;
}

namespace Feedback {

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

private:
    std::shared_ptr<lumora::http::HttpRequestsPool> pool_;
    QString newsUrl_;
    Base::Logger<FeedbackChannel, NewsCenter> logger_;
};

} // namespace Feedback

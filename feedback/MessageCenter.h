#pragma once

#include "feedback/FeedbackChannel.h"
#include "feedback/Message.h"

#include "base/Logger.h"

#include <QObject>
#include <QString>

#include <memory>

namespace lumora::http {
class HttpRequestsPool;
}

namespace Feedback {

// The in-app message centre. This form keeps its construction values and
// records start and reload on the log; it fetches nothing and has no timer.
class MessageCenter : public QObject {
    Q_OBJECT
public:
    struct Params {
        QString messagesUrl; // address or file path of the messages document
        QString version;
        QString platform;
        int runCount = 0;
    };

    MessageCenter(std::shared_ptr<lumora::http::HttpRequestsPool> pool, Params params, QObject* parent = nullptr);
    ~MessageCenter() override;

    const Params& params() const { return params_; }
    std::shared_ptr<lumora::http::HttpRequestsPool> pool() const { return pool_; }

    void start();
    int startCalls() const { return startCalls_; }

public slots:
    void reload();

signals:
    void messageReceived(const Feedback::Message& message);

private:
    std::shared_ptr<lumora::http::HttpRequestsPool> pool_;
    Params params_;
    int startCalls_ = 0;
    Base::Logger<FeedbackChannel, MessageCenter> logger_;
};

} // namespace Feedback

#pragma once

#include "feedback/FeedbackChannel.h"
#include "feedback/Message.h"

#include "base/Logger.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

namespace lumora::http {
class HttpRequestsPool;
struct HttpSimpleResponse;
} // namespace lumora::http

namespace Feedback {

// Fetches the maker's messages document, keeps the messages that target this
// installation and emits each one never shown before, one per download, plus
// every permanent one; then fetches again after 15 minutes while unshown
// messages wait, else after 6 hours. While the agreement manager lives and has
// not granted this run, a downloaded document waits for the grant: no message
// is emitted (nor flagged shown) behind the agreement dialog or before a quit.
class MessageCenter : public QObject {
    Q_OBJECT
public:
    struct Params {
        QString messagesUrl; // address or file path of the messages document
        QString version;
        QString platform;
        std::optional<int> runCount;
    };

    // Largest document that is parsed.
    static constexpr int maxDocumentSize = 1048576;

    MessageCenter(std::shared_ptr<lumora::http::HttpRequestsPool> pool, Params params, QObject* parent = nullptr);
    ~MessageCenter() override;

    const Params& params() const { return params_; }
    std::shared_ptr<lumora::http::HttpRequestsPool> pool() const { return pool_; }

    // Arms the first download 30 s later.
    void start();

    // The settings key of a message's shown flag.
    static QString shownKey(const QString& id);

public slots:
    void reload();

signals:
    void messageReceived(const Feedback::Message& message);

private:
    void onDownloaded(const lumora::http::HttpSimpleResponse& response, const QString& redirectRefusal = QString());
    // Parses the document, emits its messages and arms the next download.
    void showDocument(const QByteArray& body);
    // The document held while the agreement was not yet granted.
    void showHeldDocument();
    QList<Message> parseMessages(const QByteArray& body, const QDateTime& now);
    bool emitMessages(const QList<Message>& messages);
    std::string requestUrl() const;

    std::shared_ptr<lumora::http::HttpRequestsPool> pool_;
    Params params_;
    Base::Logger<FeedbackChannel, MessageCenter> logger_;
    QTimer* timer_;
    std::optional<QByteArray> heldDocument_;
};

} // namespace Feedback

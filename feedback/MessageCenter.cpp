#include "feedback/MessageCenter.h"

#include "feedback/MessageFeed.h"

#include "agreement/Manager.h"

#include "base/RedirectRule.h"
#include "base/StoredSettings.h"
#include "base/Url.h"

#include "lumora/http/HttpRequestsPool.h"
#include "lumora/http/HttpSimpleRequest.h"
#include "lumora/http/HttpSimpleResponse.h"
#include "lumora/http/HttpUtils.h"

#include <QCoreApplication>
#include <QPointer>
#include <QUrl>

#include <string>

namespace Feedback {

namespace {

constexpr int firstWaitMs = 30000;
constexpr int moreWaitingMs = 900000;
constexpr int idleWaitMs = 21600000;

} // namespace

MessageCenter::MessageCenter(std::shared_ptr<lumora::http::HttpRequestsPool> pool, Params params, QObject* parent)
    : QObject(parent)
    , pool_(std::move(pool))
    , params_(std::move(params))
    , timer_(new QTimer(this))
{
    timer_->setObjectName(QStringLiteral("reloadTimer"));
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &MessageCenter::reload);
    const std::string address = params_.messagesUrl.toStdString();
    logger_.info("created: messages = '",
        QUrl(params_.messagesUrl).scheme().isEmpty() ? address : lumora::http::RedactUrl(address),
        "', version = ", params_.version.toStdString(), ", platform = ", params_.platform.toStdString(),
        ", runCount = ", params_.runCount ? std::to_string(*params_.runCount) : std::string("unknown"));
}

MessageCenter::~MessageCenter()
{
    logger_.info("deleted");
}

void MessageCenter::start()
{
    timer_->start(firstWaitMs);
}

QString MessageCenter::shownKey(const QString& id)
{
    // An id must not name another group of the settings.
    QString escaped = id;
    escaped.replace(QLatin1Char('%'), QLatin1String("%25"))
        .replace(QLatin1Char('/'), QLatin1String("%2F"))
        .replace(QLatin1Char('\\'), QLatin1String("%5C"));
    return QStringLiteral("MessageCenter/%1").arg(escaped);
}

// The address may be a file path.
std::string MessageCenter::requestUrl() const
{
    return Base::Url::fromPathOrUrl(params_.messagesUrl).toStdString();
}

void MessageCenter::reload()
{
    if (!pool_) {
        logger_.warning("no request pool");
        onDownloaded(lumora::http::HttpSimpleResponse(make_error_code(boost::system::errc::not_connected)));
        return;
    }
    lumora::http::HttpSimpleRequest request;
    request.url = requestUrl();
    request.method = boost::beast::http::verb::get;
    request.version = 11;
    // The messages are shown as they come: a redirect may not leave https.
    const auto refusal = std::make_shared<QString>();
    request.redirectCheck = Base::RedirectRule::check(request.url, Base::RedirectRule::transportLimit, refusal);
    // Tested on the main thread, where the centre is deleted.
    const QPointer<MessageCenter> self(this);
    pool_->request(request, true, [self, refusal](lumora::http::HttpSimpleResponse&& response) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, refused = *refusal, response = std::move(response)] {
                if (self)
                    self->onDownloaded(response, refused);
            },
            Qt::QueuedConnection);
    });
}

void MessageCenter::onDownloaded(const lumora::http::HttpSimpleResponse& response, const QString& redirectRefusal)
{
    if (response.error) {
        if (redirectRefusal.isEmpty())
            logger_.error("failed to download");
        else
            logger_.error("failed to download: ", redirectRefusal.toStdString());
        timer_->start(idleWaitMs);
        return;
    }
    logger_.info("downloaded");
    if (response.body.size() > static_cast<std::size_t>(maxDocumentSize)) {
        logger_.error("messages document too large: ", response.body.size(), " bytes");
        timer_->start(idleWaitMs);
        return;
    }
    const QByteArray body = QByteArray::fromStdString(response.body);
    // Until the agreement check has passed, the window is behind its dialog
    // and a refusal quits: a message emitted now would be flagged shown
    // unseen. The latest document waits for the grant; no download is armed.
    Agreement::Manager* agreement = Agreement::Manager::instance();
    if (agreement && !agreement->isGranted()) {
        if (!heldDocument_)
            logger_.info("messages wait for the agreement");
        heldDocument_ = body;
        connect(agreement, &Agreement::Manager::granted, this, &MessageCenter::showHeldDocument,
            Qt::UniqueConnection);
        return;
    }
    showDocument(body);
}

void MessageCenter::showDocument(const QByteArray& body)
{
    const QList<Message> messages = parseMessages(body, QDateTime::currentDateTime());
    timer_->start(emitMessages(messages) ? idleWaitMs : moreWaitingMs);
}

void MessageCenter::showHeldDocument()
{
    if (!heldDocument_)
        return;
    const QByteArray body = std::move(*heldDocument_);
    heldDocument_.reset();
    showDocument(body);
}

QList<Message> MessageCenter::parseMessages(const QByteArray& body, const QDateTime& now)
{
    return parseMessageFeed(body, now, {params_.version, params_.platform, params_.runCount}, logger_);
}

bool MessageCenter::emitMessages(const QList<Message>& messages)
{
    // Settings that cannot be read do not say which messages were shown:
    // none is shown this round, rather than every one again.
    Base::StoredSettings settings;
    if (!settings.readable()) {
        if (!messages.isEmpty())
            logger_.warning("messages not shown: the settings cannot be read");
        return true;
    }
    for (int i = 0; i < messages.size(); ++i) {
        const Message& message = messages.at(i);
        const QString key = shownKey(message.id);
        const std::optional<bool> stored = settings.flag(key);
        // A flag stored as neither true nor false does not say whether the
        // message was shown: it is not shown again, and the value stays.
        if (!stored && *settings.contains(key) && !message.permanent) {
            logger_.info(QStringLiteral("Filtered message \"%1\" (its shown flag cannot be read)")
                             .arg(QString::fromStdString(feedTextForLog(message.title))));
            continue;
        }
        const bool shown = stored.value_or(false);
        if (!shown || message.permanent) {
            // A message shown once whose showing cannot be stored would be
            // shown again at each start: it is not shown.
            if (!settings.setValue(key, true) && !message.permanent) {
                logger_.warning("message not shown: the settings cannot be written");
                continue;
            }
            emit messageReceived(message);
            if (!shown && i != messages.size() - 1)
                return false;
        } else {
            // One arg call: a "%2" in the title is no place marker.
            logger_.info(QStringLiteral("Filtered message \"%1\" (shown=%2 && !message.permanent=%3)")
                             .arg(QString::fromStdString(feedTextForLog(message.title)), QString::number(int(shown)),
                                 QString::number(int(!message.permanent))));
        }
    }
    return true;
}

} // namespace Feedback

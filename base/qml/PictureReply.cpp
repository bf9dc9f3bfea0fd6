/*
 * Fetches a picture in hops, one transfer per redirect, gathers the body in memory and hands it
 * over as a finished reply. The constructor queues the start; the picture then comes from the
 * cache or through fetch, whose transfer reports to onMetaDataChanged, onReadyRead and
 * onHopFinished. The last of these starts the next hop, or stores the picture and calls succeed.
 * An ending goes through succeed or fail, which set done_ before they emit anything, so a later
 * call to fail does nothing. hop_ is the transfer in progress.
 */
#include "base/qml/PictureReply.h"

#include "base/Log.h"
#include "base/qml/PictureCache.h"
#include "lumora/Text.h"
#include "lumora/http/HttpUtils.h"

#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QTimer>

#include <cstring>

namespace Base::Qml {

namespace {

bool isWebScheme(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// A reason phrase or field value longer than this is the server's noise.
constexpr std::size_t maxServerTextLength = 100;

// Query values, user information and fragments stay out of the log.
QString forLog(const QUrl& url)
{
    return QString::fromStdString(lumora::http::RedactUrl(url.toString().toStdString()));
}

// Qt's texts for a failed transfer quote the address as it was asked,
// secrets and all, at any length: the log gets the status with the server's
// reason phrase cut and on one line, or the error's name.
QString transferFailure(const QNetworkReply& hop)
{
    // A missing page gives "server replied 404 Not Found"; a refused connection has no status and
    // gives ConnectionRefusedError.
    const QVariant status = hop.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) {
        const std::string reason =
            hop.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray().toStdString();
        return QStringLiteral("server replied %1 %2")
            .arg(status.toInt())
            .arg(QString::fromStdString(lumora::shortLineForLog(reason, maxServerTextLength)));
    }
    return QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(hop.error()));
}

} // namespace

PictureReply::PictureReply(QNetworkAccessManager* transport, PictureCache& cache,
    QNetworkAccessManager::Operation operation, const QNetworkRequest& request, std::chrono::milliseconds limit,
    QObject* parent)
    : QNetworkReply(parent)
    , transport_(transport)
    , cache_(cache)
    , redirects_(request.url(), maxRedirects)
{
    setRequest(request);
    setUrl(request.url());
    setOperation(operation);
    open(QIODevice::ReadOnly);
    // The caller connects to the reply's signals after it gets it.
    QTimer::singleShot(0, this, [this] {
        // abort may have ended the reply before this first turn of the event loop.
        if (done_)
            return;
        const QUrl address = url();
        if (this->operation() != QNetworkAccessManager::GetOperation) {
            fail(OperationNotImplementedError, QStringLiteral("pictures are only read"));
            return;
        }
        if (!isWebScheme(address)) {
            fail(ProtocolUnknownError, QStringLiteral("only http and https pictures are loaded"));
            return;
        }
        if (std::optional<PictureCache::Picture> cached = cache_.find(address)) {
            succeed(cached->bytes, cached->contentType);
            return;
        }
        fetch(address);
    });
    // A server that trickles its body must not hold the connection.
    QTimer::singleShot(limit, this, [this, limit] {
        fail(TimeoutError, QStringLiteral("not complete after %1 ms").arg(limit.count()));
    });
}

PictureReply::~PictureReply()
{
    dropHop();
}

void PictureReply::fetch(const QUrl& address)
{
    if (!transport_) {
        fail(OperationCanceledError, QStringLiteral("no network"));
        return;
    }
    // Built from the address alone: headers set on the caller's request are not sent.
    QNetworkRequest hop(address);
    hop.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    hop.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // Left to itself Qt asks for gzip and inflates the body on its own thread,
    // past the limit, before it is counted here.
    hop.setRawHeader("Accept-Encoding", "identity");
    // Drops what the previous hop sent, so a redirect's own body is not counted towards the
    // picture.
    body_.clear();
    hop_ = transport_->get(hop);
    // Qt stops reading once the limit's worth waits unread.
    hop_->setReadBufferSize(maxBytes + 1);
    connect(hop_, &QNetworkReply::metaDataChanged, this, &PictureReply::onMetaDataChanged);
    connect(hop_, &QNetworkReply::readyRead, this, &PictureReply::onReadyRead);
    connect(hop_, &QNetworkReply::finished, this, &PictureReply::onHopFinished);
}

void PictureReply::onMetaDataChanged()
{
    // Without a usable Content-Length, known stays false and the limit rests on the bytes counted
    // as they arrive.
    bool known = false;
    const qint64 length = hop_->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && length > maxBytes)
        fail(ContentAccessDenied, QStringLiteral("picture of %1 bytes refused").arg(length));
}

void PictureReply::onReadyRead()
{
    // A body of exactly 8388608 bytes passes and one byte more fails; fail drops the transfer, so
    // this slot is not called for it again.
    body_ += hop_->readAll();
    if (body_.size() > maxBytes)
        fail(ContentAccessDenied, QStringLiteral("picture of more than %1 bytes refused").arg(maxBytes));
}

void PictureReply::onHopFinished()
{
    // hop_ is cleared first because fetch below sets it to the next transfer, and fail must not
    // abort one that has ended. The hop is deleted later, not now: its own signal is being
    // handled, and it is still read below.
    QNetworkReply* hop = hop_;
    hop_ = nullptr;
    hop->deleteLater();
    disconnect(hop, nullptr, this, nullptr);
    if (done_)
        return;
    // Takes bytes that no readyRead delivered, which is why the size is checked once more below.
    body_ += hop->readAll();
    // A redirect is looked at before the error. A relative target such as /b.png is resolved
    // against this hop's address, and follow returns an empty string when the redirect may go
    // ahead.
    const QVariant target = hop->attribute(QNetworkRequest::RedirectionTargetAttribute);
    if (target.isValid()) {
        const QUrl next = hop->url().resolved(target.toUrl());
        const QString refused = redirects_.follow(next);
        if (!refused.isEmpty()) {
            fail(InsecureRedirectError, refused);
            return;
        }
        fetch(next);
        return;
    }
    if (hop->error() != NoError) {
        fail(hop->error(), transferFailure(*hop));
        return;
    }
    if (body_.size() > maxBytes) {
        fail(ContentAccessDenied, QStringLiteral("picture of more than %1 bytes refused").arg(maxBytes));
        return;
    }
    // Encoded bytes are not the picture.
    const QByteArray encoding = hop->rawHeader("Content-Encoding").trimmed();
    // A server can encode the body although identity was asked for. A missing header or identity
    // passes, gzip is refused.
    if (!encoding.isEmpty() && encoding.compare("identity", Qt::CaseInsensitive) != 0) {
        fail(ContentAccessDenied,
            QStringLiteral("picture sent with Content-Encoding %1 refused")
                .arg(QString::fromStdString(lumora::shortLineForLog(encoding.toStdString(), maxServerTextLength))));
        return;
    }
    const PictureCache::Picture picture{body_, hop->header(QNetworkRequest::ContentTypeHeader).toByteArray()};
    // Kept under the address first asked for, not the last hop's, so a later request for it needs
    // no redirects. It is stored before succeed emits, so a decoder that refuses the bytes on
    // finished finds the entry to forget.
    cache_.insert(url(), picture);
    succeed(picture.bytes, picture.contentType);
}

void PictureReply::succeed(const QByteArray& bytes, const QByteArray& contentType)
{
    // Body, headers and finished state are in place before the first signal, as a connected slot
    // may read at once. A picture from the cache reports status 200 too.
    done_ = true;
    body_ = bytes;
    position_ = 0;
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, 200);
    if (!contentType.isEmpty())
        setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    setHeader(QNetworkRequest::ContentLengthHeader, bytes.size());
    setFinished(true);
    emit metaDataChanged();
    emit downloadProgress(bytes.size(), bytes.size());
    emit readyRead();
    emit finished();
}

void PictureReply::fail(NetworkError code, const QString& text)
{
    // The time limit or an abort can come after the end; the first outcome stands.
    if (done_)
        return;
    done_ = true;
    dropHop();
    body_.clear();
    position_ = 0;
    Base::Log().warning(QStringLiteral("Picture"), QStringLiteral("%1: %2").arg(forLog(url()), text));
    setError(code, text);
    setFinished(true);
    emit errorOccurred(code);
    emit finished();
}

void PictureReply::dropHop()
{
    if (!hop_)
        return;
    // Aborting a running reply makes it emit finished, so hop_ is cleared and the signals are
    // disconnected first; otherwise onHopFinished would run in the middle of this.
    QNetworkReply* hop = hop_;
    hop_ = nullptr;
    disconnect(hop, nullptr, this, nullptr);
    hop->abort();
    hop->deleteLater();
}

void PictureReply::abort()
{
    fail(OperationCanceledError, QStringLiteral("cancelled"));
}

qint64 PictureReply::bytesAvailable() const
{
    // The base class adds what QIODevice has buffered: bytes already taken through readData but
    // not yet by the reader.
    return body_.size() - position_ + QNetworkReply::bytesAvailable();
}

qint64 PictureReply::readData(char* data, qint64 maxSize)
{
    // 0 means nothing yet, -1 the end. With 10 bytes held, position_ at 8 and a maxSize of 4, 2
    // bytes are copied, and the next call returns -1 once done_ is set.
    if (position_ >= body_.size())
        return done_ ? -1 : 0;
    const qint64 count = qMin(maxSize, body_.size() - position_);
    std::memcpy(data, body_.constData() + position_, static_cast<std::size_t>(count));
    position_ += count;
    return count;
}

} // namespace Base::Qml

#pragma once

#include "base/RedirectRule.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QUrl>

#include <chrono>

namespace Base::Qml {

class PictureCache;

// A picture from the web for QML, fetched through a transport manager that
// follows no redirect itself. Redirects are followed here, only to http and
// https and never from https to http; the body is asked for and taken only
// unencoded, and capped also while Qt buffers it. Nothing here reads
// the picture: it is checked where it is decoded, in the picture decoder's
// processes (OutsidePictureReader). A picture not complete within the time
// limit, counted from the request, fails. The reply finishes with the whole
// picture or with an error and never names a redirect target, so a view
// cannot be led anywhere else. Fetched pictures go into the cache, which
// answers the same address later, until their decoder refuses them
// (PictureNetworkAccessManager::forget).
class PictureReply : public QNetworkReply {
    Q_OBJECT
public:
    static constexpr qint64 maxBytes = 8 * 1024 * 1024;
    static constexpr int maxRedirects = 5;
    static constexpr std::chrono::milliseconds timeLimit{30000};

    // Any operation but GET fails.
    PictureReply(QNetworkAccessManager* transport, PictureCache& cache,
        QNetworkAccessManager::Operation operation, const QNetworkRequest& request,
        std::chrono::milliseconds limit, QObject* parent = nullptr);
    ~PictureReply() override;

    void abort() override;
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;

private:
    void fetch(const QUrl& url);
    void onMetaDataChanged();
    void onReadyRead();
    void onHopFinished();
    void succeed(const QByteArray& bytes, const QByteArray& contentType);
    void fail(NetworkError code, const QString& text);
    // Ends the transfer in progress without its signals.
    void dropHop();

    QPointer<QNetworkAccessManager> transport_;
    PictureCache& cache_;
    // The transport's manager may delete it first (both go with the engine).
    QPointer<QNetworkReply> hop_;
    RedirectRule redirects_;
    QByteArray body_;
    qint64 position_ = 0;
    bool done_ = false;
};

} // namespace Base::Qml

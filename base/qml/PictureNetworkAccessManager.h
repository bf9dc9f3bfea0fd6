#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QUrl>

#include <chrono>

namespace Base::Qml {

class PictureCache;

// The network access of a QML engine: every request becomes a PictureReply
// (http and https GET only, redirects checked, size bounds, the shared
// cache, a time limit on each picture); the transfers go through a plain
// manager of its own. Whoever decodes a picture tells it which bytes did
// not decode, so that only pictures stay in the cache.
class PictureNetworkAccessManager : public QNetworkAccessManager {
    Q_OBJECT
public:
    PictureNetworkAccessManager(PictureCache& cache, std::chrono::milliseconds timeLimit, QObject* parent = nullptr);
    ~PictureNetworkAccessManager() override;

    // Bytes fetched for the address that did not decode: the cache answers
    // the address with them no more.
    void forget(const QUrl& url, const QByteArray& bytes);

protected:
    QNetworkReply* createRequest(
        Operation operation, const QNetworkRequest& request, QIODevice* outgoingData = nullptr) override;

private:
    PictureCache& cache_;
    std::chrono::milliseconds timeLimit_;
    QNetworkAccessManager* transport_;
};

} // namespace Base::Qml
